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
