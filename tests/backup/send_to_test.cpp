// The Backup dialog in the Send To modes, as the Send To service runs it: the layouts, the
// passwords, what is copied into the working folder, and the description and data file name the
// service reads afterwards.
#include <filesystem>

#include <gtest/gtest.h>

#include "backup/CltBackUp.h"
#include "backup_dialog_fixture.h"
#include "resources/resource.h"

namespace backup_test {
namespace {

constexpr const char* kWork = "E:\\WORK\\";
constexpr const char* kOut = "E:\\OUT\\";
constexpr const char* kSendToKey = "UserSendtoPaths";

// Chooses the clients of the rows and presses OK.
std::string SendRows(const std::string& rows) {
  // The rows are zero-based positions in the client list sorted by ID, separated by commas. Button
  // 1013 has to move them to the chosen list before OK (1) is clicked. Because the step is marked
  // "once" it serves a single wait, so callers can put other steps for the same dialog before it
  // or after it.
  return "once when dialog 5441 waits:\n    select 9104 " + rows + "\n    click 1013\n    click 1\n";
}

class SendToTest : public BackupDialogTest {
 protected:
  // Runs before each test, so a destination typed in one test can't become the starting point of
  // another. The base fixture goes first, and Linux() turns the drive path into one that
  // std::filesystem can use.
  void SetUp() override {
    BackupDialogTest::SetUp();
    std::filesystem::create_directories(Linux(kWork));
    RememberFolders(kSendToKey, {kOut});
  }
};

TEST_F(SendToTest, TheDestinationGroupBecomesAPasswordGroupWithAFileDestinationForAFile) {
  struct Case {
    BRMode mode;
    const char* title;
    const char* group;
    bool fileDestination;
  };
  for (const Case& c :
       {Case{MODE_SEND_TO_EMAIL, "Send to Email Recipient", "Password protect", false},
        Case{MODE_SEND_TO_FILE, "Send to File Location", "Password protect and file destination", true}}) {
    SCOPED_TRACE(c.title);
    // The two steps answer two successive waits of the dialog: the first types a password, the
    // second cancels. A screen is recorded at each wait, so screens[0] shows the untouched layout
    // and screens[1] the state after typing.
    const DialogRun run = RunSendTo(c.mode, kWork,
                                    "once when dialog 5441 waits: type 9160 \"pw\"\n"
                                    "once when dialog 5441 waits: click 2\n");
    EXPECT_EQ(run.result, IDCANCEL);
    const std::vector<Screen> screens = run.Of(IDD_BACKUP);
    ASSERT_EQ(screens.size(), 2u);
    const Screen& shown = screens[0];
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown[IDC_BACKUP_DATA_GROUP].text, c.group);
    EXPECT_EQ(shown[IDOK].text, "OK");
    // The stowcase, XML and radio controls, and with them Exclude Unchanged and Select All, are
    // hidden in both Send To modes, so this check doesn't depend on the case.
    for (const int id : {IDC_BACKUP_LOCATION_RADIO, IDC_STOWCASE_RADIO, IDC_XML_RADIO, IDC_STOWCASE_LOCATION,
                         IDC_XML_LOCATION, IDC_MODIFY_XML_LOCATION, IDC_EXCLUDE_UNCHANGED, IDC_SELECT_ALL})
      EXPECT_FALSE(shown[id].visible) << id;
    for (const int id : {IDC_PASSWORD, IDC_VERIFY, IDC_CHECK_OUT, IDC_ENCRYPT}) EXPECT_TRUE(shown[id].visible) << id;
    // The three destination controls are what sets the modes apart: e-mail has no folder to choose
    // and hides them.
    for (const int id : {IDC_BACKUP_LOCATION_LABEL, IDC_BACKUP_LOCATION, IDC_MODIFY_BACKUP_LOCATION})
      EXPECT_EQ(shown[id].visible, c.fileDestination) << id;
    if (c.fileDestination) {
      EXPECT_EQ(shown[IDC_BACKUP_LOCATION_LABEL].text, "File destination:");
      EXPECT_EQ(shown[IDC_MODIFY_BACKUP_LOCATION].text, "&Modify Destination...");
      EXPECT_EQ(shown[IDC_BACKUP_LOCATION].rows, std::vector<std::string>{kOut});
    }
    // The verify edit waits for a password.
    EXPECT_FALSE(shown[IDC_VERIFY].enabled);
    EXPECT_TRUE(screens[1][IDC_VERIFY].enabled);
    // The casts are there because the recorded help IDs are unsigned, and comparing them with
    // plain int constants would draw a sign warning.
    EXPECT_EQ(run.helpId, static_cast<UINT>(IDH_SEND_TO));
    EXPECT_EQ(run.categoryHelpId, static_cast<UINT>(IDH_SEND_TO_CATEGORY));
  }
}

TEST_F(SendToTest, ClientsSentToAFileAreDescribedInOrderAndNamedAfterTheFirst) {
  ListClient("A1", "Smith", tsIndividual);
  ListClient("B2", "Jones", tsIndividual);
  ListClient("C3", "Brown", tsPartnership);
  // Listed by ID: A1, ACME01, B2, BAKER, C3, ...
  const DialogRun run = RunSendTo(MODE_SEND_TO_FILE, kWork,
                                  "once when dialog 5441 waits:\n    select 9104 0,2,4\n    click 1013\n"
                                  "    type 9160 \"secret\"\n    type 9162 \"secret\"\n    click 1\n");
  // ASSERT rather than EXPECT: the results checked below are filled for the service after OK, so
  // there is no point in comparing them once the run has failed.
  ASSERT_EQ(run.result, IDOK);
  EXPECT_EQ(run.description, "Zandrel 2019 clients: A1 (Smith), B2 (Jones), C3 (Brown)");
  // The file is named after the first chosen client, A1, and put in the remembered folder kOut.
  // The number of clients doesn't enter the name.
  EXPECT_EQ(run.dataFile, "E:\\OUT\\A1.zpk");
  EXPECT_EQ(run.password, "secret");
  EXPECT_EQ(run.category, "Clients");
}

TEST_F(SendToTest, ATenCharacterFirstIdNamesTheFileByItsFirstEight) {
  // ABCDEFGHIJ sorts before ACME01, so the new client is row 0 in the SendRows call below.
  ListClient("ABCDEFGHIJ", "Long Name Holdings", tsCorporation);
  for (const BRMode mode : {MODE_SEND_TO_FILE, MODE_SEND_TO_EMAIL}) {
    SCOPED_TRACE(mode);
    const DialogRun run = RunSendTo(mode, kWork, SendRows("0"));
    ASSERT_EQ(run.result, IDOK);
    // Without a file destination (e-mail) the name stands alone.
    EXPECT_EQ(run.dataFile, mode == MODE_SEND_TO_FILE ? "E:\\OUT\\ABCDEFGH.zpk" : "ABCDEFGH.zpk");
  }
}

TEST_F(SendToTest, ChosenClientsAreCopiedIntoTheWorkingFolderAndTheirHistoryNamesTheSendTo) {
  struct Case {
    BRMode mode;
    const char* event;
  };
  for (const Case& c : {Case{MODE_SEND_TO_EMAIL, "EMail"}, Case{MODE_SEND_TO_FILE, "SentClt"}}) {
    SCOPED_TRACE(c.event);
    const std::string work = std::string("E:\\") + c.event + "\\";
    std::filesystem::create_directories(Linux(work));
    const DialogRun run = RunSendTo(c.mode, work, SendRows("6"));  // KLEIN; the status dialog closes by itself
    ASSERT_EQ(run.result, IDOK);
    EXPECT_EQ(run.description, "Zandrel 2019 clients: KLEIN (Paul Klein)");
    EXPECT_TRUE(Exists(work + "KLEIN\\8KLEINRT.US9"));
    EXPECT_EQ(ReadFile(work + "KLEIN\\8KLEINRT.US9"), ReadFile(std::string(kData) + "KLEIN\\8KLEINRT.US9"));
    // This list lies at the top of the working folder, beside the client's own folder.
    EXPECT_TRUE(Exists(work + "CltBKLst.TV9"));
    // Both runs send KLEIN and add to the same history, so the last entry is compared: the second
    // run must leave SentClt after the EMail of the first.
    EXPECT_EQ(Events("KLEIN").back(), c.event);
  }
}

TEST_F(SendToTest, DocumentsSentToAFileAreDescribedByCategoryAndNumberedBesideExistingFiles) {
  // Both the plain name and its -1 form are taken, so the Documents case must arrive at ZD19DO-2.
  // The other three categories have names of their own that are free, and these stay unnumbered.
  WriteFile("E:\\OUT\\ZD19DOCS.zpk", "sent before");
  WriteFile("E:\\OUT\\ZD19DO-1.zpk", "sent before");
  struct Case {
    int row;
    const char* category;
    const char* description;
    const char* dataFile;
  };
  const std::vector<Case> cases = {
      {1, "Documents", "Zandrel 2019 client documents", "E:\\OUT\\ZD19DO-2.zpk"},
      {2, "System settings", "Zandrel 2019 system settings", "E:\\OUT\\ZD19SYST.zpk"},
      {3, "Product settings", "Zandrel 2019 product settings", "E:\\OUT\\ZD19PROD.zpk"},
      {4, "Data Mining", "Zandrel 2019 Data Mining documents", "E:\\OUT\\ZD19DMDC.zpk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // The category is picked in a step of its own, so the dialog waits again with that category's
    // documents in list 9111 before row 0 is selected there.
    const DialogRun run =
        RunSendTo(MODE_SEND_TO_FILE, kWork,
                  "once when dialog 5441 waits: pick 9110 " + std::to_string(c.row) +
                      "\nonce when dialog 5441 waits:\n    select 9111 0\n    click 1013\n    click 1\n");
    ASSERT_EQ(run.result, IDOK);
    // The status dialog must have closed with 1, which is IDOK.
    EXPECT_TRUE(Contains(run.transcript, "close 5446 \"Backup Status\" -> 1"));
    EXPECT_EQ(run.category, c.category);
    EXPECT_EQ(run.description, c.description);
    EXPECT_EQ(run.dataFile, c.dataFile);
  }
  // The document keeps its LETTERS subfolder below the working folder. The four cases share kWork,
  // and this copy from the first one is still there after the other three.
  EXPECT_EQ(ReadFile("E:\\WORK\\LETTERS\\ENGAGE.DOC"), ReadFile(std::string(kDocuments) + "LETTERS\\ENGAGE.DOC"));
}

TEST_F(SendToTest, PasswordsThatDoNotMatchStartNothing) {
  // OK is refused with the message, which the script answers, and the dialog then waits a second
  // time. The last step cancels that wait, which is why the result is IDCANCEL and two screens are
  // recorded.
  const DialogRun run = RunSendTo(MODE_SEND_TO_FILE, kWork,
                                  "once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                  "    type 9160 \"abc\"\n    type 9162 \"abd\"\n    click 1\n"
                                  "when message \"The passwords do not match\": answer IDOK\n"
                                  "once when dialog 5441 waits: click 2\n");
  EXPECT_EQ(run.result, IDCANCEL);
  EXPECT_EQ(run.messages, std::vector<std::string>{"The passwords do not match"});
  EXPECT_FALSE(Contains(run.transcript, "open 5444 \"Backup Status\""));
  // The client's folder is missing because the check comes before any copying.
  EXPECT_FALSE(Exists(std::string(kWork) + "KLEIN"));
  const std::vector<Screen> screens = run.Of(IDD_BACKUP);
  ASSERT_EQ(screens.size(), 2u);
  // The second screen is the one after the refusal: the focus is in the verify edit, ready for a
  // correction.
  EXPECT_TRUE(screens[1][IDC_VERIFY].focused);
}

TEST_F(SendToTest, ATypedPasswordOutlivesACategorySwitch) {
  // The category goes from clients (row 0) to documents (row 1) and back before a client is sent,
  // and the password typed at the start must still be the one returned.
  const DialogRun run = RunSendTo(MODE_SEND_TO_EMAIL, kWork,
                                  "once when dialog 5441 waits:\n    type 9160 \"abc\"\n    type 9162 \"abc\"\n"
                                  "    pick 9110 1\n"
                                  "once when dialog 5441 waits: pick 9110 0\n" +
                                      SendRows("6"));
  ASSERT_EQ(run.result, IDOK);
  EXPECT_EQ(run.password, "abc");
}

TEST_F(SendToTest, AWorkingFolderThatCannotBeReachedIsAskedForUntilOneIs) {
  std::filesystem::create_directories(Linux("E:\\ELSEWHERE"));
  // Dialog 5449 appears twice: the first time the script browses with 9108 and types a folder in
  // dialog 7300, the second time it accepts with Enter. The backslashes are doubled twice, once
  // for C++ and once for the script, so the edit receives E:\ELSEWHERE.
  const DialogRun run = RunSendTo(MODE_SEND_TO_EMAIL, "Q:\\WORK\\",
                                  SendRows("6") +
                                      "once when dialog 5449 waits: click 9108\n"
                                      "when dialog 7300 waits:\n    type 7302 \"E:\\\\ELSEWHERE\"\n    click 1\n"
                                      "when dialog 5449 waits: enter\n");
  ASSERT_EQ(run.result, IDOK);
  EXPECT_EQ(run.Of(IDD_CANNOT_ACCESS_DRIVE).size(), 2u);
  // The folder given in the prompt takes the place of the unreachable one for the copying itself.
  EXPECT_TRUE(Exists("E:\\ELSEWHERE\\KLEIN\\8KLEINNG.US9"));
  EXPECT_EQ(run.dataFile, "KLEIN.zpk");
}

TEST_F(SendToTest, TheFileDestinationOnADriveThatIsNotMappedIsAskedForSendToFile) {
  std::filesystem::create_directories(Linux("E:\\OTHER"));
  // Here the working folder is fine and the typed destination in 9115 is what can't be reached, so
  // another prompt, 7310, asks for a folder.
  const DialogRun run = RunSendTo(MODE_SEND_TO_FILE, kWork,
                                  "once when dialog 5441 waits:\n    select 9104 6\n    click 1013\n"
                                  "    type 9115 \"Q:\\\\OUT\\\\\"\n    click 1\n"
                                  "when dialog 7310 waits:\n    type 7312 \"E:\\\\OTHER\"\n    click 1\n");
  ASSERT_EQ(run.result, IDOK);
  const std::vector<Screen> prompts = run.Of(7310);
  ASSERT_EQ(prompts.size(), 1u);
  // rfind with position 0 tests whether the text starts with the phrase; the rest of the message
  // is left open.
  EXPECT_EQ(prompts[0][7311].text.rfind("Send to File: the drive of \"Q:\\OUT\\\"", 0), 0u) << prompts[0][7311].text;
  EXPECT_EQ(run.dataFile, "E:\\OTHER\\KLEIN.zpk");
  // The new destination changes the data file's folder, while the client is still copied to kWork.
  EXPECT_TRUE(Exists(std::string(kWork) + "KLEIN\\8KLEINNG.US9"));
}

TEST_F(SendToTest, DataFileNamesKeepEightCharactersAndNumberThemselvesPastExistingFiles) {
  struct Stem {
    const char* id;
    const char* stem;
  };
  // Names of up to eight characters are kept and longer ones cut. CON and lpt1 are Windows device
  // names, which can't serve as file names, so they get an underscore, whatever their case.
  // COM1234567 is cut to COM12345, which is no device name and needs none.
  for (const Stem& s : {Stem{"SMITHJ", "SMITHJ"}, Stem{"ABCDEFGHIJ", "ABCDEFGH"}, Stem{"CON", "_CON"},
                        Stem{"lpt1", "_lpt1"}, Stem{"COM1234567", "COM12345"}})
    EXPECT_EQ(CCltBackUp::DataFileStem(s.id), s.stem) << s.id;

  // The numbered names take the place of the name's last characters: from -10 on, five are kept.
  for (const char* taken : {"ZD19DOCS", "ZD19DO-1", "ZD19DO-2", "ZD19DO-3", "ZD19DO-4", "ZD19DO-5", "ZD19DO-6",
                            "ZD19DO-7", "ZD19DO-8", "ZD19DO-9"})
    WriteFile(std::string("E:\\TAKEN\\") + taken + ".zpk", "taken");
  struct Name {
    const char* given;
    const char* unique;
  };
  // With the plain name and -1 to -9 taken, the next suffix is -10. It has three characters, so
  // ZD19DOCS is cut to ZD19D and the result, ZD19D-10, has eight again. A name that is free, or
  // one without a folder, comes back unchanged.
  for (const Name& n :
       {Name{"E:\\TAKEN\\ZD19DOCS.zpk", "E:\\TAKEN\\ZD19D-10.zpk"},
        Name{"E:\\TAKEN\\ZD19SYST.zpk", "E:\\TAKEN\\ZD19SYST.zpk"}, Name{"ZD19DOCS.zpk", "ZD19DOCS.zpk"}}) {
    CString path = n.given;
    // The path is changed in place, so the loop works on a copy of the given name.
    CCltBackUp::MakeUniqueDataFileName(path);
    EXPECT_EQ(path.str(), n.unique) << n.given;
  }

  struct Split {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // The four parts joined again give the path. The drive keeps its trailing backslash, and for a
  // network path it is the server with the share. The folder is empty at the root. The extension
  // starts at the last dot of the name, so f.tar.zpk gives .zpk, and the dot in the folder a.b
  // doesn't count.
  for (const Split& s : {Split{"C:\\Out\\ZD19DOCS.zpk", "C:\\", "Out\\", "ZD19DOCS", ".zpk"},
                         Split{"C:\\a.b\\c\\noext", "C:\\", "a.b\\c\\", "noext", ""},
                         Split{"\\\\SRV\\share\\x\\f.tar.zpk", "\\\\SRV\\share\\", "x\\", "f.tar", ".zpk"},
                         Split{"E:\\top.zpk", "E:\\", "", "top", ".zpk"}}) {
    CString drive, folder, name, extension;
    CCltBackUp::SplitFilePath(s.path, drive, folder, name, extension);
    EXPECT_EQ(drive.str(), s.drive) << s.path;
    EXPECT_EQ(folder.str(), s.folder) << s.path;
    EXPECT_EQ(name.str(), s.name) << s.path;
    EXPECT_EQ(extension.str(), s.extension) << s.path;
  }
}

}  // namespace
}  // namespace backup_test
