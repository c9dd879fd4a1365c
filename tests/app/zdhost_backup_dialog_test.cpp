// `zdhost backup-dialog` as a person runs it from a script, on copies of the demo firm: a whole
// session for each destination kind, documents and settings, and the command lines it refuses.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_firm.h"

namespace zdhost_test {
namespace {

// Runs zdhost as a program on a fresh copy of the demo firm, with a rule script standing in for
// the person at the dialogs. A test writes its rules to session.zds, names that file with
// --script, and judges the run by its exit code, its printed text and what lies on drive E
// afterwards. The refusals are held to the same measure: exit code 1, a reason on standard error
// and an empty drive E. The last test edits the profile first and puts the plain backup and
// restore commands beside the dialog ones.
class ZdhostBackupDialog : public ZdhostFirm {
 protected:
  // The file name is fixed, so a second call in the same test overwrites the first script; run
  // zdhost before writing the next one. The temporary stream closes at the end of its statement,
  // so the text is on disk when the path is returned.
  fs::path Script(const std::string& text) {
    const fs::path path = Folder() / "session.zds";
    std::ofstream(path) << text;
    return path;
  }
  // The module's switch that offers the XML destination, in the profile's configuration.
  void OfferXml() { std::ofstream(m_profile / "config.ini", std::ios::app) << "backupRestoreXML:forceOn=true\n"; }
};

// The three cases share one profile, and what an earlier case wrote is still there for the next.
// Each looks for a path of its own, so a leftover cannot satisfy a later case.
TEST_F(ZdhostBackupDialog, AWholeSessionPutsTheChosenClientsWhereTheDestinationSays) {
  struct Case {
    const char* destination;
    std::string choose;  // the actions that choose it
    fs::path written;    // what the destination holds afterwards
  };
  fs::create_directories(DriveE() / "XML");
  const std::vector<Case> cases = {
      {"folder", "    click 9116\n", DriveE() / "BK" / "KLEIN" / "8KLEINNG.US9"},
      {"cabinet", "    click 9188\n", m_profile / "drives" / "C" / "STOWCASE" / "LOC1" / "KLEIN"},
      {"XML", "    click 9202\n    click 9205\n", DriveE() / "XML" / "89USKLEIN.encr"},
  };
  // Written before the loop because each zdhost run is a new process that finds the switch in
  // place; the folder and cabinet cases therefore run with XML on offer too.
  OfferXml();
  fs::create_directories(DriveE() / "BK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // The folder is picked as a person types it: a Linux path.
    const fs::path folder = std::string(c.destination) == "XML" ? DriveE() / "XML" : DriveE() / "BK";
    // Both rules for dialog 5441 are marked once: the first makes the choices, and the second is
    // left to click 1 at a later wait.
    const Outcome run = Zdhost({"backup-dialog", "--script",
                                Script("once when dialog 5441 waits:\n    select 9104 6,9\n    click 1013\n" +
                                       c.choose + "when dialog 7300 waits:\n    type 7302 \"" + folder.string() +
                                       "\"\n    click 1\n"
                                       "once when dialog 5441 waits: click 1\n"
                                       "when dialog 5444 waits and button 2 reads \"&Done\": click 2\n")
                                    .string()});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(fs::exists(c.written)) << c.written;
    // Compared as a std::string, since == on two const char pointers compares addresses. The XML
    // case is held only to its exit code and its file; the other two must also print KLEIN's row
    // and count the two rows selected in 9104.
    if (std::string(c.destination) != "XML") {
      EXPECT_TRUE(Contains(run.out, "  KLEIN | Paul Klein | Done\n")) << run.out;
      EXPECT_TRUE(Contains(run.out, "Backup dialog: 2 of 2 clients done\n")) << run.out;
    }
  }
}

TEST_F(ZdhostBackupDialog, SystemSettingsAreCopiedAndCounted) {
  // The path is escaped twice: the C++ literal puts E:\\SYS between the script's quotes, and the
  // script reads that as E:\SYS, which is the SYS folder under DriveE().
  const Outcome run = Zdhost({"backup-dialog", "--script",
                              Script("once when dialog 5441 waits: pick 9110 2\n"
                                     "once when dialog 5441 waits:\n    click 1016\n    type 9115 \"E:\\\\SYS\"\n"
                                     "    click 1\n"
                                     "when dialog 5446 waits and button 2 reads \"&Done\": click 2\n")
                                  .string()});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_TRUE(Contains(run.out, "  Zandrel | SYSTEM.INI | SYSTEM.INI\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "Backup dialog: 6 files of documents and settings copied\n")) << run.out;
  EXPECT_TRUE(fs::exists(DriveE() / "SYS" / "$SYSDATA" / "SYSTEM.INI"));
  EXPECT_TRUE(fs::exists(DriveE() / "SYS" / "UPDATES" / "FORMS" / "F1040.FRM"));
}

// Cancelling counts as a normal end, hence exit code 0. The emptiness check relies on the demo
// firm having a drive E folder with nothing in it.
TEST_F(ZdhostBackupDialog, ACancelledDialogBacksNothingUpAndSaysSo) {
  const Outcome run = Zdhost({"backup-dialog", "--script", Script("when dialog 5441 waits: click 2\n").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "Backup dialog: no client was backed up\n")) << run.out;
  EXPECT_TRUE(fs::is_empty(DriveE()));
}

TEST_F(ZdhostBackupDialog, WithoutAScriptOrWithOneThatDoesNotParseNothingRuns) {
  const Outcome none = Zdhost({"backup-dialog"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(Contains(none.err, "zdhost backup-dialog: ") && Contains(none.err, "--script FILE")) << none.err;
  const Outcome broken = Zdhost({"backup-dialog", "--script", Script("when dialog 5441 waits: jump 1\n").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Contains(broken.err, "session.zds, line 1: ")) << broken.err;
  EXPECT_TRUE(fs::is_empty(DriveE()));
}

// This script parses, but its one rule waits for dialog 9999. Dialog 5441 is left without an
// answer, and the run must end with a listing of its controls instead of waiting.
TEST_F(ZdhostBackupDialog, ADialogThatNoRuleAnswersIsShownWithOneControlALine) {
  const Outcome run = Zdhost({"backup-dialog", "--script", Script("when dialog 9999 waits: click 2\n").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "zdhost backup-dialog: no rule of the script answers dialog 5441 \"Backup\"")) << run.err;
  EXPECT_TRUE(Contains(run.err, "\n    1016 push button (Button) \"Se&lect All >>\"\n")) << run.err;
  // Looks for the four characters \x0A, the escaped form of a line break: the listing's own line
  // breaks must be printed as such.
  EXPECT_FALSE(Contains(run.err, "\\x0A")) << run.err;
  EXPECT_TRUE(fs::is_empty(DriveE()));
}

TEST_F(ZdhostBackupDialog, AUserWithoutThePrivilegeIsToldSoAndNothingRuns) {
  // CLERK of the demo firm may open clients, nothing more.
  const fs::path settings = m_profile / "zandrel.ini";
  std::string text;
  {
    std::ifstream in(settings);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The text found and its replacement are both 10 characters long, so the rest of the file stays
  // as it was. The assertion comes first because replace throws when given npos.
  const std::size_t user = text.find("user=ADMIN");
  ASSERT_NE(user, std::string::npos);
  std::ofstream(settings) << text.replace(user, 10, "user=CLERK");
  // Rules for both dialogs, so that one opened by mistake would be cancelled at once and the exit
  // code would show it.
  const std::string script = Script("when dialog 5441 waits: click 2\nwhen dialog 5443 waits: click 2\n").string();
  const std::string location = (DriveE() / "BK").string();
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  // The BK folder named here does not exist, yet restore must complain of the privilege, so that
  // check has to come before any look at the folder.
  const std::vector<Case> cases = {
      {{"backup", "--to", location}, "zdhost backup: the user 'CLERK' may not back up clients: users.ini gives them no BackupClients privilege\n"},
      {{"restore", "--from", location, "--yes-to-all"}, "zdhost restore: the user 'CLERK' may not restore clients: users.ini gives them no RestoreClients privilege\n"},
      {{"backup-dialog", "--script", script}, "zdhost backup-dialog: the user 'CLERK' may not back up clients"},
      {{"restore-dialog", "--script", script}, "zdhost restore-dialog: the user 'CLERK' may not restore clients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Outcome run = Zdhost(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
    EXPECT_TRUE(fs::is_empty(DriveE()));
  }
}

}  // namespace
}  // namespace zdhost_test
