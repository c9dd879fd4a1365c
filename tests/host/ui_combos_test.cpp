// The host's enhanced combos with their observers, the edit manager, the combos of data locations,
// cabinet data locations, offices and remembered folders, and the small prompts, in a dialog of
// the tests' own on the demo firm, driven by the scripted backend.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <afx/inspect.h>
#include <afx/window.h>
#include <ui/scripted.h>
#include <win32/drives.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "host/ui/combos/editmanager.h"
#include "host/ui/combos/officelocations.h"
#include "host/ui/combos/stowcombo.h"
#include "host/ui/combos/userpathcombo.h"
#include "host/ui/prompts/eventfocus.h"
#include "host/ui/prompts/nodriveaccess.h"
#include "host/ui/prompts/officeselection.h"
#include "host/ui/vekdialog.h"

namespace {

using VEKDataType::CVekStr;

// Drives one dialog full of host combos with scripted input and compares what the bound strings,
// the observers and the firm's profile hold afterwards. CCombosDlg builds and wires the controls
// in OnInitDialog; HostCombos::Run installs a script, shows the dialog modally and passes the
// dialog object to a check once its window has closed. Whatever needs live controls therefore goes
// into atInit or is saved by OnOK. The office and drive prompts are run directly under a scripted
// backend, and the date test needs no dialog.
constexpr UINT kTemplateId = 7460;
// The scripts and the expected focus moves spell these ids out as numbers ("pick 9113",
// "9113>9160"), so a value changed here has to be changed in those strings too.
enum : int {
  kLocation = 9113,
  kCategory = 9110,
  kOffice = 9114,
  kCabinet = 9190,
  kName = 9160,
  kOther = 100,
  kPaths = 9115,
  kPick = 9116
};
constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// CBS_DROPDOWN gives each combo an edit field, which is what lets a script type into it as well as
// pick a row.
constexpr DWORD kDrop = kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;

// The order of the items is the tab order. kLocation comes first and so has the focus when the
// dialog opens, which the focus test relies on.
constexpr zd::res::DialogItem kItems[] = {
    {kLocation, WC_COMBOBOX, "", kDrop | CBS_SORT, 0, 10, 10, 150, 60},
    {kCategory, WC_COMBOBOX, "", kDrop | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 10, 26, 80, 60},
    {kOffice, WC_COMBOBOX, "", kDrop | CBS_SORT, 0, 100, 26, 80, 60},
    {kCabinet, WC_COMBOBOX, "", kDrop, 0, 10, 42, 150, 60},
    {kName, WC_EDIT, "", kTab | WS_BORDER, 0, 10, 58, 60, 12},
    {kOther, WC_EDIT, "", kTab | WS_BORDER, 0, 80, 58, 60, 12},
    {kPaths, WC_COMBOBOX, "", kDrop, 0, 10, 74, 150, 60},
    {kPick, WC_BUTTON, "&Modify...", kTab | BS_PUSHBUTTON, 0, 165, 73, 50, 14},
    {IDOK, WC_BUTTON, "OK", kTab | BS_DEFPUSHBUTTON, 0, 110, 100, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kTab | BS_PUSHBUTTON, 0, 165, 100, 50, 14},
};
constexpr zd::res::DialogTemplate kTemplate = {
    kTemplateId, "Combos", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,           0,        0,
    230,         122,      "MS Sans Serif",
    8,           kItems,   std::size(kItems)};

// One thing an observer heard.
struct Heard {
  // "dialog" for CCombosDlg itself, otherwise the name its Listener was given.
  std::string who;
  int combo = 0;
  std::string what;  // "change" or "commit"
  std::string text;
  int row = 0;
  // Compares every field, so that EXPECT_EQ on two vectors checks the order of the calls as well
  // as their content.
  bool operator==(const Heard&) const = default;
};

// An observer besides the dialog. It writes into the vector it is given, so calls to different
// observers land in one sequence.
class Listener : public CEnhCombo_Types::Observer {
 public:
  Listener(std::string name, std::vector<Heard>* heard) : m_name(std::move(name)), m_heard(heard) {}
  void cmbChange(CEnhCombo* combo, LPCTSTR text, int row) override {
    m_heard->push_back({m_name, combo->GetDlgCtrlID(), "change", text, row});
  }
  void cmbChangeCommit(CEnhCombo* combo, LPCTSTR text, int row) override {
    m_heard->push_back({m_name, combo->GetDlgCtrlID(), "commit", text, row});
  }

 private:
  std::string m_name;
  // Not owned: the vector has to outlive the listener.
  std::vector<Heard>* m_heard;
};

// The dialog under test, which also observes its own combos. Its strings are public because the
// checks read them after DoModal, when the controls are gone.
class CCombosDlg : public CVekDialog, public CEnhCombo_Types::Observer {
 public:
  CCombosDlg() : CVekDialog(kTemplate) {
    // "Trim" and the limit are set on the string itself, before OnInitDialog binds it to the edit
    // control.
    m_name.SetStyle(CVekStr::kTrim);
    m_name.SetMaxLength(5);
  }

  CEditManager m_editMgr{this};
  CEnhCombo m_cabinetCombo;
  CUserPathCombo m_paths{1, 3};
  // m_category starts with a value to show that a binding made before the rows exist still selects
  // its row later.
  CVekStr m_location, m_category = "Clients", m_office, m_cabinetText, m_name;
  // Shared by the dialog and second. It is declared before second, so it is destroyed after it.
  std::vector<Heard> heard;
  Listener second{"second", &heard};
  // One "lost>gained" pair of control ids for each move, with 0 where there is no window.
  std::vector<std::string> focusMoves;
  CString pathAtOk;  // the path combo's text as OK reads it
  // Negative means that a pick is only recorded; 0 or more is passed on to setSelectionAsFirmPath.
  int firmPathOption = -1;  // setSelectionAsFirmPath on a picked location with this option
  // Called as the last step of OnInitDialog, when the combos are filled and the observers tied, so
  // a test can rework a finished dialog.
  std::function<void(CCombosDlg&)> atInit;

  // The cast is unchecked. It holds because OnInitDialog sets ZDOfficeLocationsCombo::New as the
  // creator before it binds kLocation.
  ZDOfficeLocationsCombo* Locations() { return static_cast<ZDOfficeLocationsCombo*>(m_editMgr.GetEnhCombo(kLocation)); }

  void cmbChange(CEnhCombo* combo, LPCTSTR text, int row) override {
    heard.push_back({"dialog", combo->GetDlgCtrlID(), "change", text, row});
    // Only the location combo may set the firm's path; a change in the category combo reaches this
    // method too and must not.
    if (combo == Locations() && firmPathOption >= 0) Locations()->setSelectionAsFirmPath(firmPathOption);
  }
  void cmbChangeCommit(CEnhCombo* combo, LPCTSTR text, int row) override {
    heard.push_back({"dialog", combo->GetDlgCtrlID(), "commit", text, row});
  }

 protected:
  BOOL OnInitDialog() override {
    CVekDialog::OnInitDialog();
    m_editMgr.InitView(this);
    // The creator in force during InitControl decides the class of the combo. It is switched for
    // kLocation alone and put back before the next control, otherwise the later combos would be
    // location combos too.
    m_editMgr.SetEnhComboCreator(&ZDOfficeLocationsCombo::New);
    m_editMgr.InitControl(kLocation, &m_location);
    m_editMgr.SetEnhComboCreator(&CEnhCombo::New);
    m_editMgr.InitControl(kCategory, &m_category);
    m_editMgr.InitControl(kOffice, &m_office);
    // This combo is a member of the dialog, so it is attached to its control before the manager
    // binds the text.
    m_cabinetCombo.SubclassDlgItem(kCabinet, this);
    m_editMgr.InitControl(kCabinet, &m_cabinetText);
    m_editMgr.InitControl(kName, &m_name);
    // The handler is a plain function, so the dialog travels along as the value and OnNewControl
    // casts it back.
    m_editMgr.SetNewCtrlHandler(&CCombosDlg::OnNewControl, this);
    m_editMgr.InitRest();
    CEnhCombo* category = m_editMgr.GetEnhCombo(kCategory);
    // With other texts refused, typing "Nothing" brings back the row's text, while "documents"
    // finds "Documents" whatever the case.
    category->AllowEnterOtherItems(FALSE);
    for (const char* row : {"Clients", "Documents", "System settings"})
      category->AddRowData(CVekComboListRowData(1, row));
    CTax::inst().Offices()->setupOfficeCombo(this, kOffice);
    // The null id asks for no particular location. A test that wants one calls this again from
    // atInit with an id.
    Locations()->initDataLocationsCombo(&m_location, nullptr, true);
    stow::initDataLocationsCombo(&m_cabinetCombo, CTax::inst().UsrMisc()->GetPath(host::kPathCabinetData));
    m_paths.SubclassDlgItem(kPaths, this);
    m_paths.initUserPathCombo();
    // Observers are tied after the combos are filled, so heard starts with the script's first
    // action. The number is the position in the calling order: second, at 1, hears each event
    // before the dialog at 2, although it is tied later.
    Locations()->GetSubject().tieTo(this, 2);
    Locations()->GetSubject().tieTo(&second, 1);
    category->GetSubject().tieTo(this, 2);
    if (atInit) atInit(*this);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The manager sees every command first, the pick button's included, and its result doesn't
    // stop the dialog's own handling.
    m_editMgr.OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPick) {
      m_paths.RunDirPickDialog();
      return TRUE;
    }
    return CVekDialog::OnCommand(wParam, lParam);
  }
  void OnOK() override {
    // Read before the base class ends the dialog; once DoModal has returned there is no control
    // left to ask.
    m_paths.GetWindowText(pathAtOk);
    CVekDialog::OnOK();
  }

 private:
  static void OnNewControl(CWnd* gained, CWnd* lost, void* value) {
    auto* self = static_cast<CCombosDlg*>(value);
    // Either window can be null when the focus comes from or goes to something that is not a
    // control here.
    self->focusMoves.push_back(std::to_string(lost != nullptr ? lost->GetDlgCtrlID() : 0) + ">" +
                               std::to_string(gained != nullptr ? gained->GetDlgCtrlID() : 0));
  }
};

// Each Run makes a new CCombosDlg, so between two runs of one test only the firm and the
// application's state carry over.
class HostCombos : public host::test::FirmTest {
 protected:
  // Runs the dialog with the script; check looks at the dialog after DoModal.
  void Run(const std::string& script, const std::function<void(CCombosDlg&)>& check,
           const std::function<void(CCombosDlg&)>& setup = {}) {
    // Declared before the dialog so that the backend is still in place while check runs and while
    // the dialog is destroyed.
    zd::ui::ScriptedBackend backend(script);
    zd::ui::ScopedBackend scoped(backend);
    CCombosDlg dialog;
    // No window exists yet: setup may only set members, and work on the controls has to go through
    // atInit.
    if (setup) setup(dialog);
    dialog.DoModal();
    check(dialog);
  }

  // A second data location with its own cabinet path and an empty data folder.
  void AddBranchLocation() {
    host::Profile& profile = host::Profile::Current();
    // The 2 is the location's id, the one GetCurrentID is later compared with.
    profile.locations.push_back({2, "Branch data", "C:\\BRANCH\\DATA\\", "C:\\BRANCH\\DEP\\", "C:\\STOWCASE\\LOC2\\"});
    profile.Write();
    ASSERT_TRUE(VEKFile::MkdirAll("C:\\BRANCH\\DATA\\"));
  }
};

TEST_F(HostCombos, ObserversHearPicksAndNamedRowsInTheOrderOfTheirPositions) {
  Run(R"(
once when dialog 7460 waits: pick 9113 "Main data"; type 9110 "documents"; focus 100; type 9110 "Nothing"; focus 100; click 2
)",
      [](CCombosDlg& dialog) {
        // The pick gives four entries, change before commit and each to both observers. The
        // category combo has only the dialog tied, hence two. "Nothing" adds no entry at all.
        const std::vector<Heard> expected = {
            {"second", 9113, "change", "Main data", 0}, {"dialog", 9113, "change", "Main data", 0},
            {"second", 9113, "commit", "Main data", 0}, {"dialog", 9113, "commit", "Main data", 0},
            {"dialog", 9110, "change", "Documents", 1}, {"dialog", 9110, "commit", "Documents", 1},
        };
        EXPECT_EQ(dialog.heard, expected);
        // The script leaves with button 2, Cancel, so the value reached the bound string when the
        // focus left the combo, not through OK.
        EXPECT_EQ(dialog.m_category, "Documents") << "a text that names no row goes back to the row's";
      });
}

TEST_F(HostCombos, TheEditManagerKeepsTheValuesInStepAndTellsWhereTheFocusMoves) {
  Run(R"(
once when dialog 7460 waits: focus 9160; type 9160 "  ab cdefgh"; focus 100; click 1
)",
      [](CCombosDlg& dialog) {
        // The first five characters of "  ab cdefgh" are "  ab ", which trims to "ab". Trimming
        // first would have given "ab cd".
        EXPECT_EQ(dialog.m_name, "ab") << "cut to the limit of 5, then trimmed";
        EXPECT_EQ(dialog.m_category, "Clients") << "the bound value selected its row when the row came";
        EXPECT_EQ(dialog.m_location, "Main data");
        EXPECT_EQ(dialog.m_cabinetText, "Main data (C:\\STOWCASE\\LOC1\\)");
        // The moves are counted from the end, so ones made while the dialog opens don't matter;
        // the size is asserted first because the indexes below would otherwise run off the front.
        ASSERT_GE(dialog.focusMoves.size(), 3u);
        EXPECT_EQ(dialog.focusMoves[dialog.focusMoves.size() - 3], "9113>9160") << "from the first tab stop";
        EXPECT_EQ(dialog.focusMoves[dialog.focusMoves.size() - 2], "9160>100");
        EXPECT_EQ(dialog.focusMoves.back(), "100>1");
      });
}

TEST_F(HostCombos, TheDataLocationComboMakesTheChosenLocationTheFirmsOne) {
  // Has to come before Run, because OnInitDialog fills the combos from the locations there are at
  // that moment.
  AddBranchLocation();
  struct Case {
    int option;
    bool titleFollows;
  };
  // Both options make the branch the current location; only option 1 also brings its name into the
  // frame title.
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.option);
    // Each round starts at location 1 again, as the round before has left location 2 current.
    ASSERT_TRUE(CTax::inst().SysPath()->SetCurrent(1));
    host::TaxApp::Instance().Reset();
    // The dialog is cancelled after the pick, so the location changes from within cmbChange and
    // isn't undone by Cancel.
    Run(
        "once when dialog 7460 waits and combo 9113 rows = 2 and combo 9113 text = \"Main data\": pick 9113 \"Branch "
        "data\"; click 2",
        [](CCombosDlg&) {}, [&c](CCombosDlg& dialog) { dialog.firmPathOption = c.option; });
    EXPECT_EQ(CTax::inst().SysPath()->GetCurrentID(), 2u);
    // AddBranchLocation made an empty data folder, so a count of 0 shows that the client list was
    // read anew.
    EXPECT_EQ(CTax::inst().CltList()->GetCount(), 0) << "the branch's clients, not the main location's";
    EXPECT_EQ(host::TaxApp::Instance().GetFrameTitle().Find("Branch data") >= 0, c.titleFollows);
  }
  // A location asked for by id is selected; an unknown one gives the current location.
  for (const DWORD id : {1u, 7u}) {
    // The loop above ended with location 2 current. Id 1 therefore selects "Main data" although it
    // isn't current, and the unknown 7 falls back to "Branch data".
    Run(
        "once when dialog 7460 waits: click 2",
        [id](CCombosDlg& dialog) { EXPECT_EQ(dialog.m_location, id == 1 ? "Main data" : "Branch data"); },
        [id](CCombosDlg& dialog) {
          dialog.atInit = [id](CCombosDlg& self) {
            // Fills the combo a second time, after OnInitDialog did so without an id. The pointer
            // is to the copy of id held in atInit, which lives as long as the dialog.
            self.Locations()->initDataLocationsCombo(&self.m_location, &id, true);
          };
        });
  }
}

TEST_F(HostCombos, TheCabinetComboNamesEachLocationsCabinetPath) {
  AddBranchLocation();
  // The second path differs from the location's in case and lacks the closing backslash, yet must
  // match it. The third belongs to no location.
  for (const char* path : {"C:\\STOWCASE\\LOC2\\", "c:\\stowcase\\loc2", "C:\\ELSEWHERE\\"}) {
    SCOPED_TRACE(path);
    CUsrMisc* settings = CTax::inst().UsrMisc();
    settings->PutPath(host::kPathCabinetData, path);
    const bool known = std::string(path) != "C:\\ELSEWHERE\\";
    Run("once when dialog 7460 waits and combo 9190 rows = 2: click 2", [known](CCombosDlg& dialog) {
      EXPECT_EQ(dialog.m_cabinetText,
                known ? "Branch data (C:\\STOWCASE\\LOC2\\)" : "Main data (C:\\STOWCASE\\LOC1\\)");
    });
  }
  struct Case {
    const char* row;
    BOOL ok;
    const char* path;
  };
  // The path is what stands in the last parentheses, so "(1999)" is skipped, and a missing closing
  // backslash is added. No parentheses, empty ones, or no name in front of them make the call
  // fail.
  const Case cases[] = {{"Main data (C:\\STOWCASE\\LOC1\\)", TRUE, "C:\\STOWCASE\\LOC1\\"},
                        {"Old (1999) (E:\\ARCHIVE)", TRUE, "E:\\ARCHIVE\\"},
                        {"Main data", FALSE, ""},
                        {"Main data ()", FALSE, ""},
                        {"(C:\\X\\)", FALSE, ""}};
  for (const Case& c : cases) {
    // Filled beforehand, so the failing rows prove that the path is emptied and not just left
    // alone.
    CString path = "left over";
    EXPECT_EQ(stow::getPathFromDataLocsStr(c.row, &path), c.ok) << c.row;
    EXPECT_EQ(path, c.path) << c.row;
  }
}

TEST_F(HostCombos, TheUserPathComboMovesToTheSendToPathsForGood) {
  const std::string folder = DrivePath("E", "SENDTO");
  boost::filesystem::create_directories(folder);
  // The first folder is refused with a message and dialog 7300 waits again, which is when the
  // second rule for it applies. The doubled backslashes are the script's own escapes; the path
  // typed is E:\SENDTO.
  Run(R"(
once when dialog 7460 waits: click 9116
once when dialog 7300 waits and static 7301 reads "Choose the Send to location:": type 7302 "/nowhere/at/all"; click 1
when message "The folder*does not exist.": answer IDOK
once when dialog 7300 waits: type 7302 "E:\\SENDTO"; click 1
once when dialog 7460 waits: type 9115 "E:\\NOT THERE"; click 2
)",
      [](CCombosDlg& dialog) {
        EXPECT_FALSE(dialog.m_paths.commitCurrentPath()) << "a text that names no folder is not remembered";
      },
      [](CCombosDlg& dialog) {
        // Done in atInit because forceChange turns a combo that initUserPathCombo has already set
        // up over to another list.
        dialog.atInit = [](CCombosDlg& self) { self.m_paths.forceChange("Send to location", "UserSendtoPaths", 10); };
      });
  // Only the folder accepted in the pick dialog is remembered, with a closing backslash. The
  // refused one and "E:\NOT THERE" are not.
  EXPECT_EQ(CUserPathCombo::RememberedPaths("UserSendtoPaths"), (std::vector<CString>{"E:\\SENDTO\\"}));
  EXPECT_TRUE(CUserPathCombo::RememberedPaths(1).empty()) << "the backup locations are untouched";
}

TEST_F(HostCombos, AFolderTypedTheLinuxWayIntoThePathComboIsTakenAsItsDosPath) {
  const std::string existing = DrivePath("E", "TYPEDBK");
  boost::filesystem::create_directories(existing);
  // Named but not created, to tell the translation of a path apart from the check that its folder
  // exists.
  const std::string later = DrivePath("E", "LATER");
  struct Case {
    std::string typed;
    const char* then;  // how the person leaves the text
    const char* taken;
  };
  // An existing folder becomes a DOS path with a closing backslash, a missing one gets none, and a
  // DOS or relative text stays as typed. The ways of leaving the field differ because each must
  // trigger the translation before OnOK reads the text.
  const Case cases[] = {
      {existing, "focus 100; click 1", "E:\\TYPEDBK\\"},
      {existing + "/", "enter", "E:\\TYPEDBK\\"},
      {later, "enter", "E:\\LATER"},
      {later, "click 1", "E:\\LATER"},
      {"E:\\AS TYPED", "click 1", "E:\\AS TYPED"},
      {"relative/bk", "click 1", "relative/bk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " then " + c.then);
    Run("once when dialog 7460 waits: type 9115 " + zd::ui::Quoted(c.typed) + "; " + c.then,
        [&](CCombosDlg& dialog) { EXPECT_EQ(dialog.pathAtOk.str(), c.taken); });
  }
  // A Linux path on no drive of the profile stays as typed, for the dialog's own check to name.
  zd::win32::Drives().Remove("Z:");
  Run("once when dialog 7460 waits: type 9115 \"/nowhere/bk\"; enter",
      [](CCombosDlg& dialog) { EXPECT_EQ(dialog.pathAtOk.str(), "/nowhere/bk"); });
  EXPECT_TRUE(CUserPathCombo::RememberedPaths(1).empty()) << "taking a typed folder remembers nothing";
  EXPECT_FALSE(boost::filesystem::exists(later)) << "nothing is made";
}

TEST_F(HostCombos, TheOfficeSelectionChangesTheDefaultOfficeOnlyWhenAnotherIsChosen) {
  struct Case {
    const char* script;
    bool changed;
    const char* office;
  };
  // OK without a pick, a pick that is cancelled, then a pick confirmed. The last case changes the
  // firm's default office, so it has to stay last: the others expect "Main Office".
  const Case cases[] = {
      {"when dialog 7320 waits: click 1", false, "Main Office"},
      {"when dialog 7320 waits: pick 7321 \"Branch Office\"; click 2", false, "Main Office"},
      {"when dialog 7320 waits: pick 7321 \"Branch Office\"; click 1", true, "Branch Office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    zd::ui::ScriptedBackend backend(c.script);
    zd::ui::ScopedBackend scoped(backend);
    COfficeSelectionDlg prompt;
    prompt.DoModal();
    EXPECT_EQ(prompt.m_bChanged != FALSE, c.changed);
    EXPECT_EQ(CTax::inst().UsrMisc()->DefOffice(), c.office);
  }
  // Read from the firm's folder again, which shows that the change was written and isn't only in
  // memory.
  EXPECT_EQ(host::Profile::Read(Folder()).settings.defaultOffice, "Branch Office") << "the firm's default follows";
}

TEST_F(HostCombos, TheDriveDialogHandsBackTheLocationEntered) {
  const std::string existing = DrivePath("E", "NEWBK");
  boost::filesystem::create_directories(existing);
  struct Case {
    std::string script;
    INT_PTR result;
    const char* path;
  };
  // A folder that doesn't exist is accepted as typed, and an existing Linux path comes back as its
  // DOS path. The empty text is refused and the dialog stays open; "once" lets the next wait reach
  // the escape rule instead of typing the empty text again.
  const Case cases[] = {
      {"when dialog 7310 waits: type 7312 \"E:\\\\LATER\"; click 1", IDOK, "E:\\LATER"},
      {"when dialog 7310 waits: type 7312 \"" + existing + "\"; click 1", IDOK, "E:\\NEWBK\\"},
      {"once when dialog 7310 waits: type 7312 \"\"; click 1\nwhen message \"Please enter a location.\": answer IDOK\n"
       "when dialog 7310 waits: escape",
       IDCANCEL, "Q:\\BK\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    zd::ui::ScriptedBackend backend(c.script);
    zd::ui::ScopedBackend scoped(backend);
    NoDriveAccessDlg prompt("Q:\\BK\\", "Backing up clients");
    EXPECT_EQ(prompt.DoModal(), c.result);
    EXPECT_EQ(c.result == IDOK ? prompt.Path() : CString("Q:\\BK\\"), c.path);
    // Find returning 0 means that the message begins with this text; what follows it is left open.
    EXPECT_EQ(prompt.Message().Find("Backing up clients: the drive of \"Q:\\BK\\\" cannot be reached."), 0);
  }
}

TEST(HostEventFocus, DatesAreMonthDayYear) {
  struct Case {
    const char* text;
    DWORD value;
  };
  // The value is the date in decimal digits, year first: 2019 * 10000 + 12 * 100 + 31 = 20191231.
  // Blank text gives 0, which is distinct from kInvalid. Outer spaces and single digits are
  // accepted; a month 13, February 30, a two-digit year or a trailing letter are not.
  const Case cases[] = {{"12/31/2019", 20191231},
                        {" 1/5/2020 ", 20200105},
                        {"", 0},
                        {"13/01/2020", VEKDataType::CVekDate::kInvalid},
                        {"2/30/2020", VEKDataType::CVekDate::kInvalid},
                        {"12/31/19", VEKDataType::CVekDate::kInvalid},
                        {"12/31/2019x", VEKDataType::CVekDate::kInvalid}};
  for (const Case& c : cases) EXPECT_EQ(CEventFocusDlg::ParseDate(c.text).GetValue(), c.value) << '"' << c.text << '"';
}

}  // namespace
