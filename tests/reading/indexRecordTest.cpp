// Index lines made from the positions an item keeps, against the lines the
// reading pass made while it read (kept here as the reference): the same
// bytes for every item of generated files in the three mail formats.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mail/headerFields.h"
#include "mail/mboxPass.h"
#include "reading/indexLine.h"
#include "reading/lineReader.h"
#include "reading/passRun.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

// The index lines as the reading pass made them while reading: the header
// lines kept whole, decoded and formatted at each record, the forms left
// for later poor-format lines to be compared with.
class EagerIndex {
 public:
  EagerIndex(Format format, bool mbox, mail::Fallback fallback)
      : format_(format), fallback_(std::move(fallback)) {
    if (mbox) mbox_.emplace(fallback_);
  }

  void feed(const SourceLine& line) {
    if (mbox_) {
      if (mbox_->feed(line.text, line.start + 1)) {
        mboxRecord(mbox_->finishedItem());
        ++itemNo_;
      }
      return;
    }
    std::string_view text = splitterLine(line).text;
    format_ == Format::FuzzyMail ? poorLine(text) : newsLine(text);
  }

  // The lines by item (entry 0 empty), numbers as wide as the count has digits.
  std::vector<std::string> finish() {
    if (mbox_) mboxRecord(mbox_->currentItem());
    std::int64_t count = format_ == Format::FuzzyMail || mbox_ ? itemNo_ : itemNo_ - 1;
    count = std::max<std::int64_t>(count, 1);
    tails_.resize(static_cast<std::size_t>(count) + 1);
    std::vector<std::string> lines(tails_.size());
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    for (std::size_t k = 1; k < tails_.size(); ++k) {
      if (tails_[k].empty()) continue;
      std::string number = std::to_string(k);
      lines[k] = std::string(width - number.size(), ' ') + number + ". " + tails_[k];
    }
    return lines;
  }

 private:
  void record(const std::string& date, const std::string& from, const std::string& subject,
              bool mbox = false) {
    std::string tail = (mbox ? mboxDateField(date) : dateField(date)) + "  " + senderField(from) +
                       "  " + subjectField(subject);
    if (tails_.size() <= static_cast<std::size_t>(itemNo_))
      tails_.resize(static_cast<std::size_t>(itemNo_) + 1);
    tails_[static_cast<std::size_t>(itemNo_)] = tail;
  }

  void mboxRecord(const mail::IndexFields& f) {
    record(f.dateLine, f.fromLine, f.subjectLine, true);
  }

  bool keep(std::string& kept, std::string_view line) {
    if (kept == line) return false;
    ++fieldCount_;
    kept.assign(line);
    return true;
  }

  void newsLine(std::string_view line) {
    if (!headerDone_) {
      if (lastField_ != nullptr && mail::isContinuation(line)) {
        if (lastField_->size() < 4096) *lastField_ += '\n', lastField_->append(line);
      } else {
        lastField_ = nullptr;
        if (fieldCount_ >= 3) {
          headerDone_ = true;
        } else {
          std::string* kept = line.starts_with("From:")      ? &h_.fromLine
                              : line.starts_with("Subject:") ? &h_.subjectLine
                              : line.starts_with("Date:")    ? &h_.dateLine
                                                             : nullptr;
          if (kept != nullptr && keep(*kept, line)) lastField_ = kept;
        }
      }
    }
    if (line != ".") return;
    decodeHeaderLines(h_, fallback_);
    record(h_.dateLine, h_.fromLine, h_.subjectLine);
    h_.clear();
    fieldCount_ = 0;
    headerDone_ = false;
    lastField_ = nullptr;
    ++itemNo_;
  }

  void poorLine(std::string_view line) {
    if (line.empty()) {
      if (blankRun_ >= 4) h_.clear(), blankRun_ = 0;
      if (!firstSet_) blankRun_ = 0;
      ++blankRun_;
      return;
    }
    bool counted = line.starts_with("From:")      ? keep(h_.fromLine, line)
                   : line.starts_with("To:")      ? keep(h_.toLine, line)
                   : line.starts_with("Subject:") ? keep(h_.subjectLine, line)
                   : line.starts_with("Date:")    ? keep(h_.dateLine, line)
                                                  : false;
    if (!counted || fieldCount_ != 4) return;
    if (firstSet_) ++itemNo_;
    firstSet_ = true;
    decodeHeaderLines(h_, fallback_);
    record(h_.dateLine, h_.fromLine, h_.subjectLine);
    h_.dateLine = dateField(h_.dateLine);
    h_.fromLine = senderField(h_.fromLine);
    h_.subjectLine = subjectField(h_.subjectLine);
    fieldCount_ = 0;
    blankRun_ = 0;
  }

  Format format_;
  mail::Fallback fallback_;
  std::optional<mail::MboxPass> mbox_;
  HeaderLines h_;
  std::string* lastField_ = nullptr;
  std::int64_t itemNo_ = 1;
  int fieldCount_ = 0;
  int blankRun_ = 0;
  bool headerDone_ = false;
  bool firstSet_ = false;
  std::vector<std::string> tails_;
};

enum class Kind { News, Poor, Mbox };

// Messages with the header shapes that matter to the index: folded fields
// (and folds past the 4096-byte cap), encoded words, raw 8-bit bytes of
// several charsets, fields wider than a row (with outer blanks), header
// names in any case, repeated and missing fields, colons and encoded words
// inside values (poor-format forms are decoded again), forms equal to later
// lines, runs of empty lines,
// CR LF and lone CR ends.
std::string generated(unsigned seed, Kind kind, int messages) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* const values[] = {
      "Alice Archer <alice@example.org>",
      "=?utf-8?q?Andr=C3=A9_D=C3=A9j=C3=A0?= <andre@example.org>",
      "=?iso-8859-1?b?4Hra6Q==?= and more",
      "Re: =?utf-8?q?caf=C3=A9?= Re: x",
      "raw latin-1 \xe9t\xe9 \xe0 la plage",
      "raw utf-8 \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e wide",
      "box \xc4\xc4\xc4\xb3 cp437",
      "From: From: Subject: Date: 12",
      // A kept line whose form is a later line: "From: From: a" and
      // "From: a" padded to the sender's 20 columns, likewise the subject.
      "From: a",
      "a             ",
      "Subject: b",
      "b                             ",
      "Mon, 3 Jun 2024 10:00:00 +0000",
      "  lead  and\ttab  ",
      "=?bogus?q?never?= =?utf-8?x?bad?=",
      "",
  };
  auto value = [&] { return std::string(values[pick(static_cast<int>(std::size(values)))]); };
  const char* const names[][3] = {{"From", "from", "FROM"},
                                  {"Subject", "subject", "SUBJECT"},
                                  {"Date", "date", "DATE"},
                                  {"To", "to", "TO"}};
  std::string out;
  for (int m = 0; m < messages; ++m) {
    std::string end = pick(4) == 0 ? "\r\n" : (pick(15) == 0 ? "\r" : "\n");
    if (kind == Kind::Mbox)
      out += "From sender" + std::to_string(m) + "@example.org Mon Sep 17 00:00:00 2001" + end;
    int fields = pick(7);
    for (int f = 0; f < fields; ++f) {
      int n = pick(4);
      // Names in other cases only count in mbox; elsewhere they are text.
      std::string name = names[n][pick(5) == 0 ? 1 + pick(2) : 0];
      std::string line = name + ":" + (pick(6) == 0 ? "" : " ") + value();
      if (pick(8) == 0) line += std::to_string(m);
      if (pick(6) == 0) line += std::string(60 + pick(40), ' ') + value() + "  ";  // wide
      out += line + end;
      int folds = pick(5) == 0 ? 1 + pick(3) : 0;
      for (int k = 0; k < folds; ++k) {
        std::string fold = (pick(2) == 0 ? " " : "\t") + value();
        if (pick(5) == 0) fold += std::string(90, 'w');  // a wide fold loses its blank
        out += fold + end;
      }
      if (pick(40) == 0) {  // past the cap
        for (int k = 0; k < 60; ++k) out += "\t" + std::string(90, 'c') + end;
      }
    }
    if (pick(5) > 0) out += end;
    int body = pick(8);
    for (int b = 0; b < body; ++b) {
      switch (pick(9)) {
        case 0: out += end; break;
        case 1: out += "From: quoted " + value() + end; break;
        case 2: out += std::string(120, 'x') + end; break;
        case 3: out += ">From the body" + end; break;
        default: out += "Body text line " + std::to_string(b) + end; break;
      }
    }
    if (kind == Kind::News) out += (pick(10) == 0 ? std::string(85, ' ') + ". " : ".") + end;
    if (kind == Kind::Poor && pick(4) == 0) out += end + end + end + end;
    if (kind == Kind::Mbox) out += end;
  }
  return out;
}

class IndexRecordTest : public ProgramTest {
 protected:
  // The reference lines of the source as the pass reads it.
  std::vector<std::string> eager(const std::string& bytes, Format format) {
    auto file = program.fs.openRead(state.sourceName);
    EagerIndex index(format, program.reader.mboxSource, program.reader.fallback);
    LineReader reader(*file, 0, LineReader::defaultBlock, LineReader::defaultBlock);
    SourceLine line;
    while (reader.next(line)) index.feed(line);
    EXPECT_EQ(static_cast<std::size_t>(file->size()), bytes.size());
    return index.finish();
  }
};

TEST_F(IndexRecordTest, LinesMadeFromPositionsAreTheLinesMadeWhileReading) {
  const struct {
    Kind kind;
    Format format;
  } kinds[] = {{Kind::News, Format::NewsMail},
               {Kind::Poor, Format::FuzzyMail},
               {Kind::Mbox, Format::NewsMail}};
  for (const auto& k : kinds) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      std::string bytes = generated(seed, k.kind, 5 + static_cast<int>(seed % 7) * 30);
      writeFile("C:\\MAIL\\GEN.TXT", bytes);
      state.sourceName = "C:\\MAIL\\GEN.TXT";
      state.format = k.format;
      ASSERT_TRUE(runReadingPass(program));
      ASSERT_EQ(program.reader.mboxSource, k.kind == Kind::Mbox);
      const std::vector<std::string> expected = eager(bytes, k.format);
      ASSERT_EQ(state.itemCount + 1, static_cast<std::int64_t>(expected.size())) << seed;
      // One by one as the index screen makes them, and in turn from blocks
      // small enough to be read again and again, forwards and backwards.
      std::vector<std::string> made = indexLines(program);
      IndexLineMaker maker(program, 300);
      for (std::int64_t n = state.itemCount; n >= 1; --n)
        EXPECT_EQ(maker.line(n), expected[static_cast<std::size_t>(n)]) << seed << " item " << n;
      for (std::size_t n = 1; n < expected.size(); ++n)
        ASSERT_EQ(made[n], expected[n]) << "seed " << seed << " item " << n;
    }
  }
}

// Header lines longer than the reader's block: the pass sees their first
// bytes only, and so does the line made later.
TEST_F(IndexRecordTest, HeaderLinesLongerThanTheBlockAreMadeAlike) {
  const std::string huge(LineReader::defaultBlock + 100, 'x');
  const std::string news = "Subject: " + huge + " end\n\tfolded\nFrom: " + huge +
                           "\r\nDate: 1 Jan 2024\n.\nSubject: next\n.\n";
  const std::string poor = "From: a\nTo: b\nSubject: " + huge + "\nDate: " + huge + "\n\nbody\n";
  // A latin-1 byte near the end of the first bytes makes the whole line
  // 8-bit: the UTF-8 name is cut as code page 437.
  std::string mixed = huge;
  mixed[LineReader::defaultBlock - 500] = '\xe9';
  const std::string eightBit = "Subject: a\n.\nFrom: Andr\xc3\xa9 " + mixed + "\n.\n";
  // A fold whose first bytes take no room (combining accents): only its
  // whole length says it is wider than a row, which makes it no fold.
  std::string accents;
  while (accents.size() < LineReader::defaultBlock) accents += "\xcc\x81";
  const std::string zeroWidth =
      "Subject: a\n.\nSubject: s\n  " + accents + std::string(100, 'y') + "\n\tfold\nFrom: f\n.\n";
  for (const auto& [bytes, format] :
       {std::pair{news, Format::NewsMail}, std::pair{poor, Format::FuzzyMail},
        std::pair{eightBit, Format::NewsMail}, std::pair{zeroWidth, Format::NewsMail}}) {
    writeFile("C:\\MAIL\\GEN.TXT", bytes);
    state.sourceName = "C:\\MAIL\\GEN.TXT";
    state.format = format;
    ASSERT_TRUE(runReadingPass(program));
    EXPECT_EQ(indexLines(program), eager(bytes, format));
  }
}

// A poor-format field that no later message replaces is formatted once
// more by every record it goes into.
TEST_F(IndexRecordTest, PoorFormatFieldsCarriedIntoLaterRecordsAreFormattedAgain) {
  std::string mail =
      "From: a\nTo: t\nSubject: Re: =?utf-8?q?caf=C3=A9?= Re: more\nDate: 3 Jun 2024\n\n";
  for (int m = 0; m < 8; ++m)
    mail += "From: b" + std::to_string(m) + "\nTo: u" + std::to_string(m) + "\nFrom: c\n\n";
  writeFile("C:\\MAIL\\GEN.TXT", mail);
  state.sourceName = "C:\\MAIL\\GEN.TXT";
  state.format = Format::FuzzyMail;
  ASSERT_TRUE(runReadingPass(program));
  std::vector<std::string> expected = eager(mail, Format::FuzzyMail);
  ASSERT_EQ(indexLines(program), expected);
  EXPECT_EQ(expected[2].substr(0, 16), "  2.        2024");
  // Once a form stays as it is, the count stops growing.
  EXPECT_LT(ItemFields::depthOf(program.itemFields.back().subject), 8u);
}

// The lines are made from the file as it is now: one cut short since the
// pass gives blank fields for what is gone, never bytes from elsewhere.
TEST_F(IndexRecordTest, ASourceCutShortAfterThePassGivesBlankFields) {
  const std::string news = "Subject: one\nFrom: a\n.\nSubject: two\nFrom: b\n.\n";
  writeFile("C:\\MAIL\\GEN.TXT", news);
  state.sourceName = "C:\\MAIL\\GEN.TXT";
  state.format = Format::NewsMail;
  ASSERT_TRUE(runReadingPass(program));
  std::filesystem::resize_file(host("C:\\MAIL\\GEN.TXT"), news.find("Subject: two") + 9);
  std::vector<std::string> lines = indexLines(program);
  EXPECT_EQ(trimRight(lines[1]), "  1.              a                     one");
  EXPECT_EQ(trimRight(lines[2]), "  2.");
  IndexLineMaker maker(program, 256);
  EXPECT_EQ(maker.line(2), lines[2]);
}

TEST_F(IndexRecordTest, AnItemKeepsThreeWordsAndTheNumberFollowsTheCount) {
  EXPECT_EQ(sizeof(ItemFields), 24u);
  std::string news;
  for (int m = 1; m <= 1000; ++m) news += "Subject: s" + std::to_string(m) + "\n.\n";
  writeFile("C:\\MAIL\\GEN.TXT", news);
  state.sourceName = "C:\\MAIL\\GEN.TXT";
  state.format = Format::NewsMail;
  ASSERT_TRUE(runReadingPass(program));
  EXPECT_EQ(indexLineOf(program, 7).substr(0, 6), "   7. ");
  // A count still growing: lines made before the thousandth item are 3 wide.
  state.itemCount = 999;
  EXPECT_EQ(indexLineOf(program, 7).substr(0, 5), "  7. ");
  EXPECT_EQ(indexLineOf(program, 1000), "");
}

}  // namespace
