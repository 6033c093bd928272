// Writes a large news file (items ended by a "." line) or a poor-format
// mail file (messages found by their headers) for the benchmarks:
//   makeSource news|mail BYTES FILE
// The text is pseudo-random but the same on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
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

std::string sentence(Random& r, int columns) {
  std::string s;
  while (static_cast<int>(s.size()) < columns) {
    s += words[r.below(sizeof words / sizeof *words)];
    s += ' ';
  }
  s.pop_back();
  return s;
}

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
  for (char& c : user) c = static_cast<char>(c | 0x20);
  return name + " <" + user + std::to_string(r.below(1000)) + "@example.org>";
}

void body(Random& r, std::string& out) {
  int lines = 8 + r.below(14);
  for (int i = 0; i < lines; ++i) {
    if (r.below(6) == 0) out += "> ";
    out += sentence(r, 30 + r.below(44));
    out += '\n';
  }
}

void newsItem(Random& r, std::uint64_t n, std::string& out) {
  out += "Path: news.example.org!not-for-mail\nFrom: " + sender(r) +
         "\nNewsgroups: comp.archives.misc\nSubject: " + sentence(r, 20 + r.below(30)) +
         "\nDate: " + date(r) + "\nMessage-ID: <" + std::to_string(n) + "@example.org>\n\n";
  body(r, out);
  out += ".\n";
}

void mailMessage(Random& r, std::uint64_t n, std::string& out) {
  out += "From: " + sender(r) + "\nTo: " + sender(r) +
         "\nSubject: " + sentence(r, 20 + r.below(30)) + " " + std::to_string(n) +
         "\nDate: " + date(r) + "\n\n";
  body(r, out);
  out += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: makeSource news|mail BYTES FILE\n");
    return 2;
  }
  std::string kind = argv[1];
  std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
  std::FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Random r;
  std::string out;
  std::uint64_t written = 0;
  for (std::uint64_t n = 1; written < size; ++n) {
    kind == "mail" ? mailMessage(r, n, out) : newsItem(r, n, out);
    if (out.size() >= (1u << 20)) {
      written += std::fwrite(out.data(), 1, out.size(), f);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
