// zdhost running the Restore dialog from a script file, on copies of the demo firm.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "zdhost_firm.h"

namespace zdhost_test {
namespace {

// Runs the restore-dialog command with a script file in place of a person and judges it by exit
// code and captured output. Each test starts from a fresh backup in its own folder. PickBackup's
// rules take a run through dialogs 7300 and 5445 to the client list in dialog 5443, and a test
// adds the rules for what it wants done there.
class ZdhostRestoreDialog : public ZdhostFirm {
 protected:
  void SetUp() override {
    const Outcome backup = Zdhost({"backup", "-q", "--to", Backup().string()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
  }
  fs::path Backup() const { return Folder() / "backup"; }
  // Each call overwrites the same restore.zds, so a run must be finished before the next script is
  // written. The temporary stream closes at the end of its statement, which puts the text on disk
  // before the path is handed out.
  fs::path Script(const std::string& text) const {
    const fs::path path = Folder() / "restore.zds";
    std::ofstream(path) << text;
    return path;
  }
  // The rules that name the backup in "Clients Not Found" (a new user remembers no location).
  std::string PickBackup() const {
    // Dialog 5445 comes up twice and needs a different click each time. "once" uses up the rule
    // for 9108, so the second wait falls through to the rule that clicks 1.
    return "once when dialog 7300 waits: type 7302 \"" + Backup().string() + "\"; click 1\n"
           "once when dialog 5445 waits: click 9108\n"
           "once when dialog 5445 waits: click 1\n";
  }
};

TEST_F(ZdhostRestoreDialog, TheDialogListsTheBackupsClientsAndCloses) {
  const Outcome run = Zdhost({"restore-dialog", "--script",
                              Script(PickBackup() + "when dialog 5443 waits and list 9127 rows = 9: click 2\n").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "open 5443 \"Restore\"\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "close 5443 \"Restore\" -> 2\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "Restore dialog: no client was restored\n")) << run.out;
}

TEST_F(ZdhostRestoreDialog, EveryClientLostComesBackThroughTheDialogAndVerifies) {
  const std::vector<std::string> kept = {"ACME01", "BAKER", "DELTA-S", "GREENE", "HOPE990",
                                         "JONESR", "KLEIN", "OLDTIMER", "SMITHJ"};
  // PAYROL1 is not among these nine and keeps its data; the dialog's list is likewise expected to
  // have nine rows.
  LoseFromDataLocation(kept);
  // The host still lists the lost clients: Yes To All answers the overwrite question.
  const Outcome run = Zdhost({"restore-dialog", "--script",
                              Script(PickBackup() +
                                     "once when dialog 5443 waits and list 9127 rows = 9: click 1016; click 9133\n"
                                     "when dialog 5442 waits: click 1015\n")
                                  .string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "  SMITHJ | John & Mary Smith | Done\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "Restore dialog: 9 of 9 clients done\n")) << run.out;
  // Naming the nine clients limits verify to them, hence 9 of 9 and not a count of the whole firm.
  std::vector<std::string> verify = {"verify", "--against", Backup().string()};
  verify.insert(verify.end(), kept.begin(), kept.end());
  const Outcome verified = Zdhost(verify);
  EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
  EXPECT_TRUE(Contains(verified.out, "9 of 9 clients match\n")) << verified.out;
}

TEST_F(ZdhostRestoreDialog, AScriptThatDoesNotAnswerFailsWithTheDialogShown) {
  // PickBackup's rules alone lead as far as dialog 5443 and have nothing for it, so the run must
  // end with an error instead of waiting forever.
  const Outcome silent = Zdhost({"restore-dialog", "--script", Script(PickBackup()).string()});
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_TRUE(Contains(silent.err, "no rule of the script answers dialog 5443 \"Restore\"")) << silent.err;
  const Outcome broken = Zdhost({"restore-dialog", "--script", Script("when dialog 5443 waits: jump 2\n").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Contains(broken.err, "restore.zds, line 1: ")) << broken.err;
  const Outcome console = Zdhost({"--ui", "console", "restore-dialog"});
  EXPECT_EQ(console.exitCode, 1);
  EXPECT_TRUE(Contains(console.err, "the console cannot show the Restore dialog")) << console.err;
}

}  // namespace
}  // namespace zdhost_test
