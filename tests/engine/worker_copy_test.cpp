// What a backup or restore leaves at its destination: every listed file with its content, the
// archive converted as the run asks, the inventory, and an existing copy overwritten only when the
// user says so.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include <win32/files.h>
#include <win32/handles.h>

#include "engine/BuildCltFileList.h"
#include "host/clients/cltkey.h"
#include "host/files/cltzip.h"
#include "host/profile/tax.h"
#include "products/cabinet/store.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

struct ClientFiles {
  std::vector<std::string> listed;     // full DOS paths in the data location
  std::vector<std::string> inventory;  // paths below the client's Inventry folder
};

// The client's files as the file list builder finds them in the data location.
ClientFiles FilesOf(const std::string& id) {
  CTaxCltKey key;
  // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning
  // ClientFiles cannot do.
  EXPECT_TRUE(key.bAttach(CTaxCID(id.c_str()), false)) << id;
  CBuildCltFileList builder(static_cast<const CCltRef&>(key));
  builder.SetUpCltFNms(key.GetCltID(), "??");
  ClientFiles files;
  for (int i = 0; i < builder.m_strFNms.GetSize(); ++i) files.listed.push_back(builder.m_strFNms[i].str());
  // The root's length is cut off unchecked, so each inventory file must lie below this folder:
  // root plus A\B.TXT leaves A\B.TXT.
  const std::string root = std::string(kSecond) + id + "\\Inventry\\";
  for (const vek_core_library::Path& file : builder.GetInvFiles()) files.inventory.push_back(file.str().Mid(root.size()).str());
  return files;
}

// Without a backslash rfind gives npos, which plus 1 wraps to 0, so a bare name comes back whole.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// The size test keeps the subtraction from wrapping on short names. The match is case-sensitive,
// and a bare .ZIP does not count.
bool IsArchive(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".ZIP"; }

class WorkerCopyTest : public WorkerTest {};

// Gathers the expected names from the data location and compares them with the backup folder as
// sets, so a surplus file fails the test just as a missing one does.
TEST_F(WorkerCopyTest, ABackupHoldsEveryListedFileAndTheInventoryAndNothingElse) {
  const std::vector<std::string> ids = {"SMITHJ", "ACME01", "BAKER"};
  const RunResult run = Backup(ids, kBackup);
  ASSERT_EQ(run.codes, std::vector<StatusCode>(3, StatusCode::Done));
  for (const std::string& id : ids) {
    const ClientFiles files = FilesOf(id);
    std::set<std::string> expected;
    for (const std::string& source : files.listed) {
      const std::string copy = kBackup + id + "\\" + NameOf(source);
      expected.insert(NameOf(source));
      if (IsArchive(source)) {
        // The backup decrypts the archive while the source stays encrypted, so the bytes differ
        // and only the unpacked entries can be compared.
        EXPECT_TRUE(CTaxCltZip::IsUnencryptedZipFile(copy.c_str())) << copy;
        EXPECT_FALSE(CTaxCltZip::IsUnencryptedZipFile(source.c_str())) << source;
        EXPECT_EQ(ArchiveEntries(copy), ArchiveEntries(source)) << copy;
      } else {
        EXPECT_EQ(ReadFile(copy), ReadFile(source)) << copy;
      }
      // A copy of a read-only file can be written.
      EXPECT_NE(fs::status(Linux(copy)).permissions() & fs::perms::owner_write, fs::perms::none) << copy;
    }
    for (const std::string& file : files.inventory) {
      // Snapshot keys use forward slashes. One backslash is replaced, so the inventory paths must
      // be exactly one folder deep: A\B.TXT becomes Inventry/A/B.TXT.
      expected.insert("Inventry/" + std::string(file).replace(file.find('\\'), 1, "/"));
      EXPECT_EQ(ReadFile(kBackup + id + "\\Inventry\\" + file), ReadFile(kSecond + id + "\\Inventry\\" + file));
    }
    std::set<std::string> found;
    for (const auto& [relative, bytes] : Snapshot(Linux(kBackup + id))) found.insert(relative);
    EXPECT_EQ(found, expected) << id;
  }
  std::vector<std::string> catalogued;
  for (const CCltRef& client : Catalogued(kBackup)) catalogued.push_back(client.GetCltID().GetString().str());
  // The catalogue lists by ID, whatever the order of the run, which began with SMITHJ.
  EXPECT_EQ(catalogued, (std::vector<std::string>{"ACME01", "BAKER", "SMITHJ"}));
}

// With encrypt set the archive is not converted, so source and copy must agree byte for byte.
TEST_F(WorkerCopyTest, KeepEncryptedCopiesTheArchiveUnchanged) {
  RunOptions options;
  options.encrypt = true;
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup, "", options).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(ReadFile(std::string(kBackup) + "SMITHJ\\0SMITHJ.ZIP"), ReadFile(std::string(kData) + "SMITHJ\\0SMITHJ.ZIP"));
}

// Runs three cases: a backup with a decrypted archive, one with the archive kept encrypted, and a
// client that the data location no longer has. Each must end with an encrypted archive holding the
// original entries.
TEST_F(WorkerCopyTest, ARestoreEncryptsAnUnencryptedArchiveAndCopiesAnEncryptedOne) {
  struct Case {
    std::string id;
    bool keptEncrypted;  // how the backup was made
    bool removedFirst;   // the client is new to the data location
  };
  for (const Case& c : {Case{"SMITHJ", false, false}, Case{"SMITHJ", true, false}, Case{"ACME01", false, true}}) {
    const std::string folder = "E:\\R" + c.id + (c.keptEncrypted ? "K" : "U") + "\\";
    RunOptions options;
    options.encrypt = c.keptEncrypted;
    ASSERT_EQ(Backup({c.id}, folder, "", options).codes, std::vector<StatusCode>{StatusCode::Done});
    const std::string archive = c.id == "SMITHJ" ? "0SMITHJ.ZIP" : "2ACME01.ZIP";
    // Read before the client may be removed, since the restore is measured against the original.
    const Tree entries = ArchiveEntries(std::string(kData) + c.id + "\\" + archive);
    if (c.removedFirst) RemoveFromDataLocation({c.id});

    const RunResult run = Restore(Catalogued(folder), folder, "when dialog 5442 waits: click 6");
    ASSERT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Done}) << folder;
    const std::string restored = std::string(kData) + c.id + "\\" + archive;
    EXPECT_FALSE(CTaxCltZip::IsUnencryptedZipFile(restored.c_str())) << folder;
    EXPECT_EQ(ArchiveEntries(restored), entries) << folder;
    if (c.keptEncrypted) {
      EXPECT_EQ(ReadFile(restored), ReadFile(folder + c.id + "\\" + archive));
    }
  }
}

// The first backup gives both clients a copy to overwrite. In the second the dialog may open once
// only, for KLEIN, and its answer must carry over to GREENE, whose changed file proves that the
// copy was really replaced.
TEST_F(WorkerCopyTest, YesToAllStandsForTheNextClientWhichIsStillLoggedAsOverwritten) {
  ASSERT_EQ(Backup({"KLEIN", "GREENE"}, kBackup).codes, std::vector<StatusCode>(2, StatusCode::Done));
  WriteFile(std::string(kData) + "GREENE\\FGREENRT.US9", "changed since the first backup");
  const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, "when dialog 5442 waits: click 1015");
  EXPECT_EQ(run.codes, std::vector<StatusCode>(2, StatusCode::Done));
  EXPECT_EQ(std::count(run.transcript.begin(), run.transcript.end(), "open 5442 \"Overwrite Client Data\""), 1);
  EXPECT_TRUE(Logged("::zdbrImport", "Overwriting client: KLEIN"));
  EXPECT_TRUE(Logged("::zdbrImport", "Overwriting client: GREENE"));
  EXPECT_EQ(ReadFile(std::string(kBackup) + "GREENE\\FGREENRT.US9"), "changed since the first backup");
}

// No (7) skips the client and the run goes on, so both clients get a code; Cancel (2) ends the run
// at KLEIN, so there is one.
TEST_F(WorkerCopyTest, NoOrCancelLeavesTheDestinationUntouched) {
  struct Case {
    const char* button;
    std::vector<StatusCode> codes;
  };
  ASSERT_EQ(Backup({"KLEIN", "GREENE"}, kBackup).codes, std::vector<StatusCode>(2, StatusCode::Done));
  // With a changed source, an unwanted overwrite would show in the snapshot.
  WriteFile(std::string(kData) + "KLEIN\\8KLEINRT.US9", "changed since the first backup");
  const Tree before = Snapshot(Linux(kBackup));
  for (const Case& c : {Case{"7", {StatusCode::AlreadyExists, StatusCode::AlreadyExists}},
                        Case{"2", {StatusCode::Aborted}}}) {
    const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, std::string("when dialog 5442 waits: click ") + c.button);
    EXPECT_EQ(run.codes, c.codes) << c.button;
    EXPECT_EQ(Snapshot(Linux(kBackup)), before) << c.button;
    EXPECT_FALSE(Logged("::zdbrImport", "Overwriting client: KLEIN"));
  }
}

// The client's main folder and list entry are removed while the depreciation folder stays with
// chosen files. A .DEP file among them protects the local files and keeps the backup's
// depreciation data out; with only .WIZ and .XLS files the local ones give way to the backup's.
TEST_F(WorkerCopyTest, RestoringANewClientKeepsTheDepreciationDataAlreadyThere) {
  const std::string dep = std::string(kSecond) + "SMITHJ\\";
  struct Case {
    const char* what;
    std::vector<std::string> keep;  // depreciation files left in the data location before the restore
    bool keptLocal;                 // the local files survive the restore
  };
  const std::vector<Case> cases = {
      {"depreciation data", {"DSMITHGT.DEP", "DSMITHAS.WIZ"}, true},
      {"only auxiliary files", {"DSMITHAS.WIZ", "DSMITHAS.XLS"}, false},
  };
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  for (const Case& c : cases) {
    fs::remove_all(Linux(std::string(kData) + "SMITHJ"));
    CTax::inst().CltList()->RemoveClt(CTaxCID("SMITHJ"));
    for (const fs::directory_entry& file : fs::directory_iterator(Linux(dep))) fs::remove(file.path());
    for (const std::string& name : c.keep) WriteFile(dep + name, "the data location's own " + name);

    ASSERT_EQ(Restore(Catalogued(kBackup), kBackup).codes, std::vector<StatusCode>{StatusCode::Done}) << c.what;
    // Comparing the equality with keptLocal checks both outcomes in one loop: unchanged text in
    // the first case, anything else in the second.
    for (const std::string& name : c.keep)
      EXPECT_EQ(ReadFile(dep + name) == "the data location's own " + name, c.keptLocal) << c.what << ": " << name;
    // This file can come only from the backup, so its presence shows whose depreciation data is in
    // the folder.
    EXPECT_EQ(Exists(dep + "DSMITHGT.19K"), !c.keptLocal) << c.what;
    EXPECT_EQ(ReadFile(std::string(kData) + "SMITHJ\\4SMITHRT.US9"), ReadFile(std::string(kBackup) + "SMITHJ\\4SMITHRT.US9"));
  }
}

TEST_F(WorkerCopyTest, ADeepDestinationIsMadeLevelByLevel) {
  std::string folder = "E:\\";
  for (int level = 0; level < 6; ++level) folder += "Backups of the firm, level " + std::to_string(level) + "\\";
  // Three characters for the drive and six levels of 29 make 177.
  ASSERT_GT(folder.size(), 160u);
  ASSERT_EQ(Backup({"KLEIN"}, folder).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_EQ(ReadFile(folder + "KLEIN\\8KLEINRT.US9"), ReadFile(std::string(kData) + "KLEIN\\8KLEINRT.US9"));
  EXPECT_EQ(Catalogued(folder).size(), 1u);
}

// The file is held open during the run, so copying KLEIN fails and must be rolled back, and GREENE
// is never started.
TEST_F(WorkerCopyTest, AFileThatCannotBeCopiedIsShownWithCodeFiveAndNothingOfTheCopyStays) {
  const std::string held = std::string(kData) + "KLEIN\\8KLEINWK.US9";
  // Another program has the file open without sharing it.
  const HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, "when message \"*\": answer IDOK");
  CloseHandle(handle);
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Failed});  // and the run ends
  EXPECT_EQ(run.messages,
            std::vector<std::string>{"The process cannot access the file because it is being used by another process.\r\n"});
  // A copy without one of its files is no copy: nothing of it is left, nor catalogued.
  EXPECT_TRUE(Snapshot(Linux(kBackup)).empty());
  EXPECT_TRUE(Catalogued(kBackup).empty());
}

// KLEIN exists in the data location, so a run that looked at the destination first would open the
// overwrite dialog; its absence shows that the empty source is found before the question.
TEST_F(WorkerCopyTest, AClientWithoutFilesAtTheSourceIsCodeNine) {
  fs::create_directories(Linux("E:\\EMPTY\\KLEIN"));
  fs::create_directories(Linux("E:\\EMPTY\\BRANDNEW"));
  // Made by hand because DataClients throws for a client the data location does not have.
  CCltRef fresh;
  fresh.SetCltID(CTaxCID("BRANDNEW"));
  std::deque<CCltRef> clients = DataClients({"KLEIN"});  // exists in the data location
  clients.push_back(fresh);                               // does not
  const RunResult run = Restore(clients, "E:\\EMPTY\\");
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::SourceMissing, StatusCode::SourceMissing}));
  EXPECT_TRUE(Snapshot(Linux(std::string(kData) + "BRANDNEW")).empty());
  EXPECT_EQ(run.transcript.end(), std::find(run.transcript.begin(), run.transcript.end(), "open 5442 \"Overwrite Client Data\""));
}

// A cabinet run gets no catalogue; the copies are looked up through the store, in the data folder
// of each client's latest version.
TEST_F(WorkerCopyTest, ABackupToTheCabinetHandsTheFilesToTheCabinetService) {
  RunOptions options;
  options.cabinet = true;
  const RunResult run = Run(DataClients({"KLEIN", "ACME01"}), kData, "C:\\STOWCASE\\LOC1\\", nullptr, "", options);
  ASSERT_EQ(run.codes, std::vector<StatusCode>(2, StatusCode::Done));
  const std::optional<products::cabinet::CabinetStore> store =
      products::cabinet::CabinetStore::ForDataPath("C:\\STOWCASE\\LOC1\\");
  ASSERT_TRUE(store);
  for (const char* id : {"KLEIN", "ACME01"}) {
    const auto version = store->Latest(*products::cabinet::Owner::Parse(id));
    ASSERT_TRUE(version) << id;
    for (const std::string& source : FilesOf(id).listed)
      EXPECT_EQ(ReadFile(version->DataFolder().str().str() + "\\" + id + "\\" + NameOf(source)), ReadFile(source));
  }
  // The progress hook showed each stored file with the cabinet as its destination.
  ASSERT_FALSE(run.views.empty());
  EXPECT_EQ(run.views.front().destination, "Stowcase");
  EXPECT_EQ(run.views.front().source.rfind(std::string(kData) + "KLEIN\\", 0), 0u);
}

TEST_F(WorkerCopyTest, AClientTheCabinetCannotTakeIsCodeFive) {
  struct Case {
    const char* what;
    std::string destination;
    std::function<void()> before;
  };
  // The removal of KLEIN is not undone, so that case must stay last.
  const std::vector<Case> cases = {
      {"a folder that is no cabinet", "C:\\NOWHERE\\", [] {}},
      {"a client missing from the host's list", "C:\\STOWCASE\\LOC1\\",
       [] { CTax::inst().CltList()->RemoveClt(CTaxCID("KLEIN")); }},
  };
  for (const Case& c : cases) {
    // Collected before the case's change, because DataClients needs to attach KLEIN.
    std::deque<CCltRef> clients = DataClients({"KLEIN"});
    c.before();
    RunOptions options;
    options.cabinet = true;
    EXPECT_EQ(Run(clients, kData, c.destination, nullptr, "", options).codes, std::vector<StatusCode>{StatusCode::Failed})
        << c.what;
    // Both cases look in the real cabinet, which must not have gained a version of KLEIN.
    EXPECT_FALSE(products::cabinet::CabinetStore::ForDataPath("C:\\STOWCASE\\LOC1\\")->Latest(
        *products::cabinet::Owner::Parse("KLEIN")))
        << c.what;
  }
}

// A plain file already bears the client's name, so the folder cannot be created; the run must
// report it and leave that file alone.
TEST_F(WorkerCopyTest, ADestinationFolderThatCannotBeMadeIsCodeFive) {
  WriteFile(std::string(kBackup) + "KLEIN", "a file where the client's folder would go");
  EXPECT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Failed});
  EXPECT_EQ(ReadFile(std::string(kBackup) + "KLEIN"), "a file where the client's folder would go");
}

}  // namespace
}  // namespace worker_test
