// Send To and Receive From through zdhost, as a person runs them: a command line that does not
// parse, a recipient or a mail server that cannot be, and data files that are hostile, locked or
// not data files at all are refused with one clear line, before any dialog, and leave the data
// location and the temporary folder as they were.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_firm.h"
#include "zip_writer.h"

namespace zdhost_test {
namespace {

class ZdhostTransfer : public ZdhostFirm {
 protected:
  ZdhostTransfer() {
    fs::create_directories(Tmp());
    std::ofstream(Script()) << "# answers nothing: every case here ends before a dialog\n";
  }
  fs::path Tmp() const { return Folder() / "tmp"; }
  fs::path Script() const { return Folder() / "script.txt"; }
  std::vector<std::string> Env() const { return {"TMPDIR=" + Tmp().string()}; }
};

TEST_F(ZdhostTransfer, ASendToThatCannotBeDoneIsRefusedBeforeTheDialog) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const std::string script = Script().string();
  const Case cases[] = {
      {"no delivery", {"send-to", "--script", script}, 2, "Exactly 1 option from [--file,--email]"},
      {"both deliveries", {"send-to", "--file", "--email", "partner@jones-tax.example", "--script", script}, 2, "Exactly 1 option from [--file,--email]"},
      {"a recipient that is no address", {"send-to", "--email", "partner@jones\nBcc: x@y.example", "--script", script}, 1,
       "is not a mail address"},
      {"no mail server in the profile", {"send-to", "--email", "partner@jones-tax.example", "--script", script}, 1,
       "names no mail server"},
      {"the console", {"--ui", "console", "send-to", "--file"}, 1, "the console cannot show the Backup dialog"},
  };
  const auto before = Tree(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Zdhost(c.args, Env());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_TRUE(fs::is_empty(Tmp())) << "no working folder is left";
  }
  EXPECT_TRUE(Changes(before, Tree(Data())).empty());
}

TEST_F(ZdhostTransfer, HostileLockedAndBrokenDataFilesAreRefusedWithNothingWritten) {
  const fs::path hostile = Folder() / "hostile.zpk";
  const fs::path link = Folder() / "link.zpk";
  const fs::path locked = Folder() / "locked.zpk";
  const fs::path text = Folder() / "text.zpk";
  const zd::test::ZipEntry info{"info.dat", "contents-hint:Clients\n"};
  zd::test::WriteZip(hostile.string(), {info, {"SMITHJ/../../../x", "escaped"}});
  zd::test::WriteZip(link.string(), {info, {"SMITHJ/4SMITHJ_.GEN", "/etc/passwd", 0120777}});
  zd::test::WriteZip(locked.string(), {info, {"SMITHJ/4SMITHJ_.GEN", "general"}}, "right");
  std::ofstream(text) << "no zip file";
  std::ofstream(Folder() / "wrong.txt") << "wrong\n";
  std::ofstream(Folder() / "right.txt") << "right\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const std::string script = Script().string();
  const std::string wrong = (Folder() / "wrong.txt").string();
  const Case cases[] = {
      {"an entry that climbs out", {"receive-from", hostile.string(), "--script", script}, "is not a plain relative name"},
      {"a link entry", {"receive-from", link.string(), "--script", script}, "is a link or another special file"},
      {"no password and no terminal", {"receive-from", locked.string(), "--script", script}, "give it with --password-file"},
      {"the wrong password", {"receive-from", locked.string(), "--password-file", wrong, "--script", script},
       "the password does not open the data file"},
      {"no zip file", {"receive-from", text.string(), "--script", script}, "is not a zip archive"},
      {"no file", {"receive-from", (Folder() / "none.zpk").string(), "--script", script}, "does not exist"},
      {"a password file that is not there",
       {"receive-from", locked.string(), "--password-file", (Folder() / "none.txt").string(), "--script", script},
       "cannot be read"},
  };
  const auto before = Tree(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Zdhost(c.args, Env());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(fs::is_empty(Tmp())) << "nothing was unpacked";
  }
  EXPECT_TRUE(Changes(before, Tree(Data())).empty());
  EXPECT_FALSE(fs::exists(Folder() / "x"));
}

}  // namespace
}  // namespace zdhost_test
