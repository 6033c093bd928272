// Writes a large news file (items ended by a "." line), a poor-format mail
// file (messages found by their headers), a news file whose body lines are
// all wider than the screen, or a news file or an mbox file of
// conversations (most messages reply to an earlier one, with References),
// for the benchmarks:
//   makeSource news|mail|wide|threads|mbox BYTES|+MESSAGES FILE
// The text is pseudo-random but the same on every run, and the same
// messages in every kind: "+N" writes N messages, so that two kinds can be
// compared on the same messages.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Xorshift generator with a fixed seed, so each run draws the same sequence. The state must not be
// zero: shifts and xors of zero give zero again, and every draw would then be the same.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Takes a remainder, so n must be above 0 and the result lies in 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

const char* const words[] = {
    "the",    "reader", "news",    "mail",  "item",  "archive", "terminal", "message", "line",
    "period", "header", "subject", "quick", "brown", "fox",     "jumps",    "over",    "lazy",
    "dog",    "and",    "of",      "to",    "in",    "is",      "that",     "it",      "for",
    "on",     "with",   "as",      "was",   "at",    "by",      "be."};
const char* const names[] = {"Alice Archer", "Bob Baker",    "Carol Cook", "Dan Dyer",
                             "Eve Evans",    "Frank Fisher", "Grace Gray", "Heidi Hunt"};
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Adds whole words, each with a blank, until the text reaches `columns`, then drops the last
// blank. The result may therefore be one byte short of `columns` or run a few past it. `columns`
// must be above 0, since pop_back needs a text that is not empty.
std::string sentence(Random& r, int columns) {
  std::string s;
  while (static_cast<int>(s.size()) < columns) {
    s += words[r.below(sizeof words / sizeof *words)];
    s += ' ';
  }
  s.pop_back();
  return s;
}

// The weekday is drawn apart from the date, so the two need not agree. Days stop at 28, which
// every month has.
std::string date(Random& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %d %02d:%02d:%02d +0000", days[r.below(7)],
                1 + r.below(28), months[r.below(12)], 1995 + r.below(30), r.below(24), r.below(60),
                r.below(60));
  return buf;
}

std::string sender(Random& r) {
  std::string name = names[r.below(8)];
  std::string user = name.substr(0, name.find(' '));
  // Setting bit 0x20 makes ASCII capitals small and leaves small letters alone, which is enough
  // for first names made of letters only.
  for (char& c : user) c = static_cast<char>(c | 0x20);
  return name + " <" + user + std::to_string(r.below(1000)) + "@example.org>";
}

struct Message {
  std::string from, to, subject, date;
  std::vector<std::string> body;
  std::string references;  // empty unless it replies
};

// The messages of conversations: most reply to one of the last few
// thousand, and carry its References with its Message-ID after them (the
// last ten kept).
struct Conversations {
  static constexpr std::uint64_t recent = 4096;
  std::vector<std::string> refs = std::vector<std::string>(recent);
  std::vector<std::string> subjects = std::vector<std::string>(recent);
  void reply(Random& r, Message& m, std::uint64_t n) {
    if (n > 1 && r.below(4) != 0) {
      const std::uint64_t back =
          1 + static_cast<std::uint64_t>(
                  r.below(static_cast<int>(std::min<std::uint64_t>(n - 1, recent - 1))));
      const std::uint64_t parent = n - back;
      std::string chain = refs[parent % recent];
      std::size_t ids = 0;
      for (char c : chain) ids += c == '<';
      while (ids >= 10) {
        chain.erase(0, chain.find('<', 1));
        --ids;
      }
      if (!chain.empty()) chain += ' ';
      m.references = chain + "<" + std::to_string(parent) + "@example.org>";
      m.subject = "Re: " + subjects[parent % recent];
    }
    refs[n % recent] = m.references;
    subjects[n % recent] = m.subject.starts_with("Re: ") ? m.subject.substr(4) : m.subject;
  }
};

// Makes all the random draws for a message, and the writers below make none. That keeps message n
// the same in news, mail and wide files.
Message message(Random& r, std::uint64_t n) {
  Message m;
  m.from = sender(r);
  m.to = sender(r);
  m.subject = sentence(r, 20 + r.below(30)) + " " + std::to_string(n);
  m.date = date(r);
  int lines = 8 + r.below(14);
  for (int i = 0; i < lines; ++i) {
    std::string line = r.below(6) == 0 ? "> " : "";
    m.body.push_back(line + sentence(r, 30 + r.below(44)));
  }
  return m;
}

void newsItem(const Message& m, std::uint64_t n, bool wide, std::string& out) {
  out += "Path: news.example.org!not-for-mail\nFrom: " + m.from +
         "\nNewsgroups: comp.archives.misc\nSubject: " + m.subject + "\nDate: " + m.date +
         "\nMessage-ID: <" + std::to_string(n) + "@example.org>\n";
  if (!m.references.empty()) out += "References: " + m.references + "\n";
  out += "\n";
  for (const std::string& line : m.body) {
    std::string text = line;
    while (wide && text.size() <= 80) text += ' ' + line;
    out += text + '\n';
  }
  out += ".\n";
}

void mailMessage(const Message& m, std::string& out) {
  out += "From: " + m.from + "\nTo: " + m.to + "\nSubject: " + m.subject + "\nDate: " + m.date +
         "\n\n";
  for (const std::string& line : m.body) out += line + '\n';
  out += '\n';
}

// An mbox message: a postmark line, the header with its ids, the body.
void mboxMessage(const Message& m, std::uint64_t n, std::string& out) {
  out += "From list-bounces@example.org Mon Jan  1 00:00:00 2024\nFrom: " + m.from +
         "\nTo: list@example.org\nSubject: " + m.subject + "\nDate: " + m.date + "\nMessage-ID: <" +
         std::to_string(n) + "@example.org>\n";
  if (!m.references.empty()) {
    out += "In-Reply-To: " + m.references.substr(m.references.rfind('<')) + "\n";
    out += "References: " + m.references + "\n";
  }
  out += "\n";
  for (const std::string& line : m.body) out += line + '\n';
  out += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind = argc == 4 ? argv[1] : "";
  if (kind != "news" && kind != "mail" && kind != "wide" && kind != "threads" && kind != "mbox") {
    std::fprintf(stderr, "usage: makeSource news|mail|wide|threads|mbox BYTES|+MESSAGES FILE\n");
    return 2;
  }
  bool byCount = argv[2][0] == '+';
  std::uint64_t limit = std::strtoull(argv[2] + (byCount ? 1 : 0), nullptr, 10);
  std::FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Random r;
  Random replies{0x2545F4914F6CDD1Dull};
  Conversations conversations;
  const bool threaded = kind == "threads" || kind == "mbox";
  std::string out;
  std::uint64_t written = 0;
  for (std::uint64_t n = 1; byCount ? n <= limit : written + out.size() < limit; ++n) {
    Message m = message(r, n);
    if (threaded) conversations.reply(replies, m, n);
    if (kind == "mbox")
      mboxMessage(m, n, out);
    else
      kind == "mail" ? mailMessage(m, out) : newsItem(m, n, kind == "wide", out);
    if (out.size() >= (1u << 20)) {
      written += std::fwrite(out.data(), 1, out.size(), f);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
