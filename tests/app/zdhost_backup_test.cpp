// zdhost backing up as a person runs it, on copies of the demo firm: every client to a Linux folder,
// a run where a client is locked and one has lost its data, a run a script aborts, refused
// clients; the rows, the summary and the exit code of each outcome; and `files` and `run`.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "worker_fixture.h"
#include "zdhost_firm.h"

namespace zdhost_test {
namespace {

// Runs zdhost's command line on a fresh copy of the demo firm and checks exit code, standard
// output, standard error and the files left behind. Tests commonly damage or lock something in the
// profile first, run one or more commands, and then compare the printed rows and error lines with
// what is on disk. Several refusals also check that the destination was never created, so a
// command that fails late, after starting to copy, does not pass. Files, catalogue, clients and
// run are exercised beside backup where they share its paths, profile or scripts.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// GoogleTest builds a new fixture for each test, and with it a new profile, so a test may spoil
// its data without putting it back.
class ZdhostBackup : public ZdhostFirm {
 protected:
  // Always writes run.zds, the name a parse error quotes, and replaces the script of an earlier
  // call in the same test.
  fs::path Script(const std::string& text) {
    const fs::path path = Folder() / "run.zds";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ZdhostBackup, EveryClientGoesToALinuxFolderAndTheSummarySaysSo) {
  const fs::path location = Folder() / "backups" / "firm";
  const Outcome backup = Zdhost({"backup", "--to", location.string()});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  EXPECT_EQ(backup.err, "");
  const std::vector<std::string> lines = Lines(backup.out);
  ASSERT_FALSE(lines.empty());
  // Paths are shown as the Linux paths they are, the DOS path after them.
  EXPECT_EQ(lines.front().rfind("Backing up 10 clients to " + location.string() + " [Z:\\", 0), 0u) << lines.front();
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Done\n"));
  EXPECT_TRUE(Contains(backup.out, "[##############################] 10/10\n"));
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // DOS path is pinned only as far as its Z: drive.
  EXPECT_EQ(lines.back().rfind("Backup to " + location.string() + " [Z:\\", 0), 0u) << lines.back();
  // Skips the rest of the DOS path by cutting at its closing bracket. If the bracket were absent,
  // find would give npos and substr would throw.
  EXPECT_EQ(lines.back().substr(lines.back().find("]: ")), "]: 10 of 10 clients done");

  // Only the summary and the errors with -q, and the global options after the subcommand too.
  const Outcome quiet = ZdhostAlone({"backup", "--to", location.string(), "KLEIN", "-q", "--profile", m_profile.string()});
  // ZdhostAlone is needed here, because Zdhost would put a --profile of its own before the
  // subcommand and the trailing one would not be tested.
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(Lines(quiet.out).size(), 1u) << quiet.out;
  EXPECT_TRUE(Contains(quiet.out, ": 1 of 1 clients done\n")) << quiet.out;
}

TEST_F(ZdhostBackup, ALockedClientAndOneWhoseDataIsGoneAreNamedWithTheirReasons) {
  // Moved rather than deleted, and within the test's own folder, so the rename stays on one file
  // system.
  fs::rename(Data() / "GREENE", Folder() / "GREENE");  // the host still lists it
  // The lock has to be a named variable: a temporary would be gone at the end of the statement,
  // before the backup starts.
  const worker_test::LockHolder lock(m_profile.string(), "KLEIN");
  const fs::path location = Folder() / "bk";
  const Outcome backup = Zdhost({"backup", "--to", location.string(), "KLEIN", "GREENE", "SMITHJ", "KLEIN"});
  EXPECT_EQ(backup.exitCode, 1);
  // A client named twice is backed up once; the one without data gets no row from the service.
  EXPECT_EQ(Count(backup.out, "  KLEIN | "), 1u) << backup.out;
  EXPECT_TRUE(Contains(backup.out, "  KLEIN | Paul Klein | Not Completed, client data locked by another user\n")) << backup.out;
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Done\n")) << backup.out;
  EXPECT_FALSE(Contains(backup.out, "  GREENE |")) << backup.out;
  // Standard error is compared whole, which also fixes the order of the two lines and rules out
  // any other. The summary then counts 3 clients for the 4 names given, KLEIN being named twice: 1
  // done and 2 not completed.
  EXPECT_EQ(backup.err,
            "zdhost backup: KLEIN (Paul Klein): not completed, client data locked by another user\n"
            "zdhost backup: GREENE (Greene Family Trust): not completed, client data does not exist in the current data "
            "location\n");
  EXPECT_TRUE(Contains(backup.out, "]: 1 of 3 clients done; not completed: 2 (client data locked by another user: 1, "
                                   "client data does not exist in the current data location: 1)\n"))
      << backup.out;
  EXPECT_TRUE(fs::exists(location / "SMITHJ"));
  EXPECT_FALSE(fs::exists(location / "KLEIN"));
}

// The first rule fires once, while the status dialog pumps, and clicks Abort; the second answers
// the question that follows. KLEIN is already finished by then and stays done, while GREENE is
// reported as not reached, which is a different outcome from not completed and still makes the
// exit code 1.
TEST_F(ZdhostBackup, AScriptThatAbortsLeavesTheLaterClientsNotReached) {
  const fs::path script = Script(
      "# Abort after the first client, and mean it.\n"
      "once when dialog 5444 pumps: click 2\n"
      "when message \"Are you sure you want to ABORT*\": answer IDYES\n");
  const Outcome backup = Zdhost({"backup", "--to", "E:\\BK", "--script", script.string(), "KLEIN", "GREENE"});
  EXPECT_EQ(backup.exitCode, 1);
  // 0x24 is the message box style, MB_YESNO (0x04) with MB_ICONQUESTION (0x20).
  EXPECT_TRUE(Contains(backup.out, "message \"Are you sure you want to ABORT the backup process?\" 0x24 -> IDYES\n"));
  // The rows are printed in the script mode as well.
  EXPECT_TRUE(Contains(backup.out, "  KLEIN | Paul Klein | Done\n")) << backup.out;
  EXPECT_TRUE(Contains(backup.out, "Backup to " + DriveE().string() + "/BK [E:\\BK\\]: 1 of 2 clients done; not reached: 1\n"))
      << backup.out;
  EXPECT_TRUE(Contains(backup.err, "zdhost backup: GREENE (Greene Family Trust): not reached, the run was aborted\n"))
      << backup.err;
  const Outcome catalogue = Zdhost({"catalogue", "E:\\BK"});
  ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;
  EXPECT_EQ(Lines(catalogue.out).size(), 2u);
  EXPECT_FALSE(fs::exists(DriveE() / "BK" / "GREENE"));
}

// Exit code 2 stands for a command line that cannot be understood, such as a missing --to or an
// unknown option; 1 stands for one that is understood but refused. In the first two cases SMITHJ
// is a good client, yet one bad name beside it must stop the whole run.
TEST_F(ZdhostBackup, BadInputIsRefusedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string error;  // the start of standard error
  };
  const Case cases[] = {
      {{"backup", "--to", "E:\\BK", "SMITHJ", "NOPE"}, 1, "zdhost backup: no client NOPE in the current data location\n"},
      {{"backup", "--to", "E:\\BK", "SMITHJ", "A/B"}, 1, "zdhost backup: 'A/B' is not a client ID\n"},
      {{"backup", "SMITHJ"}, 2, "zdhost: --to is required\n"},
      {{"backup", "--to", "E:\\BK", "--frobnicate"}, 2, "zdhost: The following argument was not expected: --frobnicate\n"},
      {{"bakup", "--to", "E:\\BK"}, 2, "zdhost: The following argument"},
      {{"backup", "--to", "Q:\\BK", "SMITHJ"}, 1, "zdhost backup: Q:\\BK is on no drive of the profile\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Zdhost(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.args.back();
    // Only the start of standard error is compared, so a case may leave out the part of the
    // message it does not care about, as the misspelt command does.
    EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
    EXPECT_FALSE(fs::exists(DriveE() / "BK"));
  }
  // The location exists here but is a regular file, which must be told apart from a folder that is
  // still to be created.
  std::ofstream(Folder() / "afile") << "not a folder";
  const Outcome file = Zdhost({"backup", "--to", (Folder() / "afile").string(), "KLEIN"});
  EXPECT_EQ(file.exitCode, 1);
  EXPECT_TRUE(Contains(file.err, " is a file, not a folder\n")) << file.err;
}

// A profile whose data is not where it says gives no listing from the host's cached state and no
// empty run that reports success; what it quotes from the profile never reaches the terminal raw.
TEST_F(ZdhostBackup, AProfileWhoseDataIsNotThereFailsClientsAndBackup) {
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::string error;  // a part of both commands' error line
  };
  const std::string drives = ReadFile(m_profile / "drives.ini");
  // Cuts out "folder=drives/C", which is 15 characters long, and puts "folder=%s" in its place;
  // the other drives keep their lines.
  const std::string withC = drives.substr(0, drives.find("folder=drives/C")) + "folder=%s" +
                            drives.substr(drives.find("folder=drives/C") + 15);
  // Works on a copy of withC, so the placeholder is still there for the next call.
  auto driveC = [&withC](const std::string& folder) {
    std::string text = withC;
    return text.replace(text.find("%s"), 2, folder);
  };
  // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, the id of the main data location,
  // and the mistake would go unnoticed; so the value must be refused as too large.
  const Case cases[] = {
      {"a drive folder that is missing", "drives.ini", driveC("drives/gone"),
       "drives.ini: C: maps to the folder " + (m_profile / "drives" / "gone").string() + ", which is not there"},
      {"C: mapped to /", "drives.ini", driveC("/"), "the data location 1 (Main data) is not there: C:\\ZANDREL\\DATA\\ (/ZANDREL/DATA)"},
      {"C: mapped to ..", "drives.ini", driveC(".."), "the data location 1 (Main data) is not there: C:\\ZANDREL\\DATA\\"},
      {"a data path outside the profile", "locations.ini", "[1]\nname=Main data\ndata=Z:\\nowhere\\\n",
       "the data location 1 (Main data) is not there: Z:\\nowhere\\ (/nowhere)"},
      {"a location id that does not fit", "zandrel.ini", "[firm]\ndataLocation=4294967297\n",
       "dataLocation = '4294967297' is larger than 4294967295"},
      {"a section name with control bytes", "locations.ini", "[\x1b[2J\x07x]\ndata=C:\\X\\\n",
       "[\\x1B[2J\\x07x] is not a data location id"},
      {"a log file outside the profile", "zandrel.ini", "[application]\ndebugLog=true\nlogFile=../../x.log\n",
       "logFile = '../../x.log' must name a file of its own inside the profile folder"},
  };
  for (const Case& c : cases) {
    // Each case replaces a whole file of the profile, so the original is kept to be written back
    // after both commands have run.
    const std::string original = ReadFile(m_profile / c.file);
    std::ofstream(m_profile / c.file) << c.content;
    for (const std::vector<std::string>& command : {std::vector<std::string>{"clients"},
                                                    std::vector<std::string>{"backup", "--to", "E:\\BK"}}) {
      const Outcome outcome = Zdhost(command);
      EXPECT_EQ(outcome.exitCode, 1) << c.what << ", " << command[0] << ": " << outcome.out;
      EXPECT_TRUE(Contains(outcome.err, "zdhost " + command[0] + ": ")) << c.what << ": " << outcome.err;
      EXPECT_TRUE(Contains(outcome.err, c.error)) << c.what << ": " << outcome.err;
      // The bell and escape bytes from the section name may appear only in their \x07 and \x1B
      // spelling, never as raw bytes.
      EXPECT_EQ(outcome.err.find_first_of("\x07\x1b"), std::string::npos) << c.what;
      EXPECT_EQ(Lines(outcome.out).size(), 0u) << c.what << ", " << command[0] << ": " << outcome.out;
    }
    EXPECT_FALSE(fs::exists(DriveE() / "BK")) << c.what;
    // From the profile folder, ../../x.log leads to the parent of the test's folder, so this looks
    // for a log file written there.
    EXPECT_FALSE(fs::exists(Folder().parent_path() / "x.log")) << c.what;
    // The checks in this loop are EXPECTs, which do not leave the test, so this line is reached
    // after a failure too and the next case starts from an intact profile.
    std::ofstream(m_profile / c.file) << original;
  }
}

// A client archive whose directory claims 4 GiB for a file is a damaged archive: that client fails
// as any failed client does, and nothing is set aside for what the archive claims.
TEST_F(ZdhostBackup, AnArchiveThatLiesAboutItsSizesFailsItsClient) {
  const fs::path archive = Data() / "SMITHJ" / "0SMITHJ.ZIP";
  std::string bytes = ReadFile(archive);
  // PK\x01\x02 marks an entry of the ZIP central directory. Without one the offset below would be
  // computed from npos, hence the assertion.
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // A ZIP file states the uncompressed size twice: 22 bytes into the local header, here at the
  // start of the file, and 24 bytes into the central entry. Both are set to the same claim,
  // little-endian 0xFFFFFFF0, which is 4294967280 or 16 bytes short of 4 GiB. Four bytes replace
  // four, so no other offset in the archive moves.
  for (const std::size_t at : {std::size_t{22}, central + 24}) bytes.replace(at, 4, "\xF0\xFF\xFF\xFF");
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  const fs::path location = Folder() / "backups" / "firm";
  // KLEIN goes along to show that one damaged archive does not stop the other clients.
  const Outcome backup = Zdhost({"backup", "--to", location.string(), "KLEIN", "SMITHJ"});
  EXPECT_EQ(backup.exitCode, 1) << backup.err;
  EXPECT_TRUE(Contains(backup.out, "  KLEIN | Paul Klein | Done\n")) << backup.out;
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Not Completed, error occurred during process\n"))
      << backup.out;
  EXPECT_TRUE(Contains(backup.err, "zdhost backup: SMITHJ (John & Mary Smith): not completed, error occurred during "
                                   "process\n"))
      << backup.err;
  // The system's text of the failure comes after the file it is about.
  EXPECT_TRUE(Contains(backup.err, "While copying " + archive.string() + " to " + (location / "SMITHJ" / "0SMITHJ.ZIP").string() +
                                       ":\n[Zandrel] "))
      << backup.err;
}

// A client's name comes from its general record: in an error line its control bytes are escaped.
TEST_F(ZdhostBackup, ANameFromAGeneralRecordReachesTheTerminalEscaped) {
  const fs::path general = Data() / "SMITHJ" / "4SMITHNG.US9";
  std::string record = ReadFile(general);
  // Overwrites the 40 bytes from offset 10. The new name takes 10 of them (Smith is 5, the escape
  // 1, [2J 3, the bell 1) and 30 zero bytes fill the rest, so the record keeps its length and
  // later fields their places.
  record.replace(10, 40, std::string("Smith\x1b[2J\x07") + std::string(40 - 10, '\0'));
  std::ofstream(general, std::ios::binary | std::ios::trunc) << record;
  // With the cached list left in place, the host could go on showing the old name.
  fs::remove(m_profile / "state" / "location-1" / "clients.lst");  // the host lists its clients anew
  // The lock is there only to make the client fail, since that is what brings its name into an
  // error line.
  const worker_test::LockHolder lock(m_profile.string(), "SMITHJ");
  const Outcome backup = Zdhost({"backup", "--to", (Folder() / "bk").string(), "SMITHJ"});
  EXPECT_EQ(backup.exitCode, 1);
  EXPECT_TRUE(Contains(backup.err, "zdhost backup: SMITHJ (Smith\\x1B[2J\\x07): not completed, client data locked"))
      << backup.err;
  EXPECT_EQ(backup.err.find_first_of("\x07\x1b"), std::string::npos) << backup.err;
}

TEST_F(ZdhostBackup, FilesListsAClientsFilesAsLinuxPathsOrTheModulesOwn) {
  const Outcome files = Zdhost({"files", "ACME01"});
  ASSERT_EQ(files.exitCode, 0) << files.err;
  const std::vector<std::string> lines = Lines(files.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), (Data() / "ACME01" / "1ACME0NG.US9").string());
  for (const std::string& line : lines) EXPECT_FALSE(Contains(line, "Inventry")) << line;
  const Outcome dos = Zdhost({"files", "ACME01", "--dos"});
  ASSERT_EQ(dos.exitCode, 0) << dos.err;
  EXPECT_EQ(Lines(dos.out).front(), "C:\\ZANDREL\\DATA\\ACME01\\1ACME0NG.US9");
  // With --dos the same files are listed, one for one; only the form changes, from the Linux path
  // under drives/C to C:\ZANDREL\DATA.
  EXPECT_EQ(Lines(dos.out).size(), lines.size());
  const Outcome unknown = Zdhost({"files", "NOPE"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "zdhost files: no client NOPE in the current data location\n");
}

TEST_F(ZdhostBackup, RunTakesOnlyADialogServiceAndAScriptThatParses) {
  // A script is supplied, though an empty one, so that the refusal can only concern the service.
  // The next call of Script overwrites it, after this run has ended.
  const Outcome unknown = Zdhost({"run", "GetListOfClientFiles", "--script", Script("").string()});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "zdhost run: GetListOfClientFiles is not a dialog service zdhost can run\n");
  const Outcome broken = Zdhost({"run", "RunBackupClientsDialog", "--script", Script("when dialog 5441 waits: jump 1\n").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Contains(broken.err, "run.zds, line 1: ")) << broken.err;
}


// Each case pairs a user interface with something it lacks or cannot do: no display for the GUI,
// no file for the script mode, a script given to the console, and dialogs the console cannot show.
// The last case names no interface at all, and its message shows that the console is then the one
// used.
TEST_F(ZdhostBackup, AUserInterfaceThatCannotShowTheRunIsRefusedBeforeAnythingIsCopied) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string script = Script("when dialog 5444 waits: click 2\n").string();
  const Case cases[] = {
      {{"--ui", "gui", "backup", "--to", "E:\\UI"}, "zdhost backup: the GUI cannot start: there is no display"},
      {{"--ui", "script", "backup", "--to", "E:\\UI"}, "zdhost backup: --ui script needs the script file"},
      {{"--ui", "console", "backup", "--to", "E:\\UI", "--script", script}, "zdhost backup: --script goes with --ui script"},
      {{"run", "RunBackupClientsDialog"}, "zdhost run: the console cannot show the dialogs of RunBackupClientsDialog"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Zdhost(c.args);
    EXPECT_EQ(outcome.exitCode, 1) << c.message;
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    // Checked after each case, since a run that began copying before it noticed the problem would
    // have created this folder.
    EXPECT_FALSE(fs::exists(DriveE() / "UI")) << c.message;
  }
}

}  // namespace
}  // namespace zdhost_test
