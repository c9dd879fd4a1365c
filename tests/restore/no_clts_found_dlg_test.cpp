// Where the backup is: Clients Not Found (5445) with its category and source radios, and Cannot
// Access Drive (5449), which has no OK button and is confirmed with Enter; both with the folder
// pick of "Change Backup Location..." and the remembered backup locations.
#include <algorithm>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <afx/inspect.h>
#include <ui/console.h>

#include "host/profile/profile.h"
#include "host/ui/combos/userpathcombo.h"
#include "products/settings.h"
#include "prompt_fixture.h"
#include "restore/NoCltsFoundDlg.h"

namespace {

using restore_test::LocationAnswer;
using restore_test::PromptTest;

// Picks the folder in "Browse for Folder" (7300) the next time it opens.
std::string PickOnce(const std::string& folder) {
  // The folder lands inside a quoted script text, so the caller doubles its backslashes, with
  // Quoted or by hand. "once" uses the rule up after one pick, so several picks can be queued in
  // one script.
  return "once when dialog 7300 waits: type 7302 \"" + folder + "\"; click 1\n";
}

// Escapes backslashes for a text in a script.
std::string Quoted(std::string text) {
  // E:\NEWBK becomes E:\\NEWBK. Other characters, quotes included, pass through unchanged.
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

class LocationPrompt : public PromptTest {
 protected:
  // Remembers two backup locations the way a user does: picks them in a prompt.
  void RememberTwoLocations() {
    first = BackupFolder("BK1");
    second = BackupFolder("BK2");
    // The second folder is picked before the first, because the latest pick heads the list: the
    // result is first, second. Escape ends the prompt, yet the picks stay remembered.
    RunLocationPrompt(5449, PickOnce(Quoted(second)) + PickOnce(Quoted(first)) +
                                "once when dialog 5449 waits: click 9108\n"
                                "once when dialog 5449 waits: click 9108\n"
                                "when dialog 5449 waits: escape\n");
    ASSERT_EQ(CUserPathCombo::RememberedPaths(1), (std::vector<CString>{first.c_str(), second.c_str()}));
  }

  std::string first;
  std::string second;
};

TEST_F(LocationPrompt, ClientsNotFoundStartsOnClientsFromZandrelAtTheLatestLocation) {
  RememberTwoLocations();
  // The conditions of the rule are part of the test: OK is clicked only in the state they
  // describe, with the two default radios ticked and the latest of two remembered rows current.
  const LocationAnswer answer = RunLocationPrompt(5445, R"(
when dialog 5445 waits and radio 9194 checked and radio 9201 checked and radio 9200 enabled and combo 9106 rows = 2 and combo 9106 current = 0: click 1
)");
  EXPECT_EQ(answer.result, IDOK);
  EXPECT_EQ(answer.path, first);
  EXPECT_FALSE(answer.fromCabinet);
  EXPECT_EQ(answer.category, 0);
}

TEST_F(LocationPrompt, TheTickedCategoryIsWhatToRestore) {
  struct Case {
    int radio;
    int category;
  };
  const Case cases[] = {{9194, 0}, {9195, 1}, {9196, 2}, {9197, 3}, {9198, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    // 3 is the category the prompt starts with. Apart from the 9197 row, which expects 3 as well,
    // an answer that ignored the click would therefore show.
    const LocationAnswer answer =
        RunLocationPrompt(5445, "when dialog 5445 waits: click " + std::to_string(c.radio) + "; click 1", 3);
    EXPECT_EQ(answer.result, IDOK);
    EXPECT_EQ(answer.category, c.category);
  }
}

TEST_F(LocationPrompt, TheCabinetSourceTurnsTheLocationControlsOff) {
  RememberTwoLocations();
  // Goes to the cabinet, back, and to the cabinet again, so the location controls are seen turning
  // off and on. Each step waits for the state that the one before should have produced.
  const LocationAnswer fromCabinet = RunLocationPrompt(5445, R"(
once when dialog 5445 waits and combo 9106 enabled and button 9108 enabled: click 9200
once when dialog 5445 waits and combo 9106 disabled and button 9108 disabled: click 9201
once when dialog 5445 waits and combo 9106 enabled and button 9108 enabled: click 9200
when dialog 5445 waits and radio 9200 checked and radio 9201 unchecked: click 1
)");
  EXPECT_EQ(fromCabinet.result, IDOK);
  EXPECT_TRUE(fromCabinet.fromCabinet);
  // The location stays in the answer though the cabinet was chosen.
  EXPECT_EQ(fromCabinet.path, first);
}

TEST_F(LocationPrompt, WithoutAUsableCabinetOnlyZandrelCanBeChosen) {
  struct Case {
    const char* what;
    bool installed;
    const char* name;
  };
  // Either reason is enough: in the second row the cabinet is installed and its name alone rules
  // it out.
  const Case cases[] = {{"no cabinet installed", false, "Stowcase"}, {"the limited cabinet", true, "Tillbox"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    products::ProductSettings settings = products::CurrentSettings();
    settings.cabinetName = c.name;
    products::WriteCurrentSettings(settings);
    SetCabinetInstalled(c.installed);
    const LocationAnswer answer =
        RunLocationPrompt(5445, "when dialog 5445 waits and radio 9200 disabled and radio 9201 checked: click 1");
    EXPECT_EQ(answer.result, IDOK);
    EXPECT_FALSE(answer.fromCabinet);
    // A disabled radio cannot be clicked; the scripted click throws instead of being ignored.
    EXPECT_THROW(RunLocationPrompt(5445, "when dialog 5445 waits: click 9200"), zd::ui::ActionRefused);
  }
}

TEST_F(LocationPrompt, CancelEscapeAndTheCloseBoxGiveUp) {
  for (UINT templateId : {5445u, 5449u}) {
    for (const char* action : {"click 2", "escape", "close"}) {
      SCOPED_TRACE(testing::Message() << templateId << ": " << action);
      EXPECT_EQ(RunLocationPrompt(templateId, "when dialog " + std::to_string(templateId) + " waits: " + action).result,
                IDCANCEL);
    }
  }
}

TEST_F(LocationPrompt, AChosenRowIsThePath) {
  RememberTwoLocations();
  // Rows count from 0, so row 1 is the older location.
  const LocationAnswer answer = RunLocationPrompt(5445, "when dialog 5445 waits: pick 9106 1; click 1");
  EXPECT_EQ(answer.path, second);
}

TEST_F(LocationPrompt, ThePickedFolderIsThePathEvenAfterAnotherRowWasChosen) {
  RememberTwoLocations();
  const std::string picked = BackupFolder("NEWBK");
  // Both prompts run on one remembered list: the first pass adds the picked folder to the two
  // locations, and the second finds it there and adds no entry, which is why the count is 3 both
  // times.
  for (UINT templateId : {5445u, 5449u}) {
    SCOPED_TRACE(templateId);
    const std::string id = std::to_string(templateId);
    const std::string confirm = templateId == 5445 ? "click 1" : "enter";
    // Four backslashes in the source are two in the script and one in the typed path. Row 1 is
    // chosen before the pick, so the answer shows that the later action wins.
    const LocationAnswer answer = RunLocationPrompt(
        templateId, PickOnce("E:\\\\newbk") + "once when dialog " + id + " waits: pick 9106 1; click 9108\n" +
                        "when dialog " + id + " waits: " + confirm + "\n");
    EXPECT_EQ(answer.result, IDOK);
    // The folder keeps the case it was typed in; it heads the list once, whatever its case.
    EXPECT_EQ(answer.path, "E:\\newbk\\");
    EXPECT_EQ(CUserPathCombo::RememberedPaths(1).size(), 3u);
  }
}

TEST_F(LocationPrompt, EnterOnClientsNotFoundPicksAFolder) {
  const std::string picked = BackupFolder("BYENTER");
  // Enter is used once, to open the folder pick; when the prompt waits again the last rule clicks
  // OK, and the answer holds the picked folder.
  const LocationAnswer answer =
      RunLocationPrompt(5445, PickOnce(Quoted(picked)) + "once when dialog 5445 waits: enter\n"
                                                         "when dialog 5445 waits: click 1\n");
  EXPECT_EQ(answer.result, IDOK);
  EXPECT_EQ(answer.path, picked);
}

TEST_F(LocationPrompt, EnterConfirmsCannotAccessDrive) {
  RememberTwoLocations();
  // 9108 is an ordinary button there: a click only picks a folder, Enter is the OK command.
  const LocationAnswer answer = RunLocationPrompt(5449, "when dialog 5449 waits and button 9108 text = \"&Change*\": enter", 3);
  EXPECT_EQ(answer.result, IDOK);
  EXPECT_EQ(answer.path, first);
  // The prompt has no category or source radios: they stay as the creator set them.
  EXPECT_EQ(answer.category, 3);
  EXPECT_FALSE(answer.fromCabinet);
  EXPECT_EQ(Transcript().back(), "close 5449 \"Cannot Access Drive\" -> 1");
}

TEST_F(LocationPrompt, AFolderPickThatIsCancelledChangesNothing) {
  RememberTwoLocations();
  // The pick is left with 2 after a folder was typed, so the typed text must reach neither the
  // path nor the remembered list.
  const LocationAnswer answer = RunLocationPrompt(5445, R"(
once when dialog 7300 waits: type 7302 "E:\\ELSEWHERE"; click 2
once when dialog 5445 waits: click 9108
when dialog 5445 waits: click 1
)");
  EXPECT_EQ(answer.path, first);
  EXPECT_EQ(CUserPathCombo::RememberedPaths(1).size(), 2u);
}

TEST_F(LocationPrompt, TheFolderPickAcceptsOnlyAnExistingFolder) {
  const std::string linuxFolder = DrivePath("E", "LINUXBK");
  boost::filesystem::create_directories(linuxFolder);
  // The three rules for 7300 are used up by one opening of that dialog: E:\MISSING and the empty
  // text each bring a message and leave it open, and the third text is accepted. Hence one "open
  // 7300" line and two message lines below. The Linux path holds no backslashes and goes in
  // without Quoted.
  const LocationAnswer answer = RunLocationPrompt(5449, R"(
once when dialog 7300 waits: type 7302 "E:\\MISSING"; click 1
once when dialog 7300 waits: type 7302 ""; enter
once when dialog 7300 waits: type 7302 ")" + linuxFolder + R"("; click 1
when message "The folder \"E:\\MISSING\" does not exist.": answer IDOK
when message "Please enter a folder.": answer IDOK
once when dialog 5449 waits: click 9108
when dialog 5449 waits: enter
)");
  EXPECT_EQ(answer.result, IDOK);
  // A Linux folder is taken in as the DOS path of its drive.
  EXPECT_EQ(answer.path, "E:\\LINUXBK\\");
  const std::vector<std::string> transcript = Transcript();
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "open 7300 \"Browse for Folder\""), 1);
  EXPECT_EQ(std::count_if(transcript.begin(), transcript.end(),
                          [](const std::string& line) { return line.rfind("message ", 0) == 0; }),
            2);
}

TEST_F(LocationPrompt, RememberedLocationsPersistAndKeepTheTenLatest) {
  std::string script;
  std::vector<std::string> folders;
  for (int i = 1; i <= 11; ++i) {
    folders.push_back(BackupFolder("BK" + std::to_string(i)));
    script += PickOnce(Quoted(folders.back())) + "once when dialog 5449 waits: click 9108\n";
  }
  script += PickOnce(Quoted(folders[4])) + "once when dialog 5449 waits: click 9108\n";  // BK5 again
  script += "when dialog 5449 waits: escape\n";
  RunLocationPrompt(5449, script);

  // Read back from the user's settings file.
  host::Profile::Load(Folder());
  const std::vector<CString> remembered = CUserPathCombo::RememberedPaths(1);
  // folders[i] holds BK(i+1). After eleven picks BK1 has dropped out, leaving BK11 down to BK2.
  // Picking BK5 again moves it to the head without a second entry: BK5, BK11 to BK6, BK4, BK3,
  // BK2, ten in all.
  std::vector<std::string> expected = {folders[4], folders[10], folders[9], folders[8], folders[7],
                                       folders[6], folders[5],  folders[3], folders[2], folders[1]};
  // Stops the test before the loop could index past the end of a shorter list.
  ASSERT_EQ(remembered.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(remembered[i], expected[i].c_str()) << i;
}

TEST_F(LocationPrompt, TheConsoleCannotChooseALocationAndSaysSo) {
  // Unattended runs never see these prompts; the console refuses at once rather than guess.
  std::istringstream in;
  std::ostringstream out;
  zd::ui::ConsoleBackend console(in, out);
  zd::ui::ScopedBackend scoped(console);
  for (UINT templateId : {5445u, 5449u}) {
    SCOPED_TRACE(templateId);
    CNoCltsFoundDlg prompt(templateId);
    try {
      prompt.DoModal();
      ADD_FAILURE() << "the console answered";
    } catch (const zd::ui::Unanswered& e) {
      EXPECT_NE(std::string(e.what()).find("the console cannot answer dialog " + std::to_string(templateId)),
                std::string::npos)
          << e.what();
    }
    // The exception leaves DoModal, and the dialog has to be off the list of open dialogs by then,
    // before the next pass opens another.
    EXPECT_TRUE(zd::ui::OpenDialogs().empty());
  }
}

}  // namespace
