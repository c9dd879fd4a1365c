// "Res&tore" of the Restore dialog on the demo firm: clients and documents back from a folder
// backup location after they were lost, and a client from a cabinet version, with its password
// step, the version dialog and the adoption of files stored under an earlier client ID.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/files/cltzip.h"
#include "host/firm/builder.h"
#include "host/profile/tax.h"
#include "products/cabinet/drawer.h"
#include "products/cabinet/store.h"
#include "resources/resource.h"
#include "restore/CabinetCalls.h"
#include "restore/CltRestore.h"
#include "restore/RestoreFromSW.h"
#include "restore_dialog_fixture.h"

namespace restore_test {
namespace {

namespace fs = std::filesystem;
using worker_test::ClientFiles;
using worker_test::Exists;
using worker_test::Linux;
using worker_test::ReadFile;
using worker_test::Snapshot;
using worker_test::WriteFile;

// These are paths as the program sees them; std::filesystem gets one only after Linux() has turned
// it into a host path.
constexpr const char* kBk = "E:\\BK\\";
constexpr const char* kData = "C:\\ZANDREL\\DATA\\";
constexpr const char* kSecond = "C:\\ZANDREL\\DEPDATA\\";
constexpr const char* kLetters = "C:\\ZANDREL\\DOCS\\LETTERS\\";
// Each rule clicks button 2 only once its caption reads "&Done", so a status dialog is not left
// while the button still says something else. Scripts append both rules, whichever status dialog
// the restore opens.
constexpr const char* kPressDone =
    "when dialog 5444 waits and button 2 reads \"&Done\": click 2\n"
    "when dialog 5446 waits and button 2 reads \"&Done\": click 2\n";

// The demo clients the Restore dialog is expected to offer: all but those of tsPayroll. The size
// of this list also goes into a dialog script as the awaited row count.
std::vector<std::string> KeptIds() {
  std::vector<std::string> ids;
  for (const host::firm::ClientSpec& client : host::firm::FirmBuilder::DemoClients())
    if (client.sys != tsPayroll) ids.push_back(client.id);
  return ids;
}

class RestoreRun : public RestoreDialogTest {};

// Every demo client is backed up and removed, payroll included, but the script clicks only when
// the list shows exactly as many rows as KeptIds has entries. An offered payroll client would
// therefore stall the script instead of passing unnoticed.
TEST_F(RestoreRun, EveryClientLostComesBackFromTheBackupThroughTheDialog) {
  BackUp(DemoIds(), kBk);
  const std::vector<std::string> kept = KeptIds();
  // The capture has to come before RemoveFromDataLocation, because it is the only record of what
  // the restored files must look like.
  const ClientFiles before = worker_test::CaptureClients(kept);
  RemoveFromDataLocation(DemoIds());
  RememberLocations({kBk});

  const DialogRun run = RunDialog(std::string("once when dialog 5443 waits and list 9127 rows = ") +
                                  std::to_string(kept.size()) + ": click 1016; click 9133\n" + kPressDone);
  EXPECT_EQ(run.result, IDOK);
  ASSERT_TRUE(run.Opened(IDD_BACKUP_STATUS));
  worker_test::ExpectRestoredAsCaptured(before);
  EXPECT_EQ(CTax::inst().CltList()->GetCount(), static_cast<int>(kept.size()));
  // The dialog never offers a client of a system it does not restore.
  EXPECT_FALSE(Exists(std::string(kData) + "PAYROL1"));
}

TEST_F(RestoreRun, LostDocumentsComeBackFromTheBackupThroughTheDialog) {
  BackUp({"SMITHJ"}, kBk);
  // The documents are placed in the backup location by a plain folder copy, since BackUp is given
  // client IDs only. Without the recursive option, fs::copy takes just the files lying directly in
  // the folder.
  fs::copy(Linux(kLetters), Linux(std::string(kBk) + "LETTERS"));
  const worker_test::Tree letters = Snapshot(Linux(kLetters));
  // An empty folder would make the final comparison pass with nothing lost and nothing restored.
  ASSERT_FALSE(letters.empty());
  for (const auto& [name, bytes] : letters) fs::remove(Linux(kLetters) + "/" + name);
  RememberLocations({kBk});

  // The switch to "Documents" waits for the single client row, and the restore is clicked only
  // once list 9130 has a row, so no click reaches a list that is not filled yet.
  const DialogRun run = RunDialog(std::string(R"(
once when dialog 5443 waits and list 9127 rows = 1: pick 9129 "Documents"
once when dialog 5443 waits and list 9130 rows >= 1: click 1016; click 9133
)") + kPressDone);
  EXPECT_EQ(run.result, IDOK);
  ASSERT_TRUE(run.Opened(IDD_RESTORE_STATUS));
  EXPECT_EQ(Snapshot(Linux(kLetters)), letters);
}

// ---- a client from the cabinet

class CabinetRestore : public RestoreDialogTest {
 protected:
  void SetUp() override {
    RestoreDialogTest::SetUp();
    store.emplace(vek_core_library::Path(host::firm::FirmBuilder::kCabinetPath));
    // The cabinet extracts into the temporary folder: one of this test's own, so that what is
    // left there is what this test left.
    const char* previous = std::getenv("TMPDIR");
    // The value is copied because the later setenv may invalidate the pointer getenv returned. The
    // optional stays empty when TMPDIR was not set, which TearDown must tell apart from a variable
    // set to an empty string.
    if (previous != nullptr) m_previousTmp = previous;
    // The process ID keeps test processes that run at the same time out of each other's folder.
    // Tests in one process share the name, so the folder is removed and made anew for each.
    m_tmp = fs::path(::testing::TempDir()) / ("zdcabinet-" + std::to_string(::getpid()));
    fs::remove_all(m_tmp);
    fs::create_directories(m_tmp);
    ::setenv("TMPDIR", m_tmp.c_str(), 1);
  }
  void TearDown() override {
    // The variable is put back before the folder it names is removed, and unset if it was unset
    // before, so later tests in this process see the environment they started with.
    if (m_previousTmp)
      ::setenv("TMPDIR", m_previousTmp->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(m_tmp);
    RestoreDialogTest::TearDown();
  }
  // A version of owner holding, in the owner's folder, a backup's client folder of the client
  // stored: files named for another ID when the client had it as the version was stored.
  void StoreClient(const std::string& owner, const std::string& stored) {
    // The owner names both the cabinet folder and the tree inside the version, while the files
    // keep the names of the stored client: StoreClient("NEWCO", "SMITHJ") puts E:\BK\SMITHJ in as
    // NEWCO. The client must have been backed up to kBk first, and the owner must be one that
    // Parse accepts.
    products::cabinet::VersionDraft draft(store->Root() + owner.c_str(), *products::cabinet::Owner::Parse(owner),
                                          "Clients");
    ASSERT_TRUE(draft.AddTree(vek_core_library::Path((std::string(kBk) + stored).c_str()), owner));
    ASSERT_TRUE(draft.Commit({"Stored Client", 20191231, ""}).has_value());
  }
  // Extraction folders the cabinet handed out and no one cleaned up.
  static std::vector<std::string> ExtractionsLeft() {
    std::vector<std::string> left;
    // Only the top level of the temporary folder is searched, for names that begin with "SW";
    // rfind with position 0 can match nowhere but at the start.
    for (const fs::directory_entry& entry : fs::directory_iterator(Linux(cabinet::TemporaryFolder().str())))
      if (entry.path().filename().string().rfind("SW", 0) == 0) left.push_back(entry.path().string());
    return left;
  }
  // Built in SetUp instead of with the fixture, so that it opens the cabinet only after the base
  // class has prepared the test.
  std::optional<products::cabinet::CabinetStore> store;

 private:
  fs::path m_tmp;
  std::optional<std::string> m_previousTmp;
};

// The first rule clicks 9132 only while it is unchecked, as a second click would turn it off
// again. The second rule asks for the check as well as for one row, because a backup location
// holding one client also shows one row before the switch.
constexpr const char* kChooseTheCabinetClient = R"(
once when dialog 5443 waits and list 9127 rows >= 1 and check 9132 unchecked: click 9132
once when dialog 5443 waits and check 9132 checked and list 9127 rows = 1: select 9127 0; click 1013; click 9133
)";

// The cabinet holds SMITHJ's files under the owner NEWCO, so the restore has to rename them on the
// way. The expected names and bytes are derived from the backup folder the version was made from.
TEST_F(CabinetRestore, AClientStoredUnderAnEarlierIdIsRestoredUnderItsOwn) {
  BackUp({"SMITHJ"}, kBk);
  StoreClient("NEWCO", "SMITHJ");
  RememberLocations({kBk});
  const worker_test::Tree stored = Snapshot(Linux(std::string(kBk) + "SMITHJ"));

  const DialogRun run = RunDialog(std::string(kChooseTheCabinetClient) + "when dialog 5448 waits: click 9141\n" +
                                  kPressDone);
  EXPECT_EQ(run.result, IDOK);
  ASSERT_TRUE(run.Opened(IDD_RESTORE_FROM_STOWCASE));
  // Every file of the stored client under the new ID's five characters, with its bytes; the
  // archive named and packed for NEWCO.
  // Depreciation files go to the client's folder of the second data path.
  worker_test::Tree restored = Snapshot(Linux(std::string(kData) + "NEWCO"));
  // merge adds the second data path's files to those of the first; where a name is in both, the
  // entry of the first stays.
  restored.merge(Snapshot(Linux(std::string(kSecond) + "NEWCO")));
  for (const auto& [name, bytes] : stored) {
    // Left out are files that are repacked or not compared by name, and names without SMITH in
    // positions 1 to 5. The length test must stand before substr(1, 5), which throws on an empty
    // name.
    if (name == "0SMITHJ.ZIP" || name.find("ZP.DEP") != std::string::npos || name.rfind("Inventry", 0) == 0 || name.find(".MAP") != std::string::npos ||
        name.size() < 6 || name.substr(1, 5) != "SMITH")
      continue;
    // The first character and all from position 6 on stay: "4SMITHNG.US9" becomes "4" + "NEWCO" +
    // "NG.US9", that is "4NEWCONG.US9".
    const std::string renamed = name.substr(0, 1) + "NEWCO" + name.substr(6);
    EXPECT_EQ(restored.count(renamed), 1U) << renamed;
    // The restore writes its date into the general record.
    if (restored.count(renamed) == 1 && renamed.find("NG.") == std::string::npos) {
      EXPECT_TRUE(restored.at(renamed) == bytes) << renamed;
    }
  }
  ASSERT_EQ(restored.count("0NEWCO.ZIP"), 1U);
  const worker_test::Tree entries = worker_test::ArchiveEntries(std::string(kData) + "NEWCO\\0NEWCO.ZIP");
  // This also proves that the archive has entries at all; the none_of check below would pass on an
  // empty one.
  EXPECT_EQ(entries.count("4NEWCONG.US9"), 1U);
  EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                           [](const auto& entry) { return entry.first.find("SMITH") != std::string::npos; }));
  EXPECT_EQ(restored.count("0SMITHJ.ZIP"), 0U);
  EXPECT_TRUE(ExtractionsLeft().empty());
}

// The cases share one fixture without a reset between them. The one that restores must stay last,
// since each of the others expects that NEWCO has no folder in the data location.
TEST_F(CabinetRestore, APasswordRefusedOrAVersionDialogCancelledRestoresNothing) {
  BackUp({"SMITHJ"}, kBk);
  StoreClient("NEWCO", "SMITHJ");
  RememberLocations({kBk});
  // The password belongs to the owner's drawer, not to a version, so it can be set after
  // StoreClient has committed the version without one.
  products::cabinet::Drawer(store->Root() + "NEWCO", *products::cabinet::Owner::Parse("NEWCO")).SetPassword("s3cret");
  struct Case {
    const char* name;
    const char* answers;
    bool versionsShown;
    bool restored;
  };
  const Case cases[] = {
      {"the password prompt cancelled", "once when dialog 7290 waits: click 2\n", false, false},
      {"the version dialog cancelled",
       "once when dialog 7290 waits: type 7292 \"s3cret\"; click 1\nonce when dialog 5448 waits: click 2\n", true,
       false},
      {"the only version unticked",
       "once when dialog 7290 waits: type 7292 \"s3cret\"; click 1\nonce when dialog 5448 waits: tick 9140 0; click "
       "9141\n",
       true, false},
      {"the password given", "once when dialog 7290 waits: type 7292 \"s3cret\"; click 1\nwhen dialog 5448 waits: click 9141\n",
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After a refusal the Restore dialog is still open; the closing rule for 5443 then cancels it,
    // so RunDialog returns and the result is IDCANCEL. It stands after the rules that choose the
    // client.
    const DialogRun run = RunDialog(std::string(kChooseTheCabinetClient) + c.answers + kPressDone +
                                    "when dialog 5443 waits: click 2\n");
    EXPECT_EQ(run.Opened(IDD_RESTORE_FROM_STOWCASE), c.versionsShown);
    EXPECT_EQ(run.result, c.restored ? IDOK : IDCANCEL);
    EXPECT_EQ(Exists(std::string(kData) + "NEWCO"), c.restored);
    EXPECT_TRUE(ExtractionsLeft().empty());
  }
}

TEST_F(CabinetRestore, TheVersionDialogListsTheClientsVersionsWithOneTick) {
  BackUp({"SMITHJ"}, kBk);
  StoreClient("SMITHJ", "SMITHJ");
  StoreClient("SMITHJ", "SMITHJ");
  CCltRef smith = *CTax::inst().CltList()->GetClt(CTaxCID("SMITHJ"));
  struct Case {
    const char* name;
    CCltRef client;
    const char* script;
    std::vector<int> ticks;
  };
  CCltRef stranger;
  stranger.SetCltID(CTaxCID("NOBODY"));
  // Each row of ticks is the whole list: {1, 0} is two versions with the first ticked, {0, 1}
  // shows that picking row 1 also clears row 0, and {} is a list without rows.
  const Case cases[] = {
      {"two versions, the first ticked", smith, "when dialog 5448 waits: click 2\n", {1, 0}},
      {"the tick follows the selection", smith, "once when dialog 5448 waits: pick 9140 1\nwhen dialog 5448 waits: click 2\n",
       {0, 1}},
      {"a client without versions", stranger, "when dialog 5448 waits: click 2\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog is given a pointer to the case's client, which lives in the cases array and so
    // outlasts the dialog.
    CRestoreFromSW versions(&c.client, CString(host::firm::FirmBuilder::kCabinetPath));
    const DialogRun run = RunModal(c.script, IDD_RESTORE_FROM_STOWCASE, [&] { return versions.DoModal(); });
    EXPECT_EQ(run.result, IDCANCEL);
    // Last() needs at least one recorded view, so a dialog that never opened has to end the test
    // here.
    ASSERT_FALSE(run.views.empty());
    EXPECT_EQ(run.Last()[IDC_VERSION_LIST].rowChecks, c.ticks);
    EXPECT_EQ(run.Last()[IDC_VERSION_COUNT].text, std::to_string(c.ticks.size()));
    EXPECT_EQ(run.Last().Enabled(IDC_RESTORE_VERSION), !c.ticks.empty());
    EXPECT_TRUE(versions.m_extractFolder.empty());
  }
}

// A tab closes a version and does not separate two: "A\tB\t" gives two versions, not a third empty
// one. Text after the last tab still counts, and a lone tab is one empty version.
TEST(CabinetVersionList, EveryTabEndsAVersion) {
  const std::pair<std::string, std::vector<CString>> cases[] = {
      {"A\tB\t\tC", {"A", "B", "", "C"}}, {"A\tB\t", {"A", "B"}}, {"", {}}, {"\t", {""}}};
  for (const auto& [text, versions] : cases) EXPECT_EQ(cabinet::SplitAtTabs(text), versions) << text;
}

// ---- the files of a client stored under an earlier ID

class AdoptedClient : public RestoreDialogTest {
 protected:
  // An extracted folder of the earlier ID: two return files, the depreciation files and the
  // client archive packed from the return files.
  static std::string Extracted(const std::string& earlier) {
    const std::string folder = "E:\\SW1\\" + earlier + "\\";
    fs::create_directories(Linux(folder));
    // The file names carry a five-character form of the ID, not the ID itself; the cases below
    // expect a longer ID to be cut and a shorter one filled up with underscores.
    const std::string five = CTaxCID::FNmBaseOf(earlier.c_str()).str();
    WriteFile(folder + "4" + five + "NG.US9", "general of " + earlier);
    WriteFile(folder + "4" + five + "RT.US9", "return of " + earlier);
    WriteFile(folder + "D" + five + "GT.DEP", "depreciation of " + earlier);
    // The pattern takes in the two return files only, so the client archive starts without the
    // depreciation file. A later check for that file can succeed only if adoption packs the
    // archive again.
    EXPECT_TRUE(CTaxCIDZip(folder.c_str(), CTaxCID(earlier.c_str()), 0)
                    .CompressPattern((folder + "4" + five + "??.*").c_str(), tsIndividual, 1));
    // The depreciation archive gets an entry, so that finding it empty after adoption means
    // something.
    EXPECT_TRUE(VEKCompress::Pack((folder + "D" + five + "ZP.DEP").c_str(), {CString((folder + "4" + five + "NG.US9").c_str())}));
    return folder;
  }
  static CCltRef Client(const char* id) {
    CCltRef client;
    client.SetCltID(CTaxCID(id));
    client.SetSys(tsIndividual);
    return client;
  }
};

TEST_F(AdoptedClient, TheFilesTakeTheIdsFiveCharacterForm) {
  struct Case {
    const char* earlier;
    const char* current;
    const char* five;  // the current ID's form in the file names
  };
  // One case goes from a short ID to one that is cut to five characters, the other from a long ID
  // to one that is padded, so both forms are met as source and as target.
  const Case cases[] = {{"AB", "NEWCLT7", "NEWCL"}, {"OLDCLNT", "XY", "XY___"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier);
    fs::remove_all(Linux("E:\\SW1"));
    const std::string folder = Extracted(c.earlier);
    // Extracted returns its folder with a trailing backslash; substr drops it, as adoption is
    // given the folder's path without one.
    const vek_core_library::Path adopted =
        CRestoreFromSW::AdoptExtractedClient(vek_core_library::Path(folder.substr(0, folder.size() - 1).c_str()),
                                             Client(c.current));
    // The folder takes the full current ID, for example NEWCLT7, though the file names in it hold
    // only NEWCL.
    EXPECT_EQ(std::string(adopted.c_str()), std::string("E:\\SW1\\") + c.current);
    const std::string five = c.five;
    const std::string zip = std::string("0") + c.current + ".ZIP";  // a 1040 client's archive
    const worker_test::Tree files = Snapshot(Linux(adopted.str().GetString()));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    std::vector<std::string> expected = {"4" + five + "NG.US9", "4" + five + "RT.US9", zip, "D" + five + "GT.DEP",
                                         "D" + five + "ZP.DEP"};
    // The names are collected in the order in which the tree iterates, so the expected ones are
    // sorted to match it.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(files.at("4" + five + "RT.US9"), std::string("return of ") + c.earlier);
    // The depreciation archive is emptied; the client archive holds the files under the new form.
    VEKCompress depreciation;
    ASSERT_TRUE(depreciation.Attach((adopted.str().GetString() + std::string("\\D") + five + "ZP.DEP").c_str()));
    EXPECT_EQ(depreciation.GetCount(), 0);
    const worker_test::Tree entries = worker_test::ArchiveEntries(adopted.str().GetString() + std::string("\\") + zip);
    EXPECT_EQ(entries.count("4" + five + "NG.US9"), 1U);
    EXPECT_EQ(entries.count("D" + five + "GT.DEP"), 1U);
  }
}

TEST_F(AdoptedClient, AnArchiveOfTheCurrentIdIsOnlyMovedAndWithoutAnyArchiveNothingChanges) {
  Extracted("NEWID");
  // Only the folder's name is foreign now: the files and the archive in it already carry NEWID,
  // which is the case where adoption has nothing to rename inside.
  fs::rename(Linux("E:\\SW1\\NEWID"), Linux("E:\\SW1\\STORED"));
  const worker_test::Tree stored = Snapshot(Linux("E:\\SW1\\STORED"));
  const vek_core_library::Path moved =
      CRestoreFromSW::AdoptExtractedClient(vek_core_library::Path("E:\\SW1\\STORED"), Client("NEWID"));
  EXPECT_EQ(std::string(moved.c_str()), "E:\\SW1\\NEWID");
  EXPECT_EQ(Snapshot(Linux("E:\\SW1\\NEWID")), stored);  // the archive is not packed again

  // With the client archive gone, adoption answers with an empty path and leaves the folder as it
  // was. The depreciation archive is still there, so it does not count as a client archive.
  fs::remove(Linux("E:\\SW1\\NEWID\\0NEWID.ZIP"));
  const worker_test::Tree unarchived = Snapshot(Linux("E:\\SW1\\NEWID"));
  EXPECT_TRUE(CRestoreFromSW::AdoptExtractedClient(vek_core_library::Path("E:\\SW1\\NEWID"), Client("OTHER")).empty());
  EXPECT_EQ(Snapshot(Linux("E:\\SW1\\NEWID")), unarchived);
  EXPECT_FALSE(Exists("E:\\SW1\\OTHER"));
}

}  // namespace
}  // namespace restore_test
