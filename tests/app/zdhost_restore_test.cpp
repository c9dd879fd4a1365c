// zdhost bringing a firm back as a person does, on copies of the demo firm: back up, lose the data,
// restore, verify; what verify catches; restores that keep existing clients or name clients the
// backup lacks; a backup without its list file; the list file rebuilt; Ctrl-C.
#include <signal.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_firm.h"

namespace zdhost_test {
namespace {

// Takes a firm through loss, restore and verify with the command-line program, checking exit
// codes, the wording of both output streams and the files themselves. Every test begins with a
// complete backup made by SetUp, then damages either the data location or the backup before
// running a command. Snapshots from Tree, compared with Changes, show what a run altered; they are
// taken after the test's own damage and just before the run, so that only the run's doing shows
// up.
class ZdhostRestore : public ZdhostFirm {
 protected:
  void SetUp() override {
    const Outcome backup = Zdhost({"backup", "-q", "--to", Backup().string()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
  }
  fs::path Backup() const { return Folder() / "backup"; }
  fs::path ListFile() const { return Backup() / "CltBKLst.TV9"; }
};

TEST_F(ZdhostRestore, TheWholeFirmComesBackFromItsBackupAndVerifies) {
  // Taken after SetUp's backup, because a backup writes its time and flag into the clients it
  // copies. Those marks belong to the state the restore has to bring back.
  const auto before = Tree(Data());
  const std::vector<std::string> all = {"ACME01", "BAKER",   "DELTA-S", "GREENE",  "HOPE990",
                                        "JONESR", "KLEIN",   "OLDTIMER", "PAYROL1", "SMITHJ"};
  LoseFromDataLocation(all);
  // Even with -q the summary is printed, and lost clients are counted as absent, not as differing.
  const Outcome lost = Zdhost({"verify", "--against", Backup().string(), "-q"});
  EXPECT_EQ(lost.exitCode, 1);
  EXPECT_TRUE(Contains(lost.out, "0 of 10 clients match; mismatch: 10 (not in the current data location: 10)\n")) << lost.out;

  // The host still lists the lost clients, but the data location holds nothing of them that a
  // restore would overwrite: nothing is asked, not even without a terminal.
  const Outcome restore = Zdhost({"restore", "--from", Backup().string()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_TRUE(Contains(restore.out, "== Restore Status ==\n"));
  EXPECT_TRUE(Contains(restore.out, "  PAYROL1 | Corner Bakery Payroll | Done\n")) << restore.out;
  EXPECT_TRUE(Contains(restore.out, "]: 10 of 10 clients done\n")) << restore.out;
  EXPECT_FALSE(Contains(restore.err, "[Overwrite Client Data] ")) << restore.err;
  // Every file is back as it was; the client archives are encrypted anew, which verify checks.
  std::vector<std::string> changed = Changes(before, Tree(Data()));
  std::erase_if(changed, [](const std::string& name) { return name.ends_with(".ZIP"); });
  EXPECT_EQ(changed, std::vector<std::string>{});

  const Outcome verify = Zdhost({"verify", "--against", Backup().string()});
  EXPECT_EQ(verify.exitCode, 0) << verify.err;
  EXPECT_TRUE(Contains(verify.out, "  SMITHJ | John & Mary Smith | match (")) << verify.out;
  EXPECT_TRUE(Contains(verify.out, "]: 10 of 10 clients match\n")) << verify.out;
  EXPECT_EQ(verify.err, "");
}

TEST_F(ZdhostRestore, VerifyNamesEveryFileThatIsNotAsInTheBackup) {
  // Each case makes one change to SMITHJ and gives the one detail line that verify must print for
  // it.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string line;  // the start of the line under the client's error line
  };
  const fs::path smith = Data() / "SMITHJ";
  const Case cases[] = {
      {"a changed byte",
       [&] {
         // Opening for both reading and writing keeps the existing content; writing alone would
         // empty the file. One byte at offset 100 is replaced and the size stays the same, so only
         // a comparison of contents can find it.
         std::fstream file(smith / "4SMITHRT.US9", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(100);
         file.put('\x7f');
       },
       "  differs: " + (smith / "4SMITHRT.US9").string() + "\n"},
      {"a missing file", [&] { fs::remove(smith / "4SMITHWK.US9"); },
       "  missing: " + (smith / "4SMITHWK.US9").string() + " (in the backup: " + (Backup() / "SMITHJ" / "4SMITHWK.US9").string() + ")\n"},
      {"an extra file", [&] { fs::copy_file(smith / "4SMITHNT.US9", smith / "4SMITHXT.US9"); },
       "  extra:   " + (smith / "4SMITHXT.US9").string() + " (not in the backup)\n"},
      {"a damaged backup archive",
       [&] {
         // Here the data is intact and the backup is damaged, yet the line expected below names
         // the client's file and gives the unreadable archive as the reason.
         std::fstream file(Backup() / "SMITHJ" / "0SMITHJ.ZIP", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(60);
         file.put('\x01');
       },
       "  differs: " + (smith / "0SMITHJ.ZIP").string() + " (the backup's archive cannot be read: "},
  };
  // The cases share one firm and run in order. The backup at the end of each round takes the
  // changed data as the new reference, so the next case starts from a match: after the second, for
  // example, 4SMITHWK.US9 is gone from both sides.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const auto backup = Tree(Backup());
    const auto data = Tree(Data());
    // KLEIN is untouched and serves as the control: the summary must say 1 of 2, so one client's
    // mismatch does not spill over to another.
    const Outcome verify = Zdhost({"verify", "--against", Backup().string(), "SMITHJ", "KLEIN"});
    EXPECT_EQ(verify.exitCode, 1);
    // One line for the client and one for the file: a single change must not be reported as
    // several.
    EXPECT_EQ(Lines(verify.err).size(), 2u) << verify.err;
    EXPECT_EQ(verify.err.rfind("zdhost verify: SMITHJ (John & Mary Smith): mismatch, files differ from the backup\n", 0), 0u)
        << verify.err;
    EXPECT_TRUE(Contains(verify.err, c.line)) << verify.err;
    EXPECT_TRUE(Contains(verify.out, "]: 1 of 2 clients match; mismatch: 1 (files differ from the backup: 1)\n")) << verify.out;
    EXPECT_EQ(Changes(backup, Tree(Backup())), std::vector<std::string>{});  // verify only reads
    EXPECT_EQ(Changes(data, Tree(Data())), std::vector<std::string>{});
    // A fresh backup of the client matches again.
    ASSERT_EQ(Zdhost({"backup", "-q", "--to", Backup().string(), "SMITHJ"}).exitCode, 0);
    EXPECT_EQ(Zdhost({"verify", "--against", Backup().string(), "SMITHJ"}).exitCode, 0);
  }
}

TEST_F(ZdhostRestore, WithoutATerminalExistingClientsAreKeptAndTheRestoreFails) {
  // Only KLEIN is changed since the backup, but GREENE is refused as well: it is the presence of
  // client data that counts, not whether it differs.
  std::ofstream(Data() / "KLEIN" / "8KLEINRT.US9", std::ios::app) << "work done since the backup";
  const auto before = Tree(Data());
  const Outcome restore = Zdhost({"restore", "--from", Backup().string(), "KLEIN", "GREENE"});
  EXPECT_EQ(restore.exitCode, 1);
  EXPECT_TRUE(Contains(restore.err, "  -> No (no terminal to ask; --yes-to-all answers Yes To All)\n")) << restore.err;
  EXPECT_TRUE(Contains(restore.err, "zdhost restore: KLEIN (Paul Klein): not completed, client data already exists on "
                                    "destination drive\n"))
      << restore.err;
  EXPECT_TRUE(Contains(restore.err, "--yes-to-all overwrites them\n")) << restore.err;
  EXPECT_TRUE(Contains(restore.out, "]: 0 of 2 clients done; not completed: 2 (client data already exists on "
                                    "destination drive: 2)\n"))
      << restore.out;
  EXPECT_EQ(Changes(before, Tree(Data())), std::vector<std::string>{});
}

TEST_F(ZdhostRestore, AClientTheBackupDoesNotHoldIsAnErrorRowAndTheOthersAreRestored) {
  LoseFromDataLocation({"KLEIN"});
  // NOPE comes first to show that a failed client does not stop the ones after it. KLEIN and klein
  // are one client, which is why the summary counts 2 and not 3.
  const Outcome restore = Zdhost({"restore", "--from", Backup().string(), "--yes-to-all", "NOPE", "KLEIN", "klein"});
  EXPECT_EQ(restore.exitCode, 1);
  // Compares everything from the first error line to the end of the output, so a further error
  // after NOPE's would fail the test. Whatever was printed before that line is ignored.
  EXPECT_EQ(restore.err.substr(restore.err.find("zdhost restore: ")),
            "zdhost restore: NOPE: not completed, not in the backup location\n");
  EXPECT_TRUE(Contains(restore.out, "]: 1 of 2 clients done; not completed: 1 (not in the backup location: 1)\n"))
      << restore.out;
  EXPECT_TRUE(fs::exists(Data() / "KLEIN" / "8KLEINRT.US9"));
  // A malformed ID is refused outright, with this one line as the whole error output, unlike the
  // well-formed but unknown NOPE, which gets a row of its own.
  const Outcome invalid = Zdhost({"restore", "--from", Backup().string(), "A/B"});
  EXPECT_EQ(invalid.exitCode, 1);
  EXPECT_EQ(invalid.err, "zdhost restore: 'A/B' is not a client ID\n");
  const std::string nowhere = (Folder() / "nowhere").string();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"restore", "--from", nowhere}, {"verify", "--against", nowhere}, {"catalogue", nowhere}}) {
    const Outcome refused = Zdhost(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.rfind("zdhost " + args[0] + ": there is no backup location " + nowhere + " [Z:\\", 0), 0u)
        << refused.err;
  }
}

TEST_F(ZdhostRestore, ABackupWithoutItsListFileIsReadFromItsFoldersAndTheListCanBeRebuilt) {
  // The list file goes before the snapshot, so a restore that quietly wrote a new one would show
  // up as a change.
  fs::remove(ListFile());
  const auto stored = Tree(Backup());
  LoseFromDataLocation({"BAKER"});
  const Outcome restore = Zdhost({"restore", "--from", Backup().string(), "--yes-to-all", "BAKER"});
  EXPECT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(Changes(stored, Tree(Backup())), std::vector<std::string>{});  // a restore writes nothing there
  // Without --rebuild a missing list is an error, although the client folders are all there.
  const Outcome none = Zdhost({"catalogue", Backup().string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(Contains(none.err, " holds no catalogue (no list file " + ListFile().string() + "; ")) << none.err;

  const Outcome rebuild = Zdhost({"catalogue", Backup().string(), "--rebuild"});
  ASSERT_EQ(rebuild.exitCode, 0) << rebuild.err;
  // One line more than the 11 of the plain catalogue below, which are a heading and ten clients;
  // the extra one is the count of folders found.
  EXPECT_EQ(Lines(rebuild.out).size(), 12u) << rebuild.out;
  EXPECT_TRUE(Contains(rebuild.out, ": 10 client folders found; the list file lists 10 clients\n")) << rebuild.out;
  const Outcome catalogue = ZdhostAlone({"catalogue", Backup().string()}, {"XDG_DATA_HOME=" + (Folder() / "none").string()});
  ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;  // no profile needed to read a location
  EXPECT_EQ(Lines(catalogue.out).size(), 11u);

  // The location exists and has a subfolder, but its name is not a client ID, so the rebuild must
  // fail without leaving an empty list behind.
  fs::create_directories(Folder() / "empty" / "NOTACLIENT!");
  const Outcome empty = Zdhost({"catalogue", (Folder() / "empty").string(), "--rebuild"});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_TRUE(Contains(empty.err, " holds no client folders; nothing was written\n")) << empty.err;
  EXPECT_FALSE(fs::exists(Folder() / "empty" / "CltBKLst.TV9"));
}

TEST_F(ZdhostRestore, CtrlCStopsTheRunBetweenTwoClientsAndExitsWith130) {
  LoseFromDataLocation({"ACME01", "BAKER", "DELTA-S"});
  // Started directly because the test needs the process id while the run is still going; the
  // profile therefore has to be passed by hand.
  const pid_t zdhost = StartProgram(BinaryFolder() / "zdhost",
                                    {"--profile", m_profile.string(), "restore", "--from", Backup().string(), "--yes-to-all"},
                                    Folder());
  // StartProgram returns -1 on failure, and kill with -1 would signal every process this user may
  // signal, so the test must stop here.
  ASSERT_GT(zdhost, 0);
  // Pressed once the run is under way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls the output file the child is writing. After 60 seconds the wait gives up and the signal
  // is sent anyway, leaving the checks below to fail. A child that has already ended keeps its id
  // until FinishProgram collects it, so the signal cannot hit another process.
  while (!Contains(ReadFile(Folder() / "stdout.txt"), "Client 1 of 10") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(zdhost, SIGINT);
  const Outcome restore = FinishProgram(zdhost, Folder());
  // 130 is 128 plus 2, the number of SIGINT. FinishProgram gives -1 for a process that a signal
  // ended, so this also proves that zdhost handled Ctrl-C and exited by itself.
  EXPECT_EQ(restore.exitCode, 130) << restore.out << restore.err;
  EXPECT_TRUE(Contains(restore.err, "  -> Yes (interrupted)\n")) << restore.err;
  // At least one client must be reported as not reached, which shows that the run stopped early
  // and did not just finish with a different exit code.
  EXPECT_TRUE(Contains(restore.err, ": not reached, the run was interrupted\n")) << restore.err;
}

}  // namespace
}  // namespace zdhost_test
