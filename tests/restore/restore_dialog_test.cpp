// The Restore dialog on the demo firm: what it lists from a folder backup location, a received
// folder and the cabinet, the Clients Not Found loop, the categories, the content hint of a
// received folder, and the selection rules while the cabinet is the source.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/ArchCltList.h"
#include "host/app/users.h"
#include "host/files/files.h"
#include "host/firm/builder.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "module/ModuleEntry.h"
#include "products/cabinet/store.h"
#include "products/settings.h"
#include "products/start.h"
#include "resources/resource.h"
#include "restore/CltRestore.h"
#include "restore_dialog_fixture.h"

namespace restore_test {
namespace {

namespace fs = std::filesystem;
using worker_test::Exists;
using worker_test::Linux;

// Cancels the Restore dialog at its first wait, so the last view of such a run shows the dialog as
// it came up.
constexpr const char* kCancel = "when dialog 5443 waits: click 2\n";
constexpr const char* kBk = "E:\\BK\\";
constexpr const char* kListFile = "CltBKLst.TV9";

// The demo firm's clients a folder backup location offers: every system but payroll.
std::vector<std::string> KeptIds() {
  std::vector<std::string> ids;
  for (const host::firm::ClientSpec& client : host::firm::FirmBuilder::DemoClients())
    if (client.sys != tsPayroll) ids.push_back(client.id);
  // Sorted because the tests compare it row by row with the client list.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Only directories go; plain files directly in the location, such as the list file, stay.
void RemoveClientFolders(const std::string& location) {
  for (const fs::directory_entry& entry : fs::directory_iterator(Linux(location)))
    if (entry.is_directory()) fs::remove_all(entry.path());
}

void WriteLinuxFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class RestoreDialog : public RestoreDialogTest {};

// Either source of knowledge is enough: the list file alone or the client folders alone both give
// the kept clients. A location with only a payroll client gives an empty list.
TEST_F(RestoreDialog, AFolderLocationOffersTheClientsOfItsKeptSystems) {
  struct Case {
    const char* name;
    std::vector<std::string> backedUp;
    std::function<void()> change;  // what happened to the location after the backup
    std::vector<std::string> listed;
    bool listFileAfter;
  };
  const Case cases[] = {
      {"a list file without client folders", DemoIds(), [] { RemoveClientFolders(kBk); }, KeptIds(), true},
      {"client folders without a list file", KeptIds(), [] { fs::remove(Linux(std::string(kBk) + kListFile)); },
       KeptIds(), false},
      {"only clients of systems outside the kept set", {"PAYROL1"}, [] {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the location anew, or folders from the case before would still be offered: the
    // payroll case would list the clients the second case backed up.
    fs::remove_all(Linux(kBk));
    BackUp(c.backedUp, kBk);
    c.change();
    RememberLocations({kBk});
    const DialogRun run = RunDialog(kCancel);
    ASSERT_FALSE(run.views.empty());
    EXPECT_EQ(run.Last().Column(IDC_RESTORE_CLIENTS_AVAILABLE), c.listed);
    EXPECT_EQ(run.Last()[IDC_RESTORE_AVAILABLE_COUNT].text, std::to_string(c.listed.size()));
    EXPECT_EQ(run.Last().Selected(IDC_RESTORE_BACKUP_LOCATION), kBk);
    // This holds for the payroll case too: a location that has clients, though none the dialog
    // lists, does not bring up the prompt. Only the empty folder of the next test does.
    EXPECT_FALSE(run.Opened(IDD_CLIENTS_NOT_FOUND));
    // The dialog never writes into the location it reads.
    EXPECT_EQ(Exists(std::string(kBk) + kListFile), c.listFileAfter);
  }
}

// Three runs from the same remembered locations, differing in how the prompt 5445 is answered:
// with another location, with the empty one again and then Cancel, and with another category.
TEST_F(RestoreDialog, ClientsNotFoundAsksUntilALocationHoldsClients) {
  BackUp(DemoIds(), kBk);
  fs::create_directories(Linux("E:\\EMPTY"));
  // The order matters to the script: "pick 9106 1" takes the second entry, which is kBk.
  RememberLocations({"E:\\EMPTY\\", kBk});

  // The remembered location that is chosen holds nothing; the person names the older one.
  const DialogRun found = RunDialog(R"(
once when dialog 5445 waits and combo 9106 rows = 2: pick 9106 1; click 1
when dialog 5443 waits: click 2
)");
  ASSERT_TRUE(found.Opened(IDD_CLIENTS_NOT_FOUND));
  EXPECT_EQ(found.Last().Column(IDC_RESTORE_CLIENTS_AVAILABLE), KeptIds());
  // The lists are restored from the location they show.
  EXPECT_EQ(found.Last().Selected(IDC_RESTORE_BACKUP_LOCATION), kBk);

  const DialogRun again = RunDialog(R"(
once when dialog 5445 waits: click 1
once when dialog 5445 waits: click 2
when dialog 5443 waits: click 2
)");
  // Accepting the empty location brings the prompt up a second time; cancelling it then still
  // opens the Restore dialog, with no clients and nothing to restore.
  EXPECT_EQ(std::count(again.dialogsOpened.begin(), again.dialogsOpened.end(), IDD_CLIENTS_NOT_FOUND), 2);
  EXPECT_TRUE(again.Last().Column(IDC_RESTORE_CLIENTS_AVAILABLE).empty());
  EXPECT_FALSE(again.Last().Enabled(IDC_RESTORE));

  // Choosing 9195 in the prompt and accepting the same empty location opens the dialog on
  // Documents, with the document list in place of the client list.
  const DialogRun documents = RunDialog(R"(
once when dialog 5445 waits: click 9195; click 1
when dialog 5443 waits: click 2
)");
  EXPECT_EQ(documents.Last().Selected(IDC_RESTORE_CATEGORY), "Documents");
  EXPECT_TRUE(documents.Last().Visible(IDC_RESTORE_DOCUMENTS_AVAILABLE));
  EXPECT_FALSE(documents.Last().Visible(IDC_RESTORE_CLIENTS_AVAILABLE));
}

// With nothing remembered, the prompt 5445 comes first. Its once rule clicks 9108 at the first
// wait, which leads to 7300 for typing the folder; back in 5445, the plain rule accepts. The
// folder is typed as E:\BK and the combo shows E:\BK\, so the closing backslash is added on the
// way.
TEST_F(RestoreDialog, ANewUserWithoutRememberedLocationsIsAskedWhereTheBackupIs) {
  BackUp({"SMITHJ", "BAKER"}, kBk);
  const DialogRun run = RunDialog(R"(
once when dialog 7300 waits: type 7302 "E:\\BK"; click 1
once when dialog 5445 waits: click 9108
when dialog 5445 waits: click 1
when dialog 5443 waits: click 2
)");
  EXPECT_EQ(run.Last().Column(IDC_RESTORE_CLIENTS_AVAILABLE), (std::vector<std::string>{"BAKER", "SMITHJ"}));
  EXPECT_EQ(run.Last().Selected(IDC_RESTORE_BACKUP_LOCATION), kBk);
}

TEST_F(RestoreDialog, ReceiveFromChoosesEverythingAndNamesTheClientsItCannotList) {
  const std::string folder = "E:\\RECEIVED\\";
  BackUp({"SMITHJ", "BAKER", "GREENE"}, folder);
  // Without the list file, the client folders are what is left in the received folder to tell
  // which clients it holds.
  fs::remove(Linux(folder + kListFile));
  // BAKER's general record arrives damaged: its name holds an escape sequence and a line end.
  const std::string general = Linux(folder + "BAKER\\5BAKERNG.US9");
  // Opening for both reading and writing keeps the file's contents, so only the name's bytes are
  // replaced.
  std::fstream record(general, std::ios::in | std::ios::out | std::ios::binary);
  record.seekp(CArchCltList::GeneralRecordFields::kNameOffset);
  // The text has 14 characters: 5 for Baker, 1 for the escape, 3 for [2J, 1 for the line end and 4
  // for fake. The 15th byte is the literal's closing zero, which ends the name there.
  record.write("Baker\x1B[2J\nfake", 15);
  // Closing flushes the stream, so the dialog reads the damaged record and not the old one.
  record.close();

  // The cancel rule waits for two rows in the selected list, so the run ends only after the
  // clients that can be restored have been put there.
  const DialogRun run = RunDialog(
      "when message \"The following clients can't be restored:*\": answer IDOK\n"
      "when dialog 5443 waits and list 9135 rows = 2: click 2\n",
      [&](CCltRestore& dialog) {
        // The dialog is handed a bare pointer; folder is declared outside the lambda and outlives
        // the run.
        dialog.m_pszSourceFolder = folder.c_str();
        dialog.m_nMode = MODE_RECEIVE_FROM;
      });
  ASSERT_EQ(run.messages.size(), 1U);
  // The escape and the line end appear as the visible texts \x1B and \x0A, so a damaged name can
  // neither act on the output nor start a line of its own in the message.
  EXPECT_EQ(run.messages[0],
            "The following clients can't be restored:\n"
            "BAKER Baker\\x1B[2J\\x0Afake: the client's record is damaged (its name holds control characters)");
  // No rule of the script chooses a client: in this mode they arrive already selected, and the
  // controls for changing or refreshing the location are off.
  EXPECT_EQ(run.Last().Column(IDC_RESTORE_CLIENTS_SELECTED), (std::vector<std::string>{"GREENE", "SMITHJ"}));
  EXPECT_FALSE(run.Last().Enabled(IDC_CHANGE_BACKUP_LOCATION));
  EXPECT_FALSE(run.Last().Enabled(IDC_REFRESH));
  EXPECT_FALSE(run.Opened(IDD_CLIENTS_NOT_FOUND));
}

TEST_F(RestoreDialog, ReceiveFromOpensOnTheCategoryInfoDatNames) {
  const std::string folder = "E:\\RECEIVED\\";
  BackUp({"SMITHJ"}, folder);
  // Puts real documents beside the client, so that opening on Documents has something to select.
  fs::copy(Linux("C:\\ZANDREL\\DOCS\\LETTERS"), Linux(folder + "LETTERS"));
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* category;
  };
  const std::string info = Linux(folder + "info.dat");
  // The text must match exactly: "contents-hint:Documents" opens on Documents, while one blank
  // after the colon falls back to Clients, as do a missing hint, a missing file and a link.
  const Case cases[] = {
      {"the hint on the last line, without a line end",
       [&] { WriteLinuxFile(info, "version: 2\r\ncontents-hint:Documents"); }, "Documents"},
      {"a blank after the colon", [&] { WriteLinuxFile(info, "contents-hint: Documents\n"); }, "Clients"},
      {"no hint line", [&] { WriteLinuxFile(info, "contents: Documents\ncontents-hint\n"); }, "Clients"},
      {"no info.dat", [&] { fs::remove(info); }, "Clients"},
      {"an info.dat that is a link",
       [&] {
         // The link's target holds a valid hint, so being a link is the only thing that can turn
         // the result to Clients.
         WriteLinuxFile(Linux("E:\\hint.dat"), "contents-hint:Documents\n");
         fs::create_symlink(Linux("E:\\hint.dat"), info);
       },
       "Clients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last case left: create_symlink fails if the name is taken, and writing
    // through a leftover link would change its target. Removing a file that does not exist is no
    // error here.
    fs::remove(info);
    c.write();
    const DialogRun run = RunDialog(kCancel, [&](CCltRestore& dialog) {
      dialog.m_pszSourceFolder = folder.c_str();
      dialog.m_nMode = MODE_RECEIVE_FROM;
    });
    const bool documents = std::string(c.category) == "Documents";
    EXPECT_EQ(run.Last().Selected(IDC_RESTORE_CATEGORY), c.category);
    EXPECT_EQ(run.Last().Visible(IDC_RESTORE_DOCUMENTS_AVAILABLE), documents);
    if (documents)
      EXPECT_FALSE(run.Last().Column(IDC_RESTORE_DOCUMENTS_SELECTED, 1).empty());
    else
      EXPECT_EQ(run.Last().Column(IDC_RESTORE_CLIENTS_SELECTED), (std::vector<std::string>{"SMITHJ"}));
  }
}

TEST_F(RestoreDialog, TheCategoryComboSwitchesBetweenClientsAndDocuments) {
  // The script tells the lists apart by their row counts: it waits for exactly two clients and for
  // at least one document, so a change to this data has to be made in the rules as well.
  BackUp({"SMITHJ", "BAKER"}, kBk);
  fs::copy(Linux("C:\\ZANDREL\\DOCS\\LETTERS"), Linux(std::string(kBk) + "LETTERS"));
  RememberLocations({kBk});
  // The once rules are the steps of the run. A pick switches the category at once; typed text
  // takes effect when the focus moves to the list 9127, but not when it moves to Cancel (2).
  const DialogRun run = RunDialog(R"(
once when dialog 5443 waits and list 9127 rows = 2: pick 9129 "Documents"
once when dialog 5443 waits and list 9130 rows >= 1: pick 9129 "Clients"
once when dialog 5443 waits and list 9127 rows = 2 and combo 9129 current = 0: type 9129 "Documents"; focus 9127
once when dialog 5443 waits and list 9130 rows >= 1: type 9129 "Clients"; focus 2
when dialog 5443 waits: click 2
)");
  const std::vector<std::string> letters = {"ENGAGE.DOC", "INVOICE.DOC"};
  std::vector<std::vector<std::string>> clients, documents;
  // Sorts the recorded waits by which list is on screen, keeping their order, so clients[1] is the
  // client list after the return from Documents.
  for (const View& view : run.views) {
    if (view.Visible(IDC_RESTORE_CLIENTS_AVAILABLE)) clients.push_back(view.Column(IDC_RESTORE_CLIENTS_AVAILABLE));
    // Column 1 of the document list holds the file names.
    if (view.Visible(IDC_RESTORE_DOCUMENTS_AVAILABLE))
      documents.push_back(view.Column(IDC_RESTORE_DOCUMENTS_AVAILABLE, 1));
    EXPECT_EQ(view.Selected(IDC_RESTORE_BACKUP_LOCATION), kBk);
  }
  // Clients, Documents, Clients, Documents (typed, then a tab); typing Clients and tabbing to
  // Cancel leaves the documents.
  ASSERT_EQ(clients.size(), 2U);
  EXPECT_EQ(clients[1], (std::vector<std::string>{"BAKER", "SMITHJ"}));
  // At least two rather than exactly two: a wait after the typed Clients shows the documents once
  // more.
  ASSERT_GE(documents.size(), 2U);
  EXPECT_EQ(documents.back(), letters);
  EXPECT_TRUE(run.Last().Visible(IDC_RESTORE_DOCUMENTS_AVAILABLE));
  EXPECT_FALSE(run.Last().Enabled(IDC_PREPARER));
}

TEST_F(RestoreDialog, ClientXmlIsOfferedAsTheConfigurationSays) {
  struct Case {
    const char* forceOn;
    const char* forceOff;
    bool virtualOffice;
    bool offered;
  };
  // The rows fix an order of precedence. A forceOn of "true" offers the category even against a
  // forceOff of "true"; otherwise a forceOff of "true" withholds it, and with neither set
  // virtualOffice decides. "yes" does not count as "true", so the last case falls through to
  // virtualOffice and offers nothing.
  const Case cases[] = {{"false", "false", false, false}, {"false", "false", true, true},
                        {"false", "true", true, false},   {"true", "true", false, true},
                        {"yes", "false", false, false}};
  BackUp({"SMITHJ"}, kBk);
  RememberLocations({kBk});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forceOn) + " " + c.forceOff + (c.virtualOffice ? " virtual" : ""));
    CTax::inst().config(99999, "SU")->set("backupRestoreXML:forceOn", c.forceOn);
    CTax::inst().config(99999, "SU")->set("backupRestoreXML:forceOff", c.forceOff);
    host::Profile::Current().settings.virtualOffice = c.virtualOffice;
    const DialogRun run = RunDialog(kCancel);
    std::vector<std::string> rows = {"Clients", "Documents", "System settings", "Product settings", "Data Mining"};
    if (c.offered) rows.push_back("Client XML");
    // Comparing the whole list also fixes the order: Client XML, when offered, comes last.
    EXPECT_EQ(run.Last()[IDC_RESTORE_CATEGORY].rows, rows);
  }
}

// Cancelling and being refused both answer 2, so the two are told apart by the dialogs that
// opened.
TEST_F(RestoreDialog, TheServiceAnswersTwoAndShowsNothingWithoutTheRestorePrivilege) {
  BackUp({"SMITHJ"}, kBk);
  RememberLocations({kBk});
  ULONG answer = 0;
  const DialogRun shown = RunService(kCancel, &answer);
  EXPECT_EQ(answer, 2U);
  EXPECT_TRUE(shown.Opened(IDD_RESTORE));

  // Same user with backing up as the only privilege, which is not enough to restore.
  g_currentUser = User(g_currentUser.Name(), g_currentUser.FullName(), {Privilege::BackupClients});
  const DialogRun refused = RunService(kCancel, &answer);
  EXPECT_EQ(answer, 2U);
  EXPECT_TRUE(refused.dialogsOpened.empty());
}

// ---- the cabinet

class CabinetSource : public RestoreDialogTest {
 protected:
  void SetUp() override {
    RestoreDialogTest::SetUp();
    // The store opens on the demo firm's cabinet, so the base SetUp has to make the firm first.
    store.emplace(vek_core_library::Path(host::firm::FirmBuilder::kCabinetPath));
  }
  // A version of the owner holding one file of the documents folder under a folder of its data.
  std::string Store(const std::string& owner, const std::string& category, const std::string& file,
                    const std::string& folder, products::cabinet::VersionDetails details = {}) {
    // The owner must be a text that Owner::Parse accepts, such as SMITHJ or $GLOBAL, because the
    // result is dereferenced at once.
    products::cabinet::VersionDraft draft(store->Root() + owner.c_str(), *products::cabinet::Owner::Parse(owner),
                                          category);
    // The ASSERT macros need a function returning void, so failures here are recorded with EXPECT
    // and a version that was not committed gives "".
    EXPECT_TRUE(draft.AddFile(vek_core_library::Path(file.c_str()), folder));
    const auto version = draft.Commit(details);
    EXPECT_TRUE(version.has_value());
    return version ? version->text : std::string();
  }
  // Empty until SetUp, since the fixture object exists before the firm does.
  std::optional<products::cabinet::CabinetStore> store;
};

// Ticks the cabinet box (9132), highlights the first row, moves it over with 1013 and cancels. The
// checks then compare two moments: the cabinet's clients listed with none chosen, and one client
// chosen.
TEST_F(CabinetSource, ClientsFromTheCabinetAreRestoredOneAtATime) {
  const std::string general = "C:\\ZANDREL\\DATA\\SMITHJ\\4SMITHNG.US9";
  Store("SMITHJ", "Clients", general, "SMITHJ", {"John & Mary Smith", 20191231, ""});
  Store("NEWCO", "Clients", general, "NEWCO", {"New Company", 20191340, ""});  // a fiscal year end that is no day
  // One client in the folder against two in the cabinet: the script knows from the row count, 1 or
  // 2, which source the list shows.
  BackUp({"SMITHJ"}, kBk);
  RememberLocations({kBk});
  CCltRef newco;
  const DialogRun run = RunDialog(
      R"(
once when dialog 5443 waits and list 9127 rows = 1: click 9132
once when dialog 5443 waits and list 9127 rows = 2: select 9127 0
once when dialog 5443 waits and list 9127 selected = 1 and button 1013 enabled: click 1013
when dialog 5443 waits: click 2
)",
      {}, [&](CCltRestore& dialog) {
        // Copies the reference out, as the dialog and its list are gone once RunDialog returns.
        for (const CCltRef& ref : dialog.m_cltRefs)
          if (ref.GetCltID().GetString() == "NEWCO") newco = ref;
      });
  // The cabinet's clients, the one the data location lacks shown as such.
  const View* listed = nullptr;
  // Keeps the last view with two rows, the one where NEWCO is highlighted but not yet moved over.
  // That is why Restore is still expected to be disabled in it.
  for (const View& view : run.views)
    if (view.Column(IDC_RESTORE_CLIENTS_AVAILABLE).size() == 2) listed = &view;
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->Column(IDC_RESTORE_CLIENTS_AVAILABLE), (std::vector<std::string>{"NEWCO", "SMITHJ"}));
  EXPECT_EQ(listed->Column(IDC_RESTORE_CLIENTS_AVAILABLE, 2), (std::vector<std::string>{"Not in ZD", "1040"}));
  EXPECT_EQ(listed->Column(IDC_RESTORE_CLIENTS_AVAILABLE, 1),
            (std::vector<std::string>{"New Company", "John & Mary Smith"}));
  // 20191340 would be month 13, day 40. The client is still listed, with a date whose parts are -1
  // instead of a made-up day.
  EXPECT_EQ(newco.GetFYE(), VEKDataType::CVekDate(-1, -1, -1));
  // A person can highlight only one row.
  EXPECT_TRUE((listed->controls.at(IDC_RESTORE_CLIENTS_AVAILABLE).style & LVS_SINGLESEL) != 0);
  EXPECT_FALSE(listed->Enabled(IDC_SELECT_ALL));
  EXPECT_EQ(listed->controls.at(IDC_RESTORE).text, "Con&tinue...");
  EXPECT_FALSE(listed->Enabled(IDC_RESTORE));
  // These controls belong to the folder location and are off while the cabinet is the source; the
  // cabinet's own location line is on instead.
  for (const int id : {IDC_RESTORE_BACKUP_LOCATION, IDC_CHANGE_BACKUP_LOCATION, IDC_REFRESH,
                       IDC_RESTORE_BACKUP_LOCATION_LABEL, IDC_RESTORE_BACKUP_DATA_GROUP})
    EXPECT_FALSE(listed->Enabled(id)) << id;
  EXPECT_TRUE(listed->Enabled(IDC_RESTORE_STOWCASE_LOCATION));

  // One client chosen: Continue is enabled, nothing more can be chosen.
  const View& chosen = run.Last();
  EXPECT_EQ(chosen.Column(IDC_RESTORE_CLIENTS_SELECTED), (std::vector<std::string>{"NEWCO"}));
  EXPECT_TRUE(chosen.Enabled(IDC_RESTORE));
  EXPECT_FALSE(chosen.Enabled(IDC_SELECT));
  EXPECT_FALSE(chosen.Enabled(IDC_SELECT_ALL));
  // The choice of the cabinet is remembered.
  EXPECT_TRUE(CTax::inst().UsrMisc()->bGetFocusBySW());
}

TEST_F(CabinetSource, DocumentVersionsComeFromTheFirmsGlobalDrawer) {
  BackUp({"SMITHJ"}, kBk);
  RememberLocations({kBk});
  // The script runs twice, and the cabinet stays remembered as the source after the first run. So
  // the second rule clicks the box only while it is unchecked; a plain click would switch the
  // cabinet off again. "rows >= 0" also accepts an empty document list, as no documents were
  // backed up. The version is picked twice on purpose, for the extraction count below.
  const std::string script = R"(
once when dialog 5443 waits and list 9127 rows = 1: pick 9129 "Documents"
once when dialog 5443 waits and list 9130 rows >= 0 and check 9132 unchecked: click 9132
once when dialog 5443 waits and combo 9191 rows >= 1: pick 9191 0
once when dialog 5443 waits and combo 9191 rows >= 1: pick 9191 0
when dialog 5443 waits: click 2
)";
  // Without a version of "$GLOBAL" there is nothing to list.
  Store("SMITHJ", "Clients", "C:\\ZANDREL\\DATA\\SMITHJ\\4SMITHNG.US9", "SMITHJ");
  const DialogRun none = RunDialog(script);
  // With no versions in the combo, the two pick rules never apply and the run goes straight to
  // Cancel.
  EXPECT_EQ(none.Last()[IDC_STOWCASE_VERSION].rowCount, 0);
  EXPECT_TRUE(none.Last().Column(IDC_RESTORE_DOCUMENTS_AVAILABLE).empty());

  const std::string letters = Store("$GLOBAL", "Documents", "C:\\ZANDREL\\DOCS\\LETTERS\\ENGAGE.DOC", "LETTERS");
  // A second version of the same owner but of another category; the combo must list only the
  // Documents one.
  Store("$GLOBAL", "System settings", "C:\\ZANDREL\\DOCS\\$SYSDATA\\SYSTEM.INI", "$SYSDATA");
  std::size_t extractions = 0;
  const DialogRun run = RunDialog(script, {}, [&](CCltRestore& dialog) {
    // Counted while the dialog still exists, since its temporary folders are reached through it.
    extractions = dialog.m_tempFolders.folders().size();
    EXPECT_EQ(dialog.m_extractedVersions.size(), 1U);
  });
  EXPECT_EQ(run.Last()[IDC_STOWCASE_VERSION].rows, (std::vector<std::string>{letters}));
  EXPECT_TRUE(run.Last().Enabled(IDC_STOWCASE_VERSION));
  EXPECT_EQ(run.Last()[IDC_STOWCASE_SOURCE].text, "System backups in Stowca&se");
  EXPECT_EQ(run.Last().Column(IDC_RESTORE_DOCUMENTS_AVAILABLE, 1), (std::vector<std::string>{"ENGAGE.DOC"}));
  // The version chosen twice was extracted once.
  EXPECT_EQ(extractions, 1U);
}

TEST_F(CabinetSource, ACabinetThatCannotServeLeavesTheBoxDisabled) {
  auto settings = products::CurrentSettings();
  settings.cabinetName = "Tillbox";
  products::WriteCurrentSettings(settings);
  BackUp({"SMITHJ"}, kBk);
  RememberLocations({kBk});
  // The user's remembered source is the cabinet, yet it cannot be used: the dialog has to fall
  // back to the folder location, where SMITHJ is listed.
  CTax::inst().UsrMisc()->PutFocusBySW(true);
  const DialogRun run = RunDialog(kCancel);
  EXPECT_FALSE(run.Last().Enabled(IDC_STOWCASE_SOURCE));
  EXPECT_FALSE(run.Last().Enabled(IDC_RESTORE_STOWCASE_LOCATION));
  EXPECT_EQ(run.Last().Column(IDC_RESTORE_CLIENTS_AVAILABLE), (std::vector<std::string>{"SMITHJ"}));
}

}  // namespace
}  // namespace restore_test
