// The Backup command's other destinations, Stowcase and the encrypted XML export, and the options
// that follow the destination: check-out, encryption and the OK button's text.
#include <filesystem>

#include <win32/shell.h>

#include <gtest/gtest.h>

#include "backup_dialog_fixture.h"
#include "host/app/app.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "products/cabinet/store.h"
#include "resources/resource.h"

namespace backup_test {
namespace {

// The click waits for the "&Done" text, as the status dialog stays open until it is dismissed. The
// XML tests do without this rule because there the dialog closes by itself.
constexpr const char* kPressDone = "when dialog 5444 waits and button 2 reads \"&Done\": click 2\n";

// A cabinet that cannot be opened counts as nothing stored. The owner must be a name that Parse
// accepts, since its result is dereferenced unchecked.
bool StoredInCabinet(const char* owner) {
  const auto store = products::cabinet::CabinetStore::ForDataPath(kCabinet);
  return store && store->Latest(*products::cabinet::Owner::Parse(owner)).has_value();
}

class BackupDestinationsTest : public BackupDialogTest {};

// The first wait chooses two clients and ticks check-out, the second chooses the cabinet with
// 9188, the third confirms. Screens are taken before the actions of their wait, so screens[1]
// still shows the button as "&Check Out" and screens[2] the state after the cabinet was chosen.
TEST_F(BackupDestinationsTest, ClientsChosenForStowcaseAreStoredThereWithoutCheckOutOrEncryption) {
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits:\n    select 9104 6,9\n    click 1013\n    click 9179\n"
      "once when dialog 5441 waits: click 9188\n"
      "once when dialog 5441 waits: click 1\n" +
      std::string(kPressDone));
  ASSERT_EQ(run.answer, 2u);
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0][IDC_STOWCASE_LOCATION].text, "Main data (C:\\STOWCASE\\LOC1\\)");
  // The cabinet's location is shown from the start but can be used only while the cabinet is the
  // destination; the folder button below behaves the other way round.
  EXPECT_FALSE(screens[0][IDC_STOWCASE_LOCATION].enabled);
  EXPECT_EQ(screens[1][IDOK].text, "&Check Out");
  // Choosing the cabinet clears both boxes, which do not apply to it.
  const Screen& cabinet = screens[2];
  for (const int id : {IDC_CHECK_OUT, IDC_ENCRYPT}) {
    EXPECT_EQ(cabinet[id].check, BST_UNCHECKED) << id;
    EXPECT_FALSE(cabinet[id].enabled) << id;
  }
  EXPECT_EQ(cabinet[IDOK].text, "&Backup");
  EXPECT_TRUE(cabinet[IDC_STOWCASE_LOCATION].enabled);
  EXPECT_FALSE(cabinet[IDC_MODIFY_BACKUP_LOCATION].enabled);

  EXPECT_TRUE(StoredInCabinet("KLEIN"));
  EXPECT_TRUE(StoredInCabinet("SMITHJ"));
  // A client that was not chosen must stay out of the cabinet, which also shows that
  // StoredInCabinet can answer no.
  EXPECT_FALSE(StoredInCabinet("ACME01"));
  CString reason;
  // This fails only when a lock is reported with the reason "checked out". It confirms that the
  // tick made in the first wait was really dropped and not merely hidden by the disabled box.
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, &reason) && reason == "checked out");
}

// The documents are not stored under a client: they go to the cabinet under the owner $GLOBAL.
// Category 2 is picked in its own wait so that 1016 acts on the list of that category.
TEST_F(BackupDestinationsTest, SystemSettingsChosenForStowcaseAreStoredAsTheFirmsDocuments) {
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits: pick 9110 2\n"
      "once when dialog 5441 waits:\n    click 1016\n    click 9188\n    click 1\n"
      "when dialog 5446 waits and button 2 reads \"&Done\": click 2\n");
  ASSERT_EQ(run.answer, 2u);
  EXPECT_TRUE(Contains(run.transcript, "close 5446 \"Backup Status\" -> 2"));
  EXPECT_TRUE(StoredInCabinet("$GLOBAL"));
}

// Choosing the XML destination with 9202 makes 9205 usable, which opens dialog 7300 for the
// folder. The script has no rule for the status dialog, so the run can end only if that dialog
// closes without a click.
TEST_F(BackupDestinationsTest, AnXmlBackupWritesTheSealedExportsIntoTheXmlFolderAndClosesByItself) {
  OfferXml("true");
  std::filesystem::create_directories(Linux("E:\\XML"));
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits:\n    select 9104 9\n    click 1013\n    click 9202\n"
      "once when dialog 5441 waits: click 9205\n"
      "when dialog 7300 waits:\n    type 7302 \"E:\\\\XML\"\n    click 1\n"
      "once when dialog 5441 waits: click 1\n");
  ASSERT_EQ(run.answer, 2u);
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 3u);
  const Screen& xml = screens[2];
  // The folder was typed as E:\XML; the dialog shows it with the closing backslash, and the
  // history records it in that form too.
  EXPECT_EQ(xml[IDC_XML_LOCATION].text, "E:\\XML\\");
  EXPECT_TRUE(xml[IDC_XML_LOCATION].enabled);
  for (const int id : {IDC_BACKUP_LOCATION, IDC_MODIFY_BACKUP_LOCATION, IDC_CHECK_OUT, IDC_ENCRYPT})
    EXPECT_FALSE(xml[id].enabled) << id;

  for (const char* file : {"E:\\XML\\49USSMITHJ.encr", "E:\\XML\\FA_SMITHJ.encr"})
    EXPECT_FALSE(ReadFile(file).empty()) << file;
  EXPECT_FALSE(Exists("E:\\XML\\CltBKLst.TV9"));
  // The exports lie directly in the XML folder, unlike a folder backup, which makes a subfolder
  // for each client.
  EXPECT_FALSE(Exists("E:\\XML\\SMITHJ"));
  // The event has a name of its own, so an XML export can be told from an ordinary backup in the
  // client's history.
  EXPECT_EQ(Events("SMITHJ").back(), "BACKUP_ENCRYPTED_XML To E:\\XML\\");
}

// OK is pressed straight after the XML destination is chosen, with no folder given. The message is
// answered, the dialog waits a second time, and its focus is on the button that chooses the
// folder.
TEST_F(BackupDestinationsTest, AnXmlBackupWithoutAnXmlFolderStartsNothing) {
  OfferXml("true");
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits:\n    select 9104 9\n    click 1013\n    click 9202\n    click 1\n"
      "when message \"Choose the folder for the encrypted XML files*\": answer IDOK\n"
      "once when dialog 5441 waits: click 2\n");
  EXPECT_EQ(run.messages.size(), 1u);
  EXPECT_FALSE(Contains(run.transcript, "open 5444 \"Backup Status\""));
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(screens[1][IDC_MODIFY_XML_LOCATION].focused);
}

// The offer needs both the network setting and debug mode. Launching needs a batch file as well,
// so the third case asks the question but starts nothing even though the answer is Yes.
TEST_F(BackupDestinationsTest, TheMakersImportUtilityIsOfferedAfterAnXmlExportOnlyInsideItsNetworkInDebugMode) {
  OfferXml("true");
  std::filesystem::create_directories(Linux("E:\\XML"));
  // The opener notes what it was asked to open, beside itself.
  const std::string opener = Linux("E:\\TOOLS\\opener.sh");
  WriteFile("E:\\TOOLS\\opener.sh", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
  // The opener is run as a program, so the freshly written file needs the execute permission.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  WriteFile("E:\\TOOLS\\IMPORT.BAT", "rem the import utility");
  zd::win32::SetShellOpener(opener);
  struct Case {
    const char* what;
    bool insideNetwork;
    int debugMode;
    const char* batch;
    bool offered;
    bool launched;
  };
  const std::vector<Case> cases = {
      {"outside the network", false, 1, "E:\\TOOLS\\IMPORT.BAT", false, false},
      {"not in debug mode", true, 0, "E:\\TOOLS\\IMPORT.BAT", false, false},
      {"no batch file set", true, 1, "", true, false},
      {"inside, in debug mode", true, 1, "E:\\TOOLS\\IMPORT.BAT", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The opener appends to its note, so the file is removed before each case; otherwise a launch
    // in an earlier case would count for a later one.
    std::filesystem::remove(Linux("E:\\TOOLS\\opened.txt"));
    host::Profile::Current().settings.runningFromVEK = c.insideNetwork;
    host::Profile::Current().settings.debugMode = c.debugMode;
    host::Profile::Current().Apply();
    CTax::inst().config(99999, "SU")->set("ImportUtilityBatchPath", c.batch);
    const DialogRun run = RunBackupCommand(
        "once when dialog 5441 waits:\n    select 9104 9\n    click 1013\n    click 9202\n"
        "once when dialog 5441 waits: click 9205\n"
        "when dialog 7300 waits:\n    type 7302 \"E:\\\\XML\"\n    click 1\n"
        "once when dialog 5441 waits: click 1\n"
        "when message \"Running from inside Meridale(MD) only.*\": answer IDYES\n");
    ASSERT_EQ(run.answer, 2u);
    // The rule answering Yes stays idle when no question comes, so the number of messages alone
    // tells whether the import was offered.
    EXPECT_EQ(run.messages.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(Exists("E:\\TOOLS\\opened.txt"), c.launched);
    if (c.launched) {
      // The opener is handed the Linux path of the batch file; the line break comes from echo. An
      // exact match also shows that it was called once.
      EXPECT_EQ(ReadFile("E:\\TOOLS\\opened.txt"), Linux("E:\\TOOLS\\IMPORT.BAT") + "\n");
    }
  }
  // The opener was set for the whole loop and is taken away here, so that later tests do not run
  // this script.
  zd::win32::SetShellOpener("");
}

// The switches are asked in order: forceOn, then forceOff, then the virtual office. In the third
// case "1" is not the word, forceOff is not set either, and the office is not virtual, so nothing
// is offered.
TEST_F(BackupDestinationsTest, TheXmlDestinationIsOfferedAsTheSwitchesAndTheVirtualOfficeSay) {
  struct Case {
    const char* forceOn;
    const char* forceOff;
    bool virtualOffice;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"true", "", false, true},        // forced on outside a virtual office
      {"", "true", true, false},        // forced off inside one
      {"1", "", false, false},          // only the word counts
      {"  true", "true", false, true},  // on wins; blanks before the word are skipped
      {"", "", true, true},             // neither: the virtual office decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forceOn) + "/" + c.forceOff);
    OfferXml(c.forceOn, c.forceOff);
    host::Profile::Current().settings.virtualOffice = c.virtualOffice;
    const DialogRun run = RunBackupCommand("when dialog 5441 waits: click 2");
    const std::vector<Screen> screens = run.Of(IDD_BACKUP);
    ASSERT_EQ(screens.size(), 1u);
    // The radio button, the location and its button appear or vanish together.
    for (const int id : {IDC_XML_RADIO, IDC_XML_LOCATION, IDC_MODIFY_XML_LOCATION})
      EXPECT_EQ(screens[0][id].visible, c.offered) << id;
  }
}

// Check-out and the XML destination exclude each other. Before a client is chosen the check-out
// box is disabled and the XML radio enabled; with the box ticked the radio is disabled; the second
// click on 9179 undoes both the tick and the button's text.
TEST_F(BackupDestinationsTest, CheckOutNeedsChosenClientsAndNamesTheButton) {
  // The XML destination is offered here so that its radio button is there to be compared.
  OfferXml("true");
  const DialogRun run = RunBackupCommand(
      "once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n    click 9179\n"
      "once when dialog 5441 waits: click 9179\n"
      "once when dialog 5441 waits: click 2\n");
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 3u);
  for (const int id : {IDC_CHECK_OUT, IDC_ENCRYPT}) EXPECT_FALSE(screens[0][id].enabled) << id;
  EXPECT_EQ(screens[0][IDOK].text, "&Backup");
  EXPECT_TRUE(screens[0][IDC_XML_RADIO].enabled);
  EXPECT_EQ(screens[1][IDOK].text, "&Check Out");
  EXPECT_FALSE(screens[1][IDC_XML_RADIO].enabled);
  EXPECT_EQ(screens[2][IDOK].text, "&Backup");
  EXPECT_TRUE(screens[2][IDC_XML_RADIO].enabled);
}

}  // namespace
}  // namespace backup_test
