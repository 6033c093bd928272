// Maildir and MH folders read as one source: the messages of the folder
// fixtures (tests/fixtures/folders, see makeFolders.py there) are the
// items of the same messages as an mbox, in the same order, and only the
// files tell where a message ends.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/text.h"
#include "platform/mailFolder.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace fs = std::filesystem;

namespace {

class MailFolderTest : public ProgramTest {
 protected:
  // A copy of a fixture on drive C: its DOS name.
  std::string copyFixture(const std::string& name) {
    fs::copy(std::string(MAVRINO_FIXTURES) + "/folders/" + name, host("C:\\" + name),
             fs::copy_options::recursive);
    return "C:\\" + name;
  }
  std::vector<std::string> read(const std::string& dosName) {
    state.sourceName = dosName;
    state.format = Format::NewsMail;
    EXPECT_TRUE(runReadingPass(program));
    return indexLines(program);
  }
  std::string itemBytes(std::int64_t k) { return ::itemBytes(program, k); }
};

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Every file of a tree with its bytes and modification time.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::ostringstream bytes;
    if (e.is_regular_file()) bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
    files[e.path().string()] =
        bytes.str() + "@" + std::to_string(e.last_write_time().time_since_epoch().count());
  }
  return files;
}

TEST_F(MailFolderTest, FoldersGiveTheItemsOfTheSameMessagesAsAnMbox) {
  const std::vector<std::string> mbox = read(copyFixture("folders.mbox"));
  ASSERT_EQ(state.itemCount, 14);
  // The number, date and sender stand as they do; the subject gives its
  // first column to the flag: N for the two messages still in new/.
  constexpr std::size_t flagColumn = 5 + 11 + 2 + 20;
  for (const char* folder : {"maildir", "mh"}) {
    SCOPED_TRACE(folder);
    const bool maildir = folder[1] == 'a';
    std::vector<std::string> lines = read(copyFixture(folder));
    ASSERT_EQ(state.itemCount, 14);
    for (std::size_t k = 1; k <= 14; ++k) {
      SCOPED_TRACE(k);
      const std::string& line = lines[k];
      const std::size_t flagAt = cutToWidth(mbox[k], flagColumn, Charset::Utf8).size();
      EXPECT_EQ(line.substr(0, flagAt), mbox[k].substr(0, flagAt));
      const bool fresh = maildir && k >= 13;
      EXPECT_EQ(line.substr(flagAt, 3), fresh ? " N " : "   ");
      const std::string subject = trimmed(line.substr(flagAt + 3));
      EXPECT_FALSE(subject.empty());
      EXPECT_TRUE(trimmed(mbox[k].substr(flagAt + 2)).starts_with(subject));
    }
    // The inline patch's "From " line after an empty line began nothing.
    EXPECT_NE(itemBytes(14).find("\n\nFrom 0123456789abcdef"), std::string::npos);
    if (!maildir) {
      // An item is its file's bytes, and the line end after them.
      std::ostringstream file;
      file << std::ifstream(host("C:\\mh") + "/11", std::ios::binary).rdbuf();
      EXPECT_EQ(itemBytes(11), file.str() + "\n");
    }
  }
}

TEST_F(MailFolderTest, ReadingLeavesEveryFileAsItWas) {
  const std::string dir = copyFixture("maildir");
  const auto before = snapshot(host(dir));
  read(dir);
  for (std::int64_t k = 1; k <= state.itemCount; ++k) itemBytes(k);
  EXPECT_EQ(snapshot(host(dir)), before);
}

TEST_F(MailFolderTest, AMessageGoneAfterTheFolderWasReadSaysSo) {
  const std::string dir = copyFixture("maildir");
  read(dir);
  ASSERT_EQ(state.itemCount, 14);
  const std::string third = itemBytes(3);
  const std::string cur = host(dir) + "/cur/";
  // Another mail program marks message 3 replied: the same message, found by its name.
  fs::rename(cur + "1710000120.A02.fixture:2,S", cur + "1710000120.A02.fixture:2,RS");
  EXPECT_EQ(itemBytes(3), third);
  fs::remove(cur + "1710000180.A03.fixture:2,S");
  const std::string gone = itemBytes(4);
  EXPECT_TRUE(gone.starts_with("Subject: This message is no longer in the folder\n"));
  EXPECT_NE(gone.find("1710000180.A03.fixture:2,S"), std::string::npos);
  EXPECT_EQ(gone.size(), itemBytes(4).size());
}

TEST_F(MailFolderTest, WhatCountsAsAMailFolder) {
  const std::string root = host("C:\\");
  auto make = [&](const std::string& dir, std::initializer_list<const char*> files) {
    fs::create_directories(root + dir);
    for (const char* f : files) {
      fs::path p = root + dir + "/" + f;
      fs::create_directories(p.parent_path());
      std::ofstream(p) << "Subject: x\n\nbody\n";
    }
    return root + dir;
  };
  struct Case {
    std::string dir;
    MailFolder kind;
  };
  const Case cases[] = {
      {make("md", {"cur/1.x:2,S", "new/.keep"}), MailFolder::Maildir},
      {make("mh", {"1", "2", "10", ".mh_sequences", "sub/3"}), MailFolder::Mh},
      {make("notes", {"1", "2", "readme.txt"}), MailFolder::None},
      {make("empty", {".hidden"}), MailFolder::None},
      {make("onlyCur", {"cur/1"}), MailFolder::None},
  };
  for (const Case& c : cases) EXPECT_EQ(mailFolderKind(c.dir), c.kind) << c.dir;
  // Ten thousand files that are not mail: no folder, and not read as one.
  std::string many = root + "many";
  fs::create_directories(many);
  for (int i = 0; i < 10000; ++i) std::ofstream(many + "/note" + std::to_string(i) + ".txt") << "x";
  EXPECT_EQ(mailFolderKind(many), MailFolder::None);
  EXPECT_EQ(openMailFolder(many), nullptr);
}

// A folder large enough to be listed and read on several threads: the
// stream is its messages' bytes in delivery order, those trashed and the
// directories left out, and a message removed since reads as gone there too.
TEST_F(MailFolderTest, ALargeMaildirIsItsMessagesInDeliveryOrder) {
  const std::string dir = host("C:\\big");
  fs::create_directories(dir + "/cur/sub");
  fs::create_directories(dir + "/new");
  fs::create_directories(dir + "/tmp");
  constexpr int count = 1500;
  std::map<std::pair<int, std::string>, std::string> expected;  // (time, name) -> bytes
  for (int k = 0; k < count; ++k) {
    // Times out of the order of the names; every hundredth shares its time
    // with the one before and comes after it by name.
    const int time = 1710000000 + (k * 7919) % count - (k % 100 == 1 ? 1 : 0);
    const bool fresh = k % 10 == 0;
    const bool trashed = !fresh && k % 97 == 5;
    const std::string name = std::to_string(time) + ".M" + std::to_string(k) + ".host" +
                             (fresh     ? ""
                              : trashed ? ":2,ST"
                                        : ":2,S");
    const std::string bytes = "Subject: message " + std::to_string(k) + "\n\n" +
                              std::string(static_cast<std::size_t>(60 + k % 300), 'x') + "\n";
    std::ofstream(dir + (fresh ? "/new/" : "/cur/") + name, std::ios::binary) << bytes;
    if (!trashed) expected[{time, name}] = bytes;
  }
  std::ofstream(dir + "/cur/sub/1710000000.x:2,S") << "Subject: in a directory\n";
  std::ofstream(dir + "/cur/1710000000.empty:2,S");  // no bytes, no message
  std::unique_ptr<InputFile> file = openMailFolder(dir);
  ASSERT_NE(file, nullptr);
  std::string want;
  std::vector<std::int64_t> starts;
  for (const auto& [key, bytes] : expected) {
    starts.push_back(static_cast<std::int64_t>(want.size()));
    want += bytes + "\n";
  }
  ASSERT_EQ(file->size(), static_cast<std::int64_t>(want.size()));
  ASSERT_EQ(file->parts().size(), expected.size());
  for (std::size_t i = 0; i < starts.size(); ++i) ASSERT_EQ(file->parts()[i].start, starts[i]) << i;
  std::string got(want.size(), '\0');
  ASSERT_EQ(file->readAt(0, got.data(), file->size()), file->size());
  EXPECT_EQ(got, want);
  // The message that is 700th in delivery order goes.
  auto it = std::next(expected.begin(), 700);
  const bool fresh = !it->first.second.ends_with(":2,S");
  fs::remove(dir + (fresh ? "/new/" : "/cur/") + it->first.second);
  ASSERT_EQ(file->readAt(0, got.data(), file->size()), file->size());
  const std::string gone = got.substr(static_cast<std::size_t>(starts[700]), it->second.size());
  EXPECT_TRUE(gone.starts_with("Subject: This message is no longer in the folder\n")) << gone;
  EXPECT_EQ(got.substr(0, static_cast<std::size_t>(starts[700])),
            want.substr(0, static_cast<std::size_t>(starts[700])));
}

TEST(MaildirNames, TimeAndFlags) {
  EXPECT_EQ(maildirTime("1710000000.M5P9Q1.host:2,S"), 1710000000);
  EXPECT_EQ(maildirTime("nothing"), -1);
  EXPECT_EQ(maildirFlags("1710000000.x:2,RST"), "RST");
  EXPECT_EQ(maildirFlags("1710000000.x"), "");
}

}  // namespace
