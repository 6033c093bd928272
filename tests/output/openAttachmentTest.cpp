// `o` on an attachment line: the part opened with the viewer of a test
// mailcap (MAILCAPS) through a private file that is gone afterwards.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/namespaces.h"
#include "output/OutputTest.h"

namespace {

class OpenAttachmentTest : public OutputTest {
 protected:
  void SetUp() override {
    privateDir = host("C:\\RUN");
    std::filesystem::create_directories(privateDir);
    program.env["XDG_RUNTIME_DIR"] = privateDir;
    program.env["MAILCAPS"] = host("C:\\test.mailcap");
    // The viewer records its arguments, the file's mode and a copy of it.
    writeFile("C:\\viewer.sh",
              "#!/bin/sh\n"
              "log=" +
                  host("C:\\LOG") +
                  "\n"
                  "for a in \"$@\"; do echo \"arg: $a\" >> $log; done\n"
                  "stat -c 'mode: %a' \"$1\" >> $log\n"
                  "cp \"$1\" " +
                  host("C:\\COPY") + "\n");
    ::chmod(host("C:\\viewer.sh").c_str(), 0755);
  }
  void openGif(const std::string& mailcap) {
    writeFile("C:\\test.mailcap", mailcap);
    setFormat(state, "1000");
    writeFile("C:\\MAIL\\NEWS.TXT", fixture("mail/mail.mbox"));
    readMail(parseKeys("Right Right " + toRow(8) + " o"));
  }
  std::string privateDir;
};

TEST_F(OpenAttachmentTest, TheViewerGetsThePartInAPrivateFileRemovedAfterwards) {
  openGif("image/*; " + host("C:\\viewer.sh") + " %s %t\n");
  const std::string log = readFile("C:\\LOG");
  ASSERT_NE(log, "");
  EXPECT_NE(log.find("arg: " + privateDir + "/mavrino-"), std::string::npos) << log;
  EXPECT_NE(log.find(".gif\narg: image/gif\nmode: 600\n"), std::string::npos) << log;
  EXPECT_EQ(readFile("C:\\COPY"), fixture("mail/dingusfish.gif"));
  // Nothing of the part is left in the private directory.
  for (const auto& e : std::filesystem::recursive_directory_iterator(privateDir))
    EXPECT_TRUE(e.is_directory()) << e.path();
  EXPECT_TRUE(bottom().starts_with(" Msg.# 3  of 13 "));
}

TEST_F(OpenAttachmentTest, CopiousOutputIsShownAsAPageOnceThePartIsGone) {
  openGif("image/gif; echo first line && echo %t; copiousoutput\n");
  EXPECT_EQ(row(1), "first line");
  EXPECT_EQ(row(2), "image/gif");
  EXPECT_NE(bottom().find("[ESC] back"), std::string::npos);
  for (const auto& e : std::filesystem::recursive_directory_iterator(privateDir))
    EXPECT_TRUE(e.is_directory()) << e.path();
}

TEST_F(OpenAttachmentTest, NoEntrySaysSo) {
  openGif("text/plain; cat %s\n");
  EXPECT_EQ(bottom(), " No mailcap entry for image/gif  [any key]");
  EXPECT_FALSE(exists("C:\\LOG"));
}

}  // namespace
