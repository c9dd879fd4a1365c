// Nothing outside the destination client folders is ever written or removed: not for an ID that
// is no client ID, not through a link found in a backup location.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

// Builds a folder with two files outside the firm, plants links to it where a backup or restore
// will write or remove, and checks afterwards that both files are unchanged. Two tests use no
// link: they hand the run unusable client IDs or no destination, and look for anything new on
// disk. Where a link is planted decides the outcome: some places fail the client, in others the
// link itself is removed or replaced and the run ends as Done.
class WorkerSafetyTest : public WorkerTest {
 protected:
  // The base set-up comes first because it makes the firm the tests work on. The nested SUB file
  // is there to catch a removal or copy that descends through a link.
  void SetUp() override {
    WorkerTest::SetUp();
    m_outside = m_elsewhere.Path() + "/outside";
    fs::create_directories(m_outside + "/SUB");
    std::ofstream(m_outside + "/precious.txt") << "not the firm's";
    std::ofstream(m_outside + "/SUB/deep.txt") << "not the firm's either";
  }
  // What every test checks last: the folder outside the firm is as it was.
  void ExpectOutsideUntouched() const {
    // The whole map is compared, so an added, a missing and a changed file all fail. Only regular
    // files count; an empty folder left behind would not show.
    EXPECT_EQ(Snapshot(m_outside), (Tree{{"precious.txt", "not the firm's"}, {"SUB/deep.txt", "not the firm's either"}}));
  }

  host::test::TempFolder m_elsewhere;
  std::string m_outside;
};

TEST_F(WorkerSafetyTest, AClientIDThatIsNoIDIsRefusedWithCodeFiveBeforeAnyPathIsMade) {
  const std::string drives = Folder() + "/drives";
  for (const char* text : {"..", "A\\B", "CON", "", "LONGER-THAN-10", "A*", "-AB"}) {
    for (const bool backup : {true, false}) {
      // Taken anew before each of the 14 runs (seven IDs, both directions), so a difference
      // belongs to the run that made it.
      const Tree before = Snapshot(drives);
      CCltRef hostile;
      hostile.SetCltID(CTaxCID(text));
      RunOptions options;
      options.backup = backup;
      // The mode must follow the direction, since RunOptions defaults to a backup in both fields.
      options.mode = backup ? MODE_BACKUP : MODE_RESTORE;
      const RunResult run = Run({hostile}, backup ? kData : kBackup, backup ? kBackup : kData, nullptr, "", options);
      EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed}) << "'" << text << "'";
      EXPECT_EQ(Snapshot(drives), before) << "'" << text << "'";
      // The ID in the expected line is read back from CTaxCID, so it matches the form the class
      // holds, not the raw text.
      EXPECT_TRUE(Logged("::zdbrImport", std::string("Process() - not a valid client ID: ") + CTaxCID(text).GetData()));
    }
  }
}

TEST_F(WorkerSafetyTest, ARunWithoutADestinationMakesNothingWhereverTheProcessIs) {
  const RunResult run = Run(DataClients({"KLEIN"}), kData, "", nullptr, "", {});
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});
  // A client folder joined to a missing destination would be a relative path and land in the
  // process's current folder, so that is where to look.
  EXPECT_FALSE(fs::exists(fs::current_path() / "KLEIN"));
  EXPECT_TRUE(Logged("::zdbrImport", "Process() - no source or destination folder for KLEIN"));
}

TEST_F(WorkerSafetyTest, AClientFolderThatIsALinkIsNeverWrittenThrough) {
  fs::create_symlink(m_outside, Linux(std::string(kBackup) + "KLEIN"));
  const RunResult run = Backup({"KLEIN"}, kBackup, "when message \"*\": answer IDOK");
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});
  EXPECT_EQ(run.messages, std::vector<std::string>{"The name of the file cannot be resolved by the system.\r\n"});
  // Asks about the link itself and not its target: the failed client must leave the link in place
  // too.
  EXPECT_TRUE(fs::is_symlink(Linux(std::string(kBackup) + "KLEIN")));
  ExpectOutsideUntouched();
}

TEST_F(WorkerSafetyTest, AnInventoryFolderThatIsALinkIsRemovedAsALinkWhenTheClientIsOverwritten) {
  ASSERT_EQ(Backup({"ACME01"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const std::string inventory = Linux(std::string(kBackup) + "ACME01\\Inventry");
  // The first backup left a real folder here, and a link cannot be created under a name that
  // exists. That backup also catalogued ACME01, which is why the second one asks dialog 5442
  // before overwriting.
  fs::remove_all(inventory);
  fs::create_symlink(m_outside, inventory);
  ASSERT_EQ(Backup({"ACME01"}, kBackup, "when dialog 5442 waits: click 6").codes,
            std::vector<StatusCode>{StatusCode::Done});
  ExpectOutsideUntouched();
  EXPECT_FALSE(fs::is_symlink(inventory));
  EXPECT_EQ(ReadFile(std::string(kBackup) + "ACME01\\Inventry\\RAW\\ITEMS1.INV"),
            ReadFile(std::string(kSecond) + "ACME01\\Inventry\\RAW\\ITEMS1.INV"));
}

TEST_F(WorkerSafetyTest, AnInventorySubfolderThatIsALinkStopsTheClient) {
  // A folder the catalogue does not list, so nothing is removed before the copy.
  fs::create_directories(Linux(std::string(kBackup) + "ACME01\\Inventry"));
  // The link sits one level lower than in the test before and is still there when the copy reaches
  // it, so the client fails instead of the link being removed.
  fs::create_symlink(m_outside, Linux(std::string(kBackup) + "ACME01\\Inventry\\RAW"));
  const RunResult run = Backup({"ACME01"}, kBackup, "when message \"*\": answer IDOK");
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});
  EXPECT_EQ(run.messages, std::vector<std::string>{"The name of the file cannot be resolved by the system.\r\n"});
  ExpectOutsideUntouched();
}

TEST_F(WorkerSafetyTest, ACopyOntoALinkReplacesTheLinkAndLeavesItsTargetAlone) {
  const std::string copy = Linux(std::string(kBackup) + "KLEIN\\8KLEINRT.US9");
  // The link needs an existing parent folder, and no backup has made KLEIN's yet. With no earlier
  // backup there is no overwrite question, so the copy itself meets the link.
  fs::create_directories(fs::path(copy).parent_path());
  fs::create_symlink(m_outside + "/precious.txt", copy);
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_FALSE(fs::is_symlink(copy));
  EXPECT_EQ(ReadFile(std::string(kBackup) + "KLEIN\\8KLEINRT.US9"), ReadFile(std::string(kData) + "KLEIN\\8KLEINRT.US9"));
  ExpectOutsideUntouched();
}

TEST_F(WorkerSafetyTest, ARestoreOverAClientWithLinksRemovesOnlyTheLinks) {
  // The backup has to come before the links are planted. It then holds neither of them, and their
  // absence after the restore shows that they were removed and not brought back.
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  // Links in the data location where the old copy is removed before the restore.
  fs::create_symlink(m_outside + "/precious.txt", Linux(std::string(kData) + "SMITHJ\\4SMITHXX.US9"));
  fs::create_symlink(m_outside, Linux(std::string(kSecond) + "SMITHJ\\Inventry"));
  ASSERT_EQ(Restore(Catalogued(kBackup), kBackup, "when dialog 5442 waits: click 6").codes,
            std::vector<StatusCode>{StatusCode::Done});
  ExpectOutsideUntouched();
  EXPECT_FALSE(Exists(std::string(kData) + "SMITHJ\\4SMITHXX.US9"));
  EXPECT_FALSE(Exists(std::string(kSecond) + "SMITHJ\\Inventry"));
}

}  // namespace
}  // namespace worker_test
