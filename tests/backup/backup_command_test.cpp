// The Backup command through its service: the dialog's categories and lists, clients and
// documents backed up to a folder, the drive check and the locations that are refused.
#include <filesystem>

#include <gtest/gtest.h>

#include "backup_dialog_fixture.h"
#include "host/app/app.h"
#include "host/files/cltzip.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "resources/resource.h"

namespace backup_test {
namespace {

// Button 2 is clicked only while it reads "&Done", so the rule holds back as long as the button
// carries another text.
constexpr const char* kPressDone = "when dialog 5444 waits and button 2 reads \"&Done\": click 2\n";
// The same rule for dialog 5446, the status dialog of a documents backup; client backups report in
// 5444.
constexpr const char* kPressDocumentsDone = "when dialog 5446 waits and button 2 reads \"&Done\": click 2\n";
// The demo firm's clients as the client list shows them, sorted by ID.
const std::vector<std::string> kFirm = {"ACME01", "BAKER", "DELTA-S",  "GREENE",  "HOPE990",
                                        "JONESR", "KLEIN", "OLDTIMER", "PAYROL1", "SMITHJ"};
constexpr int kKlein = 6;
constexpr int kSmith = 9;

// A script that backs the clients of the rows up into the location typed into 9115, which is made
// first (a backup location is a folder that exists).
std::string BackUpRows(const std::string& rows, const std::string& location) {
  // The folder has to exist before the script types it, so a test of a location that is not there
  // yet writes its own script instead of calling this.
  std::filesystem::create_directories(Linux(location));
  // The four actions form one block and so answer a single wait of the dialog: select the rows,
  // move them over with 1013, type the location, press OK. Rows count from zero in kFirm, so "6,9"
  // means KLEIN and SMITHJ. The closing rule for 5444 is added because the run ends only when the
  // status dialog is dismissed.
  return "once when dialog 5441 waits:\n    select 9104 " + rows + "\n    click 1013\n    type 9115 " +
         zd::ui::Quoted(location) + "\n    click 1\n" + kPressDone;
}

class BackupCommandTest : public BackupDialogTest {};

// The answer is 2 in all three cases, so it cannot tell them apart. What happened is read from the
// transcript instead: a confirmed backup opens 5441 and 5444, a cancelled one only 5441, and a
// user without the privilege sees neither.
TEST_F(BackupCommandTest, TheServiceAnswersTwoWhetherTheBackupRanWasCancelledOrRefused) {
  struct Case {
    const char* what;
    const char* user;
    std::string script;
    bool dialogShown;
    bool statusShown;
  };
  const std::vector<Case> cases = {
      {"confirmed", "ADMIN", BackUpRows("6", "E:\\BK\\"), true, true},
      {"cancelled", "ADMIN", "when dialog 5441 waits: click 2", true, false},
      {"without the privilege", "CLERK", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The user is switched in the profile and then applied before the command runs, so that the
    // privilege is judged for the user of this case.
    host::Profile::Current().settings.currentUser = c.user;
    host::Profile::Current().Apply();
    const DialogRun run = RunBackupCommand(c.script);
    EXPECT_EQ(run.answer, 2u);
    // Contains compares whole lines, so the dialog number and the title both have to match
    // exactly.
    EXPECT_EQ(Contains(run.transcript, "open 5441 \"Backup\""), c.dialogShown);
    EXPECT_EQ(Contains(run.transcript, "open 5444 \"Backup Status\""), c.statusShown);
  }
}

TEST_F(BackupCommandTest, ChosenClientsGoToTheBackupLocationWithTheirCatalogueAndHistory) {
  // The location is typed without its closing backslash; the event checked below shows that the
  // dialog adds it.
  const DialogRun run = RunBackupCommand(BackUpRows("6,9", "E:\\BK"));
  ASSERT_EQ(run.answer, 2u);
  for (const char* id : {"KLEIN", "SMITHJ"}) {
    SCOPED_TRACE(id);
    // Every file of the client's folder is there as it is; the archive is compared by its entries
    // (the next test), the depreciation files by the worker's own tests.
    Tree backup = Snapshot(Linux(std::string("E:\\BK\\") + id));
    // The walk goes over the firm's files, so a file missing from the backup is noticed but an
    // extra one in the backup is not.
    for (const auto& [name, bytes] : Snapshot(Linux(std::string(kData) + id)))
      if (!name.ends_with(".ZIP")) {
        // Looking up a name the backup lacks yields empty bytes, which differ from those of a file
        // with content. The comparison sits inside EXPECT_TRUE so that a failure prints the file's
        // name and not its contents.
        EXPECT_TRUE(backup[name] == bytes) << name;
      }
    EXPECT_EQ(Events(id).back(), "Backup To E:\\BK\\");
  }
  std::vector<std::string> catalogued;
  for (const CCltRef& client : Catalogued("E:\\BK\\")) catalogued.push_back(client.GetCltID().GetString().str());
  // The vectors are compared in order, so this also fixes that the catalogue lists the two clients
  // by ID and holds nobody else.
  EXPECT_EQ(catalogued, (std::vector<std::string>{"KLEIN", "SMITHJ"}));
  EXPECT_FALSE(Exists("E:\\BK\\ACME01"));
}

// The encrypt box starts ticked, so one click on 9206 unticks it. Both settings must give an
// archive with the same entries as the firm's own; only the encryption may differ.
TEST_F(BackupCommandTest, EncryptClientBackupKeepsTheArchiveEncrypted) {
  struct Case {
    bool untick;
    bool encrypted;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.untick ? "unticked" : "ticked");
    // Each case has a location of its own, so the second run cannot be judged by the archive the
    // first one left.
    const std::string location = c.untick ? "E:\\PLAIN\\" : "E:\\SEALED\\";
    std::filesystem::create_directories(Linux(location));
    std::string script = "once when dialog 5441 waits:\n    select 9104 9\n    click 1013\n";
    if (c.untick) script += "    click 9206\n";
    script += "    type 9115 " + zd::ui::Quoted(location) + "\n    click 1\n" + kPressDone;
    ASSERT_EQ(RunBackupCommand(script).answer, 2u);
    const std::string archive = location + "SMITHJ\\0SMITHJ.ZIP";
    ASSERT_TRUE(Exists(archive));
    // Comparing the BOOL with FALSE turns it into the case's flag: an encrypted archive answers
    // FALSE, which makes the left side true. The check for existence comes first so that the
    // answer is about a real file.
    EXPECT_EQ(CTaxCltZip::IsUnencryptedZipFile(archive.c_str()) == FALSE, c.encrypted);
    EXPECT_EQ(worker_test::ArchiveEntries(archive),
              worker_test::ArchiveEntries(std::string(kData) + "SMITHJ\\0SMITHJ.ZIP"));
  }
}

TEST_F(BackupCommandTest, EachDocumentCategoryGoesBelowTheLocationAsTheFirmKeepsIt) {
  struct Case {
    int row;
    std::vector<std::pair<std::string, std::string>> folders;  // the firm's, and below the location
  };
  const std::string office = "C:\\ZANDREL\\OFFICES\\MAIN\\";
  const std::vector<Case> cases = {
      {1, {{"LETTERS", "LETTERS"}}},
      {2, {{"$SYSDATA", "$SYSDATA"}, {"UPDATES", "UPDATES"}, {"", "OFFICES"}}},
      {3, {{"PRODUCTS", "PRODUCTS"}}},
      {4, {{"MINING", "MINING"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string location = "E:\\DOCS" + std::to_string(c.row) + "\\";
    // The category is picked in one wait and the documents moved in the next, when the dialog
    // already shows that category's list. No row is selected before 1016 is clicked, and the
    // expected tree below holds the complete folders.
    const std::string script = "once when dialog 5441 waits: pick 9110 " + std::to_string(c.row) +
                               "\nonce when dialog 5441 waits:\n    click 1016\n    type 9115 " +
                               zd::ui::Quoted(location) + "\n    click 1\n" + kPressDocumentsDone;
    const DialogRun run = RunBackupCommand(script);
    ASSERT_EQ(run.answer, 2u);
    ASSERT_TRUE(Contains(run.transcript, "close 5446 \"Backup Status\" -> 2")) << run.transcript.back();
    Tree expected;
    for (const auto& [firm, below] : c.folders) {
      // The entry without a firm folder stands for the main office's own folder, which lies
      // outside kDocuments. Its files are expected below OFFICES, so row 2 gathers its tree from
      // three sources.
      const std::string from = firm.empty() ? office : std::string(kDocuments) + firm;
      for (const auto& [name, bytes] : Snapshot(Linux(from))) expected[below + "/" + name] = bytes;
    }
    // The trees are compared whole, so an extra file below the location fails the test just as a
    // missing one does.
    EXPECT_EQ(Snapshot(Linux(location)), expected);
  }
}

// Four blocks answer four waits: check KLEIN out, switch to documents, switch back, cancel. A
// screen is taken before its block is carried out, so each one shows the effect of the block
// before it.
TEST_F(BackupCommandTest, TheCategorySwitchShowsTheListsAndOptionsOfTheCategory) {
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n    click 9179\n"
      "once when dialog 5441 waits: pick 9110 1\n"
      "once when dialog 5441 waits: pick 9110 0\n"
      "once when dialog 5441 waits: click 2\n");
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  // The count is asserted because the references below index into the vector.
  ASSERT_EQ(screens.size(), 4u);
  const Screen& clients = screens[0];
  const Screen& checkedOut = screens[1];
  const Screen& documents = screens[2];
  const Screen& back = screens[3];

  // The first and the last screen must look alike: the round trip through Documents leaves the
  // client controls as they were. The available list is the full firm on both, KLEIN included,
  // although the first block chose that client.
  for (const Screen* screen : {&clients, &back}) {
    for (const int id : {IDC_CLIENTS_AVAILABLE, IDC_CLIENTS_SELECTED, IDC_DATA_LOCATION, IDC_CHECK_OUT, IDC_ENCRYPT})
      EXPECT_TRUE((*screen)[id].visible) << id;
    for (const int id : {IDC_DOCUMENTS_AVAILABLE, IDC_DOCUMENTS_SELECTED, IDC_OFFICE})
      EXPECT_FALSE((*screen)[id].visible) << id;
    EXPECT_EQ((*screen)[IDC_CATEGORY].text, "Clients");
    EXPECT_EQ(screen->column0.at(IDC_CLIENTS_AVAILABLE), kFirm);
  }
  // Ticking the box also renames the OK button, which is the visible sign that the clients will be
  // checked out.
  EXPECT_EQ(checkedOut[IDC_CHECK_OUT].check, BST_CHECKED);
  EXPECT_EQ(checkedOut[IDOK].text, "&Check Out");

  for (const int id : {IDC_DOCUMENTS_AVAILABLE, IDC_DOCUMENTS_SELECTED, IDC_OFFICE, IDC_FROM_OFFICE_LABEL})
    EXPECT_TRUE(documents[id].visible) << id;
  for (const int id : {IDC_CLIENTS_AVAILABLE, IDC_CLIENTS_SELECTED, IDC_DATA_LOCATION, IDC_FROM_DATA_LOCATION_LABEL,
                       IDC_CHECK_OUT, IDC_ENCRYPT})
    EXPECT_FALSE(documents[id].visible) << id;
  // These three stay on the screen for documents, so they are checked for being disabled and not
  // for being hidden.
  for (const int id : {IDC_PREPARER, IDC_MODIFY_EVENT, IDC_EXCLUDE_UNCHANGED})
    EXPECT_FALSE(documents[id].enabled) << id;
  EXPECT_EQ(documents[IDC_CATEGORY].text, "Documents");
  EXPECT_EQ(documents.column1.at(IDC_DOCUMENTS_AVAILABLE), (std::vector<std::string>{"ENGAGE.DOC", "INVOICE.DOC"}));
  EXPECT_EQ(documents[IDC_OFFICE].text, "Main Office");

  // Documents are never checked out: back on Clients the box is clear, the encrypt box as it was.
  EXPECT_EQ(back[IDC_CHECK_OUT].check, BST_UNCHECKED);
  EXPECT_EQ(back[IDC_ENCRYPT].check, BST_CHECKED);
}

// Typing the text does not switch the category by itself; the combo acts on it when it loses the
// focus. Moving to the client list therefore brings up the documents, while moving to Cancel
// leaves the client lists in place, so that someone who wants out sets off nothing.
TEST_F(BackupCommandTest, ACategoryTypedIntoTheComboSwitchesWhenTheFocusLeavesItForAnyButCancel) {
  for (const int target : {IDC_CLIENTS_AVAILABLE, IDCANCEL}) {
    SCOPED_TRACE(target);
    const DialogRun run = RunBackupCommand("once when dialog 5441 waits:\n    type 9110 \"Documents\"\n    focus " +
                                           std::to_string(target) + "\nonce when dialog 5441 waits: click 2\n");
    const std::vector<Screen> screens = run.Of(IDD_BACKUP);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1][IDC_DOCUMENTS_AVAILABLE].visible, target != IDCANCEL);
    EXPECT_EQ(screens[1][IDC_CLIENTS_AVAILABLE].visible, target == IDCANCEL);
  }
}

// The click clears IDC_FILTER_1040 while the client list is showing, which removes SMITHJ and
// keeps KLEIN. The documents are hidden at that moment, yet once category 3 is picked their list
// is already narrowed to 1120.SET.
TEST_F(BackupCommandTest, AProductBoxClickedOnTheClientListAlsoFiltersTheHiddenDocuments) {
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits: click 1006\n"
      "once when dialog 5441 waits: pick 9110 3\n"
      "once when dialog 5441 waits: click 2\n");
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 3u);
  const std::vector<std::string> clients = screens[1].column0.at(IDC_CLIENTS_AVAILABLE);
  EXPECT_FALSE(Contains(clients, "SMITHJ"));
  EXPECT_TRUE(Contains(clients, "KLEIN"));
  EXPECT_EQ(screens[2].column1.at(IDC_DOCUMENTS_AVAILABLE), std::vector<std::string>{"1120.SET"});
  EXPECT_EQ(screens[2][IDC_FILTER_1040].check, BST_UNCHECKED);
}

TEST_F(BackupCommandTest, AnOfficeChosenForDocumentsBecomesTheDefaultOfficeAndListsItsSettings) {
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits: pick 9110 2\n"
      "once when dialog 5441 waits: pick 9114 \"Branch Office\"\n"
      "once when dialog 5441 waits: click 2\n");
  // The dialog was left with Cancel, so the default office and the frame title change when the
  // office is picked and do not wait for OK.
  EXPECT_EQ(CTax::inst().UsrMisc()->DefOffice(), "Branch Office");
  EXPECT_EQ(host::TaxApp::Instance().GetFrameTitle(), "Zandrel - Branch Office - Main data");
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[2][IDC_OFFICE].text, "Branch Office");
  EXPECT_TRUE(Contains(screens[2].column1.at(IDC_DOCUMENTS_AVAILABLE), "Office listing"));
}

// Row 0 of the data location combo is picked with the user's prompt setting off and then on. The
// rule for 7320 is in both scripts and stays idle when that dialog does not open.
TEST_F(BackupCommandTest, ChoosingTheDataLocationAsksForTheOfficeWhenTheUserWantsThat) {
  for (const bool prompt : {false, true}) {
    SCOPED_TRACE(prompt);
    host::Profile::Current().CurrentUserSettings().promptOfficeSelectionDlg = prompt;
    const DialogRun run = RunBackupCommand(
        "once when dialog 5441 waits: pick 9113 0\n"
        "when dialog 7320 waits: click 2\n"
        "once when dialog 5441 waits: click 2\n");
    EXPECT_EQ(Contains(run.transcript, "open 7320 \"Select Office\""), prompt);
    // The location is made the firm's again and its clients listed anew.
    const std::vector<Screen> screens = run.Of(IDD_BACKUP);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].column0.at(IDC_CLIENTS_AVAILABLE), kFirm);
  }
}

// Q: is not mapped, so OK brings up dialog 7310 before the backup starts. Cancelling it returns to
// the Backup dialog; entering E:\BK2 carries the backup on to that folder.
TEST_F(BackupCommandTest, ALocationOnADriveThatIsNotMappedAsksForAnotherUntilOneIsThere) {
  struct Case {
    const char* what;
    const char* answer;  // in the drive prompt
    bool backedUp;
  };
  std::filesystem::create_directories(Linux("E:\\BK2"));
  // The order of the cases matters. Both look for KLEIN's file below E:\BK2, and the cancelled run
  // expects it to be absent, so it has to come before the run that writes it.
  for (const Case& c :
       {Case{"cancelled", "click 2", false}, Case{"another location", "type 7312 \"E:\\\\BK2\"\n    click 1", true}}) {
    SCOPED_TRACE(c.what);
    // Backslashes are doubled once for C++ and once more for the script's quoted text, so the
    // dialog receives Q:\BK. The block that clicks 2 on 5441 serves the cancelled case, where the
    // dialog comes back and has to be closed.
    const DialogRun run =
        RunBackupCommand(std::string("once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                     "    type 9115 \"Q:\\\\BK\"\n    click 1\n"
                                     "when dialog 7310 waits:\n    ") +
                         c.answer + "\nonce when dialog 5441 waits: click 2\n" + kPressDone);
    const std::vector<Screen> prompts = run.Of(7310);
    // One prompt is enough: the replacement location is accepted without a second question.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0][7311].text,
              "Backing up clients: the drive of \"Q:\\BK\" cannot be reached. Make the drive available, or enter "
              "another location.");
    EXPECT_EQ(Exists("E:\\BK2\\KLEIN\\8KLEINNG.US9"), c.backedUp);
    if (c.backedUp) continue;
    // The dialog stays, with the focus on the location's button.
    const std::vector<Screen> screens = run.Of(IDD_BACKUP);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(screens[1][IDC_MODIFY_BACKUP_LOCATION].focused);
    EXPECT_FALSE(Contains(run.transcript, "open 5444 \"Backup Status\""));
  }
}

// The three spellings lack different parts: BK\SUB has neither drive nor root, \BK has a root but
// no drive, and E:BK has a drive but no root.
TEST_F(BackupCommandTest, ALocationWithoutADriveOfItsOwnIsAskedForAgainAndStartsNothing) {
  // Each would be taken relative to wherever the process happens to be.
  for (const std::string& location : {std::string("BK\\SUB"), std::string("\\BK"), std::string("E:BK")}) {
    SCOPED_TRACE(location);
    const DialogRun run = RunBackupCommand("once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                           "    type 9115 " +
                                           zd::ui::Quoted(location) +
                                           "\n    click 1\n"
                                           "when dialog 7310 waits: click 2\n"
                                           "once when dialog 5441 waits: click 2\n");
    // The prompt is cancelled at once, so it appears a single time and the script then closes the
    // Backup dialog.
    EXPECT_EQ(run.Of(7310).size(), 1u);
    EXPECT_FALSE(Contains(run.transcript, "open 5444 \"Backup Status\""));
  }
}

// The person may type the folder as the host system names it. The backup must still be recorded by
// its DOS path, since the catalogue and the client's history are both read back with E:\LINUXBK\.
TEST_F(BackupCommandTest, ALocationTypedAsALinuxPathIsBackedUpIntoAsTheDosPathOfItsDrive) {
  const std::string typed = Linux("E:\\LINUXBK");
  std::filesystem::create_directories(typed);
  // The script presses Enter here where the other tests click button 1, so the typed path is also
  // taken when the dialog is confirmed from the keyboard.
  const DialogRun run = RunBackupCommand("once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                         "    type 9115 " +
                                         zd::ui::Quoted(typed) + "\n    enter\n" + kPressDone);
  ASSERT_EQ(run.answer, 2u);
  EXPECT_TRUE(run.Of(7310).empty()) << "the drive is there";
  ASSERT_EQ(Catalogued("E:\\LINUXBK\\").size(), 1u);
  EXPECT_EQ(Events("KLEIN").back(), "Backup To E:\\LINUXBK\\");
}

TEST_F(BackupCommandTest, AFolderThatIsNotThereYetIsMadeAndBackedUpInto) {
  // BackUpRows is not used because it would make the folder first. Neither NEW nor NIGHTLY exists,
  // so two levels have to be made.
  const DialogRun run = RunBackupCommand(std::string("once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                         "    type 9115 \"E:\\\\NEW\\\\NIGHTLY\"\n    click 1\n") +
                                         kPressDone);
  ASSERT_EQ(run.answer, 2u);
  EXPECT_TRUE(run.Of(5449).empty()) << "the location can be made";
  ASSERT_EQ(Catalogued("E:\\NEW\\NIGHTLY\\").size(), 1u);
  EXPECT_TRUE(Exists("E:\\NEW\\NIGHTLY\\KLEIN\\8KLEINNG.US9"));
}

// The second location is in lower case and one level below the data folder, so the refusal has to
// ignore case and cover subfolders. KLEIN is the client chosen, which shows that another client's
// folder is refused as well.
TEST_F(BackupCommandTest, TheDataLocationOrAFolderInsideItIsRefusedBeforeAnythingIsWritten) {
  const Tree before = Snapshot(Linux(kData));
  for (const char* location : {"C:\\ZANDREL\\DATA", "c:\\zandrel\\data\\SMITHJ\\"}) {
    SCOPED_TRACE(location);
    const DialogRun run = RunBackupCommand(BackUpRows("6", location) +
                                           "when message \"The clients cannot be backed up into their own data "
                                           "location:*\": answer IDOK\n"
                                           "once when dialog 5441 waits: click 2\n");
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_FALSE(Contains(run.transcript, "open 5444 \"Backup Status\""));
  }
  // Comparing names and contents of the whole data folder shows that neither refused run left
  // anything behind.
  EXPECT_EQ(Snapshot(Linux(kData)), before);
}

}  // namespace
}  // namespace backup_test
