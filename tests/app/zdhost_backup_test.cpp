// zdhost running the module's services as a person runs them from a terminal: `backup` on the
// console and driven by a script file, `catalogue`, `files` and `run`, on copies of the demo firm.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_process.h"

namespace {

namespace fs = std::filesystem;
using zdhost_test::Lines;
using zdhost_test::Outcome;

std::string Slurp(const fs::path& path) { return zdhost_test::ReadFile(path); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = Slurp(entry.path());
  return files;
}

class ZdhostBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::path(::testing::TempDir()) / ("zdhost-backup-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_profile = m_folder / "profile";
    fs::copy(HOST_DEMO_FIRM, m_profile, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // zdhost on the test's profile, with its standard input from /dev/null (no terminal).
  Outcome Zdhost(std::vector<std::string> args) {
    args.insert(args.begin(), {"--profile", m_profile.string()});
    return zdhost_test::RunProgram(zdhost_test::BinaryFolder() / "zdhost", args, m_folder);
  }

  fs::path Script(const std::string& text) {
    const fs::path path = m_folder / "run.zds";
    std::ofstream(path) << text;
    return path;
  }
  fs::path DriveE() const { return m_profile / "drives" / "E"; }

  fs::path m_folder;
  fs::path m_profile;
};

TEST_F(ZdhostBackup, EveryClientGoesToALinuxFolderWhoseCatalogueThenListsThem) {
  const fs::path location = m_folder / "backups" / "firm";
  const Outcome backup = Zdhost({"backup", "--to", location.string()});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  EXPECT_TRUE(Contains(backup.out, "== Backup Status ==\n"));
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Done\n"));
  EXPECT_TRUE(Contains(backup.out, "[##############################] 10/10\n"));
  EXPECT_TRUE(Contains(backup.out, "== Backup Status closed (OK) ==\n"));

  const auto stored = Tree(location);
  const Outcome catalogue = Zdhost({"catalogue", location.string()});
  ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;
  const std::vector<std::string> lines = Lines(catalogue.out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].substr(0, 14), "ID          Na");
  EXPECT_EQ(lines[1], "ACME01      Acme Manufacturing Inc                    1120          06/30/2019");
  EXPECT_EQ(lines[9].substr(0, 8), "PAYROL1 ");
  EXPECT_EQ(Tree(location), stored);  // the catalogue is only read
}

TEST_F(ZdhostBackup, AClientThatWasNotBackedUpFailsTheRunWhileTheOthersAreCopied) {
  // A client open in the depreciation application is refused with its own code; the run goes on.
  ASSERT_EQ(Zdhost({"depreciation", "open", "SMITHJ"}).exitCode, 0);
  const fs::path location = m_folder / "backups" / "firm";
  const Outcome backup = Zdhost({"backup", "--to", location.string(), "SMITHJ", "ACME01"});
  EXPECT_EQ(backup.exitCode, 1);
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Not Completed, depreciation data in use by another application\n"))
      << backup.out;
  EXPECT_TRUE(Contains(backup.out, "  ACME01 | Acme Manufacturing Inc | Done\n")) << backup.out;
  EXPECT_TRUE(Contains(backup.err, "zdhost backup: 1 client was not backed up to ")) << backup.err;
  EXPECT_TRUE(fs::exists(location / "ACME01"));
  EXPECT_FALSE(fs::exists(location / "SMITHJ"));
}

TEST_F(ZdhostBackup, ClientsTheDataLocationDoesNotHoldAreRefusedBeforeAnythingRuns) {
  struct Case {
    std::string id;
    std::string error;
  };
  for (const Case& c : {Case{"NOPE", "zdhost backup: no client NOPE in the current data location\n"},
                        Case{"A/B", "zdhost backup: 'A/B' is not a client ID\n"}}) {
    const Outcome backup = Zdhost({"backup", "--to", "E:\\BK", "SMITHJ", c.id});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_EQ(backup.err, c.error);
    EXPECT_FALSE(fs::exists(DriveE() / "BK"));
  }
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
  const std::string drives = Slurp(m_profile / "drives.ini");
  const std::string withC = drives.substr(0, drives.find("folder=drives/C")) + "folder=%s" +
                            drives.substr(drives.find("folder=drives/C") + 15);
  auto driveC = [&withC](const std::string& folder) {
    std::string text = withC;
    return text.replace(text.find("%s"), 2, folder);
  };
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
    const std::string original = Slurp(m_profile / c.file);
    std::ofstream(m_profile / c.file) << c.content;
    for (const std::vector<std::string>& command : {std::vector<std::string>{"clients"},
                                                    std::vector<std::string>{"backup", "--to", "E:\\BK"}}) {
      const Outcome outcome = Zdhost(command);
      EXPECT_EQ(outcome.exitCode, 1) << c.what << ", " << command[0] << ": " << outcome.out;
      EXPECT_TRUE(Contains(outcome.err, "zdhost " + command[0] + ": ")) << c.what << ": " << outcome.err;
      EXPECT_TRUE(Contains(outcome.err, c.error)) << c.what << ": " << outcome.err;
      EXPECT_EQ(outcome.err.find_first_of("\x07\x1b"), std::string::npos) << c.what;
      EXPECT_EQ(Lines(outcome.out).size(), 0u) << c.what << ", " << command[0] << ": " << outcome.out;
    }
    EXPECT_FALSE(fs::exists(DriveE() / "BK")) << c.what;
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "x.log")) << c.what;
    std::ofstream(m_profile / c.file) << original;
  }
}

// A client archive whose directory claims 4 GiB for a file is a damaged archive: that client fails
// as any failed client does, and nothing is set aside for what the archive claims.
TEST_F(ZdhostBackup, AnArchiveThatLiesAboutItsSizesFailsItsClient) {
  const fs::path archive = m_profile / "drives" / "C" / "ZANDREL" / "DATA" / "SMITHJ" / "0SMITHJ.ZIP";
  std::string bytes = Slurp(archive);
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  for (const std::size_t at : {std::size_t{22}, central + 24}) bytes.replace(at, 4, "\xF0\xFF\xFF\xFF");
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  const fs::path location = m_folder / "backups" / "firm";
  const Outcome backup = Zdhost({"backup", "--to", location.string(), "KLEIN", "SMITHJ"});
  EXPECT_EQ(backup.exitCode, 1) << backup.err;
  EXPECT_TRUE(Contains(backup.out, "  KLEIN | Paul Klein | Done\n")) << backup.out;
  EXPECT_TRUE(Contains(backup.out, "  SMITHJ | John & Mary Smith | Not Completed, error occurred during process\n"))
      << backup.out;
  EXPECT_TRUE(Contains(backup.err, "zdhost backup: 1 client was not backed up to ")) << backup.err;
}

TEST_F(ZdhostBackup, AScriptFileDrivesTheRunAndAnAbortFailsIt) {
  const fs::path script = Script(
      "# Abort after the first client, and mean it.\n"
      "once when dialog 5444 pumps: click 2\n"
      "when message \"Are you sure you want to ABORT*\": answer IDYES\n");
  const Outcome backup = Zdhost({"backup", "--to", "E:\\BK", "--script", script.string(), "KLEIN", "GREENE"});
  EXPECT_EQ(backup.exitCode, 1);
  EXPECT_EQ(backup.err, "zdhost backup: the backup to E:\\BK\\ did not finish\n");
  EXPECT_TRUE(Contains(backup.out, "message \"Are you sure you want to ABORT the backup process?\" 0x24 -> IDYES\n"));
  const Outcome catalogue = Zdhost({"catalogue", "E:\\BK"});
  ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;
  EXPECT_EQ(Lines(catalogue.out).size(), 2u);
  EXPECT_FALSE(fs::exists(DriveE() / "BK" / "GREENE"));
}

TEST_F(ZdhostBackup, FilesListsAClientsFilesWithoutItsInventory) {
  const Outcome files = Zdhost({"files", "ACME01"});
  ASSERT_EQ(files.exitCode, 0) << files.err;
  const std::vector<std::string> lines = Lines(files.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "C:\\ZANDREL\\DATA\\ACME01\\1ACME0NG.US9");
  for (const std::string& line : lines) EXPECT_FALSE(Contains(line, "Inventry")) << line;
  const Outcome unknown = Zdhost({"files", "NOPE"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "zdhost files: no client NOPE in the current data location\n");
}

TEST_F(ZdhostBackup, AFolderWithoutACatalogueIsAClearError) {
  fs::create_directories(DriveE() / "EMPTY");
  const Outcome catalogue = Zdhost({"catalogue", "E:\\EMPTY"});
  EXPECT_EQ(catalogue.exitCode, 1);
  EXPECT_EQ(catalogue.err, "zdhost catalogue: E:\\EMPTY\\ holds no catalogue (E:\\EMPTY\\CltBKLst.TV9)\n");
  EXPECT_TRUE(fs::is_empty(DriveE() / "EMPTY"));
}

TEST_F(ZdhostBackup, RunTakesOnlyADialogServiceAndAScriptThatParses) {
  const Outcome unknown = Zdhost({"run", "GetListOfClientFiles", "--script", Script("").string()});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "zdhost run: GetListOfClientFiles is not a dialog service zdhost can run\n");
  const Outcome broken = Zdhost({"run", "RunBackupClientsDialog", "--script", Script("when dialog 5441 waits: jump 1\n").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Contains(broken.err, "run.zds, line 1: ")) << broken.err;
}

}  // namespace
