// A client folder keeps its old complete copy until the new one is complete: a copy in which a
// file failed never replaces it, in either direction; what an overwrite leaves is what clearing
// the old copy and copying into it leave; a client without return files, or one read through a
// link of a backup location, is refused before anything is written; the client's lock goes on
// every road.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <afx/file.h>
#include <win32/drives.h>
#include <win32/files.h>
#include <win32/handles.h>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "engine/CltStaging.h"
#include "host/clients/locks.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "status/CltBRStatus.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kYesToAll = "when dialog 5442 waits: click 1015";
constexpr const char* kAnyMessageOk = "when message \"*\": answer IDOK";

// Holds a file open without sharing it, as another program that has it open would.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& dosPath)
      : m_handle(CreateFileA(dosPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(m_handle, INVALID_HANDLE_VALUE) << dosPath;
  }
  ~HeldOpen() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  HANDLE m_handle;
};

bool LockFileExists(const std::string& id) {
  return fs::exists(host::StatePaths::Current().Locks() + "/" + id + ".lck");
}

// Every file below a folder with its size and a hash of its bytes: what a failed check prints.
std::map<std::string, std::string> Digest(const std::string& linuxFolder) {
  std::map<std::string, std::string> digest;
  for (const auto& [path, bytes] : Snapshot(linuxFolder))
    digest[path] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
  return digest;
}

class WorkerStagingTest : public WorkerTest {
 protected:
  std::string Drives() const { return Folder() + "/drives"; }
  static std::vector<std::string> CataloguedIds(const std::string& folder) {
    std::vector<std::string> ids;
    for (const CCltRef& client : Catalogued(folder)) ids.push_back(client.GetCltID().GetString().str());
    return ids;
  }
};

TEST_F(WorkerStagingTest, ACopyInWhichAFileFailsNeverReplacesTheCompleteOneInEitherDirection) {
  ASSERT_EQ(Backup({"KLEIN", "SMITHJ"}, kBackup).codes, std::vector<StatusCode>(2, StatusCode::Done));
  // Both copies differ from now on: the new copy would bring something the old one lacks.
  WriteFile(std::string(kData) + "KLEIN\\8KLEINRT.US9", "changed since the backup");
  WriteFile(std::string(kBackup) + "SMITHJ\\4SMITHRT.US9", "changed in the backup");
  const auto backup = Digest(Linux(kBackup));
  const auto data = Digest(Linux(std::string(kData) + "SMITHJ"));
  const auto second = Digest(Linux(std::string(kSecond) + "SMITHJ"));
  {
    HeldOpen held(std::string(kData) + "KLEIN\\8KLEINWK.US9");
    const RunResult run = Backup({"KLEIN"}, kBackup, std::string(kYesToAll) + "\n" + kAnyMessageOk);
    EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});
  }
  EXPECT_EQ(Digest(Linux(kBackup)), backup) << "the old copy, its catalogue entry and nothing half written";
  EXPECT_FALSE(LockFileExists("KLEIN"));
  {
    HeldOpen held(std::string(kBackup) + "SMITHJ\\4SMITHWK.US9");
    const RunResult run = Restore(Catalogued(kBackup), kBackup, std::string(kYesToAll) + "\n" + kAnyMessageOk);
    EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::Failed}));  // KLEIN, then SMITHJ
  }
  EXPECT_EQ(Digest(Linux(std::string(kData) + "SMITHJ")), data);
  EXPECT_EQ(Digest(Linux(std::string(kSecond) + "SMITHJ")), second);
  EXPECT_FALSE(LockFileExists("SMITHJ"));
  for (const char* root : {kData, kSecond})
    for (const fs::directory_entry& entry : fs::directory_iterator(Linux(root)))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(WorkerStagingTest, AFileMadeReadOnlyInTheOldCopyIsReplacedAndKeptAsItWasUntilTheCommit) {
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const std::string file = Linux(std::string(kData) + "SMITHJ") + "/4SMITHRT.US9";
  const auto permissions = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  WriteFile(std::string(kData) + "SMITHJ\\4SMITHRT.US9", "changed since the backup");
  fs::permissions(file, permissions);
  CCltRef ref;
  ref.SetCltID(CTaxCID("SMITHJ"));
  {
    // A failed restore leaves the old copy as it was, read-only file and all.
    HeldOpen held(std::string(kBackup) + "SMITHJ\\4SMITHWK.US9");
    EXPECT_EQ(Restore({ref}, kBackup, std::string(kYesToAll) + "\n" + kAnyMessageOk).codes,
              std::vector<StatusCode>{StatusCode::Failed});
  }
  EXPECT_EQ(ReadFile(std::string(kData) + "SMITHJ\\4SMITHRT.US9"), "changed since the backup");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, permissions);
  // Without the held file the restore replaces it, writable as every copied file.
  EXPECT_EQ(Restore({ref}, kBackup, kYesToAll).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(ReadFile(std::string(kData) + "SMITHJ\\4SMITHRT.US9"), ReadFile(std::string(kBackup) + "SMITHJ\\4SMITHRT.US9"));
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(WorkerStagingTest, AnOverwriteLeavesWhatClearingTheOldCopyAndCopyingLeave) {
  ASSERT_EQ(Backup({"ACME01"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const Tree fresh = Snapshot(Linux(std::string(kBackup) + "ACME01"));  // compared by digest below
  const std::string copy = std::string(kBackup) + "ACME01\\";
  WriteFile(copy + "user.txt", "a file of the user's");          // not the client's: stays
  WriteFile(copy + "1ACME0XX.ZZ9", "an old state's file");        // the client's pattern: goes
  WriteFile(copy + "Inventry\\GONE\\OLD.INV", "an old inventory");  // an inventory subfolder: goes
  WriteFile(copy + "Inventry\\NOTE.TXT", "beside the inventory");  // not in a subfolder: stays
  ASSERT_EQ(Backup({"ACME01"}, kBackup, kYesToAll).codes, std::vector<StatusCode>{StatusCode::Done});
  Tree expected = fresh;
  // The general file carries the new backup time the run stamped on the client.
  expected["1ACME0NG.US9"] = ReadFile(std::string(kData) + "ACME01\\1ACME0NG.US9");
  expected["user.txt"] = "a file of the user's";
  expected["Inventry/NOTE.TXT"] = "beside the inventory";
  std::map<std::string, std::string> digest;
  for (const auto& [path, bytes] : expected)
    digest[path] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
  EXPECT_EQ(Digest(Linux(copy)), digest);
  std::vector<std::string> location;
  for (const fs::directory_entry& entry : fs::directory_iterator(Linux(kBackup)))
    location.push_back(entry.path().filename().string());
  std::sort(location.begin(), location.end());
  EXPECT_EQ(location, (std::vector<std::string>{"ACME01", "CltBKLst.TV9"}));
}

TEST_F(WorkerStagingTest, AClientWithoutReturnFilesIsCodeNineAndNothingOfItIsWritten) {
  // Backup: the data folder moved away, the depreciation files still there.
  const std::deque<CCltRef> smith = DataClients({"SMITHJ"});
  fs::rename(Linux(std::string(kData) + "SMITHJ"), Linux("C:\\ZANDREL\\MOVED"));
  EXPECT_EQ(Run(smith, kData, kBackup, nullptr, "", {}).codes, std::vector<StatusCode>{StatusCode::SourceMissing});
  CArchCltList catalogue(kBackup, FALSE, FALSE, TRUE);
  EXPECT_EQ(Run(smith, kData, kBackup, &catalogue, "", {}).codes, std::vector<StatusCode>{StatusCode::SourceMissing});
  EXPECT_TRUE(fs::is_empty(Linux(kBackup)));
  // Restore: a copy that holds only depreciation files.
  fs::create_directories(Linux("E:\\DONLY") + "/SMITHJ");
  for (const fs::directory_entry& file : fs::directory_iterator(Linux(std::string(kSecond) + "SMITHJ")))
    if (file.is_regular_file()) fs::copy_file(file.path(), Linux("E:\\DONLY\\SMITHJ") + "/" + file.path().filename().string(),
                                              fs::copy_options::none);
  const auto data = Digest(Linux(kData));
  const auto second = Digest(Linux(kSecond));
  CCltRef ref;
  ref.SetCltID(CTaxCID("SMITHJ"));
  EXPECT_EQ(Restore({ref}, "E:\\DONLY\\").codes, std::vector<StatusCode>{StatusCode::SourceMissing});
  EXPECT_EQ(Digest(Linux(kData)), data);
  EXPECT_EQ(Digest(Linux(kSecond)), second);
}

TEST_F(WorkerStagingTest, ARestoreNeverReadsThroughALinkInTheBackupLocation) {
  ASSERT_EQ(Backup({"ACME01"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const std::string outside = Folder() + "/outside";
  fs::create_directories(outside + "/RAW");
  std::ofstream(outside + "/secret.txt") << "not the firm's";
  std::ofstream(outside + "/RAW/ITEMS1.INV") << "not the firm's either";
  const std::string copy = Linux(std::string(kBackup) + "ACME01");
  struct Case {
    const char* what;
    std::string link;    // below the client's copy
    std::string target;
    std::string shown;   // the DOS path the message names
  };
  const Case cases[] = {
      {"a listed file", "1ACME0RT.US9", outside + "/secret.txt", "E:\\BACKUP\\ACME01\\1ACME0RT.US9"},
      {"an inventory folder", "Inventry/RAW", outside + "/RAW", "E:\\BACKUP\\ACME01\\Inventry\\RAW"},
      {"the client's copy itself", "", outside, "E:\\BACKUP\\ACME01\\"},
  };
  const auto data = Digest(Linux(kData));
  const auto second = Digest(Linux(kSecond));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path link = c.link.empty() ? fs::path(copy) : fs::path(copy) / c.link;
    const fs::path kept = link.string() + ".kept";
    fs::rename(link, kept);
    fs::create_symlink(c.target, link);
    const RunResult run = Restore(DataClients({"ACME01"}), kBackup, std::string(kYesToAll) + "\n" + kAnyMessageOk);
    EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});
    EXPECT_EQ(run.messages, std::vector<std::string>{c.shown + " is a symbolic link. Nothing is read through a link in a "
                                                               "backup location, so ACME01 was not restored."});
    EXPECT_EQ(Digest(Linux(kData)), data);
    EXPECT_EQ(Digest(Linux(kSecond)), second);
    fs::remove(link);
    fs::rename(kept, link);
  }
}

TEST_F(WorkerStagingTest, ACatalogueThatCannotBeSavedInTheSpaceCheckLeavesNoLockAndNoClientUncatalogued) {
  // The backup drive has room for KLEIN and not for ACME01 after it.
  const std::string folder = Linux(kBackup);
  zd::win32::Drives().SetDrive("E", fs::path(folder).parent_path().string(), DRIVE_FIXED, 200 * 1024);
  std::unique_ptr<CFile> reader;
  RunOptions options;
  // Between the two clients another program opens the list file to read it, which denies its
  // replacement: the save that the space check makes fails.
  options.betweenClients = [&] {
    if (!reader) reader = std::make_unique<CFile>((std::string(kBackup) + "CltBKLst.TV9").c_str(), CArchCltList::kReadFlags);
  };
  WriteFile(std::string(kBackup) + "CltBKLst.TV9", std::string("\x04\0\0\0\0\0\0\0", 8));
  const RunResult run = Backup({"KLEIN", "ACME01"}, kBackup, kAnyMessageOk, options);
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::DiskFull}));
  EXPECT_FALSE(LockFileExists("ACME01"));
  EXPECT_FALSE(LockFileExists("KLEIN"));
  reader.reset();
  EXPECT_TRUE(CataloguedIds(kBackup).empty()) << "the list file is still the one from before";
  // The next run catalogues what the last one committed.
  zd::win32::Drives().SetDrive("E", fs::path(folder).parent_path().string(), DRIVE_FIXED);
  ASSERT_EQ(Backup({"GREENE"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(CataloguedIds(kBackup), (std::vector<std::string>{"GREENE", "KLEIN"}));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A restore saves the host's client list in batches: the commit record of each client it put in
// place stays until a save of the list holds the client, and a later restore lists the clients of
// records that a killed run left.
TEST_F(WorkerStagingTest, ARestoredClientKeepsItsRecordUntilTheHostsListIsSavedWithIt) {
  ASSERT_EQ(Backup({"KLEIN", "SMITHJ"}, kBackup).codes, std::vector<StatusCode>(2, StatusCode::Done));
  RemoveFromDataLocation({"KLEIN", "SMITHJ"});
  const std::string data = Linux(kData);
  const std::string record = "/.zdbr-KLEIN.commit." + host::ThisProcessTag();
  bool keptWhileUnsaved = false;
  RunOptions options;
  options.backup = false;
  options.mode = MODE_RESTORE;
  options.betweenClients = [&] {
    if (fs::exists(data + "/KLEIN") && !fs::exists(data + "/SMITHJ"))
      keptWhileUnsaved = fs::exists(data + record) && CTax::inst().CltList()->HasUnsavedChanges();
  };
  EXPECT_EQ(Run(Catalogued(kBackup), kBackup, kData, nullptr, kYesToAll, options).codes,
            std::vector<StatusCode>(2, StatusCode::Done));
  EXPECT_TRUE(keptWhileUnsaved);
  EXPECT_FALSE(fs::exists(data + record)) << "the run's last save lists the client";
  EXPECT_FALSE(CTax::inst().CltList()->HasUnsavedChanges());

  // What a restore killed after KLEIN's commit and before the list's save leaves.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string left = data + "/.zdbr-KLEIN.commit." + std::to_string(dead) + "_" + host::ThisHostName();
  std::ofstream(left) << "target=" << kData << "KLEIN\nend\n";
  CTax::inst().CltList()->RemoveClt(CTaxCID("KLEIN"));
  ASSERT_FALSE(CTax::inst().CltList()->IsClt(CTaxCID("KLEIN")));
  const std::deque<CCltRef> smith = {Catalogued(kBackup).back()};
  ASSERT_EQ(smith.front().GetCltID().GetString(), CString("SMITHJ"));
  EXPECT_EQ(Run(smith, kBackup, kData, nullptr, kYesToAll, options).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_TRUE(CTax::inst().CltList()->IsClt(CTaxCID("KLEIN")));
  EXPECT_FALSE(fs::exists(left));
}

TEST_F(WorkerStagingTest, ARestoreFinishesABackupThatWasCutInTwoBeforeItReadsTheCopy) {
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  // What a backup killed between the two renames of its commit leaves: the old copy moved aside,
  // the complete new one beside it, the record of a process that has ended.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string owner = std::to_string(dead) + "_" + host::ThisHostName();
  const std::string location = Linux(kBackup);
  fs::rename(location + "/SMITHJ", location + "/.zdbr-SMITHJ.old." + owner);
  fs::copy(location + "/.zdbr-SMITHJ.old." + owner, location + "/.zdbr-SMITHJ.new." + owner, fs::copy_options::recursive);
  std::ofstream(location + "/.zdbr-SMITHJ.commit." + owner) << "target=E:\\BACKUP\\SMITHJ\nend\n";
  const auto copy = Digest(location + "/.zdbr-SMITHJ.new." + owner);

  RemoveFromDataLocation({"SMITHJ"});
  CCltRef ref;
  ref.SetCltID(CTaxCID("SMITHJ"));
  EXPECT_EQ(Restore({ref}, kBackup, kYesToAll).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(Digest(location + "/SMITHJ"), copy);
  EXPECT_FALSE(fs::exists(location + "/.zdbr-SMITHJ.new." + owner));
  EXPECT_FALSE(fs::exists(location + "/.zdbr-SMITHJ.old." + owner));
  EXPECT_TRUE(fs::exists(location + "/.zdbr-SMITHJ.commit." + owner)) << "kept for the next backup to catalogue";
  EXPECT_TRUE(Exists(std::string(kData) + "SMITHJ\\4SMITHRT.US9"));
}

// The leftovers of ended processes are found however recently the folder was last looked at: a
// folder that had not changed for a long time, and was searched for one client, still shows the
// leftovers that appear in it afterwards.
TEST_F(WorkerStagingTest, LeftoversThatAppearAfterAnEarlierSearchAreStillPutRight) {
  const std::string parent = Linux("C:\\ZANDREL\\DATA");
  const auto settled = fs::last_write_time(parent) - std::chrono::hours(1);
  fs::last_write_time(parent, settled);
  ASSERT_TRUE(CCltStaging::Recover(CTaxCID("KLEIN"), {"C:\\ZANDREL\\DATA\\"}, nullptr));

  const std::string ended = "999999999_" + host::ThisHostName();  // no such process
  const std::string staging = parent + "/" + CCltStaging::OwnName("KLEIN", CCltStaging::Kind::Staging, ended.c_str()).str();
  fs::create_directory(staging);
  std::ofstream(staging + "/4KLEINNG.US9") << "half";
  ASSERT_TRUE(CCltStaging::Recover(CTaxCID("KLEIN"), {"C:\\ZANDREL\\DATA\\"}, nullptr));
  EXPECT_FALSE(fs::exists(staging));
  EXPECT_TRUE(fs::exists(parent + "/KLEIN"));
}

// A run killed while it wrote a client's file anew leaves the new file under a temporary name
// beside it; the next run for the client removes it, and leaves what a live process is writing.
TEST_F(WorkerStagingTest, WhatAWholeFileWriteOfAnEndedRunLeftInTheClientsFolderGoes) {
  const std::string client = Linux("C:\\ZANDREL\\DATA\\KLEIN");
  const std::string ended = client + "/4KLEINNG.US9.~999999999_" + host::ThisHostName() + "-3.tmp";
  const std::string elsewhere = client + "/4KLEINNG.US9.~999999999_other-host-1.tmp";  // another machine's
  const std::string alive = client + "/4KLEINNG.US9.~" + host::ThisProcessTag() + "-7.tmp";
  const std::string user = client + "/NOTES.~1.tmp";  // not one of ours
  for (const std::string& path : {ended, elsewhere, alive, user}) std::ofstream(path) << "new";
  ASSERT_TRUE(CCltStaging::Recover(CTaxCID("KLEIN"), {"C:\\ZANDREL\\DATA\\"}, nullptr));
  EXPECT_FALSE(fs::exists(ended));
  for (const std::string& path : {elsewhere, alive, user}) EXPECT_TRUE(fs::exists(path)) << path;
}

// Over an existing backup, a file whose old copy has its source's size, time and permissions is
// kept as it is (the same file, not written again); a changed file and the converted archive are
// written anew; and the copy ends byte for byte as a backup into an empty location leaves it.
TEST_F(WorkerStagingTest, AnUnchangedFileIsKeptOverAnExistingBackupAndTheCopyIsThatOfAFullBackup) {
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const std::string copy = Linux(std::string(kBackup) + "KLEIN");
  auto inode = [&copy](const std::string& name) {
    struct stat info {};
    return ::stat((copy + "/" + name).c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  const auto keptBefore = inode("8KLEINPR.US9");
  const auto changedBefore = inode("8KLEINRT.US9");
  const auto archiveBefore = inode("8KLEIN.ZIP");
  WriteFile(std::string(kData) + "KLEIN\\8KLEINRT.US9", "changed since the backup");
  // The same size, another time: written again.
  const std::string worksheet = Linux(std::string(kData) + "KLEIN\\8KLEINWK.US9");
  fs::last_write_time(worksheet, fs::last_write_time(worksheet) - std::chrono::seconds(5));
  const auto worksheetBefore = inode("8KLEINWK.US9");

  ASSERT_EQ(Backup({"KLEIN"}, kBackup, kYesToAll).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(inode("8KLEINPR.US9"), keptBefore);
  EXPECT_NE(inode("8KLEINRT.US9"), changedBefore);
  EXPECT_NE(inode("8KLEINWK.US9"), worksheetBefore);
  EXPECT_NE(inode("8KLEIN.ZIP"), archiveBefore);

  ASSERT_EQ(Backup({"KLEIN"}, "E:\\FULL\\").codes, std::vector<StatusCode>{StatusCode::Done});
  auto withoutGeneralFile = [](std::map<std::string, std::string> digest) {
    digest.erase("8KLEINNG.US9");  // it carries the time of its own backup
    return digest;
  };
  const std::string full = Linux("E:\\FULL\\KLEIN");
  EXPECT_EQ(withoutGeneralFile(Digest(copy)), withoutGeneralFile(Digest(full)));
  for (const auto& entry : fs::directory_iterator(copy)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(fs::status(entry.path()).permissions(), fs::status(full + "/" + name).permissions()) << name;
    if (name == "8KLEINNG.US9" || name == "8KLEIN.ZIP") continue;  // written by this run, at its time
    EXPECT_EQ(fs::last_write_time(entry.path()), fs::last_write_time(full + "/" + name)) << name;
  }
}

// A file whose name changed only in case since the last backup is copied under its new spelling
// (its old copy, the same bytes under the old spelling, is no copy of it): the new copy is what a
// backup into an empty location gives, that file included.
TEST_F(WorkerStagingTest, AFileRenamedInCaseSinceTheBackupIsCopiedUnderItsNewSpelling) {
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  const std::string data = Linux(std::string(kData) + "KLEIN");
  fs::rename(data + "/8KLEINPR.US9", data + "/8kleinpr.us9");

  ASSERT_EQ(Backup({"KLEIN"}, kBackup, kYesToAll).codes, std::vector<StatusCode>{StatusCode::Done});
  ASSERT_EQ(Backup({"KLEIN"}, "E:\\FULL\\").codes, std::vector<StatusCode>{StatusCode::Done});
  auto withoutGeneralFile = [](std::map<std::string, std::string> digest) {
    digest.erase("8KLEINNG.US9");  // it carries the time of its own backup
    return digest;
  };
  const std::map<std::string, std::string> full = withoutGeneralFile(Digest(Linux("E:\\FULL\\KLEIN")));
  ASSERT_EQ(full.count("8kleinpr.us9"), 1u);
  EXPECT_EQ(withoutGeneralFile(Digest(Linux(std::string(kBackup) + "KLEIN"))), full);
}

}  // namespace
}  // namespace worker_test
