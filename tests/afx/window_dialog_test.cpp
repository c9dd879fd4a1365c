// Dialogs: controls from the template, data exchange both ways, radio groups, the default
// button and the keys, and the focus-change hook.
#include <gtest/gtest.h>

#include <ui/scripted.h>

#include "window_test_dialog.h"

using namespace window_test;
using zd::ui::Action;
using zd::ui::ScopedBackend;
using zd::ui::ScriptedBackend;

namespace {

TEST(WindowDialog, ControlsComeFromTheTemplateInPixelsOfTheDialogFont) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    // MS Sans Serif 8 has base units of 6 x 13: x * 6 / 4 and y * 13 / 8, rounded.
    CRect name;
    open.GetDlgItem(kName)->GetWindowRect(&name);
    open.ScreenToClient(&name);
    EXPECT_EQ(name, CRect(15, 33, 90, 56));
    // Worked through with the base units of 6 x 13: 4 * 6 / 4 = 6, 8 * 13 / 8 = 13, 40 * 6 / 4 =
    // 60 and 16 * 13 / 8 = 26.
    CRect units(4, 8, 40, 16);
    open.MapDialogRect(&units);
    EXPECT_EQ(units, CRect(6, 13, 60, 26));

    CWnd* ok = open.GetDlgItem(IDOK);
    EXPECT_EQ(ok->GetDlgCtrlID(), IDOK);
    // The type bits are masked out because the style word also carries window and tab-stop bits.
    EXPECT_EQ(ok->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_TRUE(ok->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_TRUE(open.GetDlgItem(kVersions)->IsKindOf(RUNTIME_CLASS(CCheckListBox)));
    // The list comes back as the member itself, not as some other wrapper, because DDX_Control
    // attached m_list to the control during the exchange in OnInitDialog.
    EXPECT_EQ(open.GetDlgItem(kRows), &open.m_list);
    EXPECT_EQ(open.GetDlgItem(12345), nullptr);
    EXPECT_TRUE(open.IsWindowVisible());

    CClientDC dc(open.GetDlgItem(kVersions));
    CFont* font = open.GetDlgItem(kVersions)->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(zd::ui::DescribeFont(*font).faceName, "MS Sans Serif");
    // The control's font has to be selected before measuring, since a fresh device context
    // measures with its own default font. "Version 1" has nine characters at 5 pixels, hence the
    // width of 45; the average width of 5 is not the horizontal base unit of 6.
    dc.SelectObject(font);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    EXPECT_EQ(metrics.tmAveCharWidth, 5);
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_EQ(dc.GetTextExtent(CString("Version 1")), CSize(45, 13));
  });
}

// Covers a full round trip. OnInitDialog writes the members set here into the controls, the posted
// whileOpen call reads them back through the window, then the script edits the controls and
// presses OK, whose handler copies them into the members again.
TEST(WindowDialog, DataGoesToTheControlsAtInitAndBackAtOk) {
  // The script reaches rows in two ways: 140 by text, where "mint" finds the row "Mint", and 141
  // by zero-based index. The spaces around 42 must not stop it from being read as a number.
  ScriptedBackend script(R"(
when dialog 7001 waits:
    type 100 "Ada"
    type 101 "pa55"
    type 102 " 42 "
    click 110
    click 122
    pick 140 "mint"
    pick 141 2
    click 1
)");
  ScopedBackend scoped(script);
  CTestDialog dialog;
  dialog.m_name = "Bob";
  dialog.m_count = 7;
  dialog.m_choice = 1;
  dialog.m_flavour = "Van";
  dialog.m_size = 0;
  std::vector<std::string> shown;
  dialog.whileOpen = [&](CTestDialog& open) {
    CString text;
    open.GetDlgItemText(kName, text);
    shown.push_back(text.str());
    shown.push_back(std::to_string(open.GetDlgItemInt(kCount)));
    // The radio member is an index counted from the first button of the group, while this call
    // returns a control id: choice 1 shows as 121, and the later click on 122 comes back as choice
    // 2.
    shown.push_back(std::to_string(open.GetCheckedRadioButton(kOne, kThree)));
    open.GetDlgItemText(kFlavour, text);
    shown.push_back(text.str());
    shown.push_back(std::to_string(open.SendDlgItemMessage(kSize, CB_GETCURSEL)));
  };
  // Without this, OnWhileOpen would end the dialog with IDOK right after the lambda, before the
  // script could type anything.
  dialog.keepOpen = true;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // A partial text selects the first row that begins with it.
  EXPECT_EQ(shown, (std::vector<std::string>{"Bob", "7", "121", "Vanilla", "0"}));
  EXPECT_EQ(dialog.m_name, "Ada");
  EXPECT_EQ(dialog.m_password, "pa55");
  EXPECT_EQ(dialog.m_count, 42);
  EXPECT_EQ(dialog.m_remember, 1);
  EXPECT_EQ(dialog.m_choice, 2);
  EXPECT_EQ(dialog.m_flavour, "Mint");
  EXPECT_EQ(dialog.m_size, 2);
  // What was typed into the password edit is not in the records.
  for (const std::string& line : script.Transcript()) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
}

// "4x" fails the exchange started by OK, so a message box appears and the dialog is not ended. The
// last rule also demands that edit 102 has the focus, which checks that the failed exchange put
// the user back in the offending field.
TEST(WindowDialog, ANumberThatDoesNotParseKeepsTheDialogOpen) {
  ScriptedBackend script(R"(
once when dialog 7001 waits: type 102 "4x"; click 1
when message "Please enter an integer.": answer IDOK
once when dialog 7001 waits and edit 102 focused: type 102 "4"; click 1
)");
  ScopedBackend scoped(script);
  CTestDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_count, 4);
}

TEST(WindowDialog, GetDlgItemIntTakesOnlyAWholeNumber) {
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // The sign flag decides two of the rows: "-3" is refused when read as unsigned, and 4294967295
  // fits an unsigned value but is beyond the signed maximum of 2147483647. A refused text gives
  // the value 0 together with a FALSE flag.
  const Case cases[] = {
      {" 42 ", TRUE, 42, TRUE},          {"-3", TRUE, static_cast<UINT>(-3), TRUE}, {"-3", FALSE, 0, FALSE},
      {"4x", TRUE, 0, FALSE},            {"", TRUE, 0, FALSE},                      {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967295", TRUE, 0, FALSE},   {"+7", FALSE, 7, TRUE},
  };
  CTestDialog dialog;
  RunOpen(dialog, [&](CTestDialog& open) {
    for (const Case& c : cases) {
      open.SetDlgItemText(kCount, c.text);
      // Starts at a value that is neither TRUE nor FALSE, so a call that forgets to write the flag
      // fails the comparison.
      BOOL translated = -1;
      EXPECT_EQ(open.GetDlgItemInt(kCount, &translated, c.isSigned), c.value) << c.text;
      EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The value travels as 4294967291 in the UINT. The signed flag has it written as -5, and the
    // read back is signed by default, so both ends agree.
    open.SetDlgItemInt(kCount, static_cast<UINT>(-5), TRUE);
    EXPECT_EQ(open.GetDlgItemInt(kCount), static_cast<UINT>(-5));
    open.SetDlgItemText(kCount, "0");
  });
}

TEST(WindowDialog, WaitCursorsNestAndTheBackendHearsTheDepth) {
  ScriptedBackend script;
  ScopedBackend scoped(script);
  {
    // The depth follows the scopes: 1 here, 2 inside the inner block, 1 once the inner destructor
    // has run and 0 after the outer one. The backend is installed first so that it hears these
    // changes, and it keeps the peak of 2 after the depth has dropped.
    CWaitCursor outer;
    {
      CWaitCursor inner;
      EXPECT_EQ(zd::ui::WaitCursorDepth(), 2);
    }
    EXPECT_EQ(script.WaitCursor(), 1);
  }
  EXPECT_EQ(zd::ui::WaitCursorDepth(), 0);
  EXPECT_EQ(script.DeepestWaitCursor(), 2);
}

TEST(WindowDialog, RadioButtonsOfAGroupExcludeEachOther) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    // Ticked up front so that the check after the loop can show the radio clicks left it alone.
    open.CheckDlgButton(kRemember, BST_CHECKED);
    struct Step {
      int click;
      int checked;
    };
    // kThree is clicked twice in a row on purpose: a click on a button that is already checked
    // must leave it checked instead of toggling it.
    for (const Step step : {Step{kOne, kOne}, Step{kThree, kThree}, Step{kThree, kThree}, Step{kTwo, kTwo}}) {
      zd::ui::Perform(open.m_hWnd, Action::Click(step.click));
      EXPECT_EQ(open.GetCheckedRadioButton(kOne, kThree), step.checked);
      int checkedCount = 0;
      // Counting over the ids relies on kOne to kThree being consecutive. It catches a second
      // checked button, which GetCheckedRadioButton alone would not reveal.
      for (int id = kOne; id <= kThree; ++id) checkedCount += open.IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
      EXPECT_EQ(checkedCount, 1);
    }
    // The check box before the group is another group.
    EXPECT_EQ(open.IsDlgButtonChecked(kRemember), static_cast<UINT>(BST_CHECKED));
    open.CheckRadioButton(kOne, kThree, kOne);
    EXPECT_EQ(open.GetCheckedRadioButton(kOne, kThree), kOne);
    EXPECT_EQ(open.IsDlgButtonChecked(kTwo), static_cast<UINT>(BST_UNCHECKED));
  });
}

TEST(WindowDialog, EnterPressesTheDefaultButtonEscapeAndTheCloseBoxCancel) {
  // An expected result of -1 means the dialog is still open after the action, because
  // m_nModalResult holds -1 until EndDialog sets it.
  struct Case {
    const char* name;
    std::function<void(CTestDialog&)> before;
    Action action;
    INT_PTR result;
    bool applied;
  };
  const std::vector<Case> cases = {
      {"enter presses OK", nullptr, Action::Enter(), IDOK, false},
      {"enter presses the moved default", [](CTestDialog& d) { d.SetDefID(kApply); }, Action::Enter(), -1, true},
      {"escape is Cancel", nullptr, Action::Escape(), IDCANCEL, false},
      {"the close box is Cancel", nullptr, Action::Close(), IDCANCEL, false},
      {"a disabled default makes Enter do nothing",
       [](CTestDialog& d) { d.GetDlgItem(IDOK)->EnableWindow(FALSE); }, Action::Enter(), -1, false},
      {"a disabled Cancel keeps the close box shut",
       [](CTestDialog& d) { d.GetDlgItem(IDCANCEL)->EnableWindow(FALSE); }, Action::Close(), -1, false},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, since a case may disable a button, move the default or end the
    // dialog.
    CTestDialog dialog;
    INT_PTR result = -1;
    RunOpen(dialog, [&](CTestDialog& open) {
      if (c.before) c.before(open);
      zd::ui::Perform(open.m_hWnd, c.action);
      // Read inside the body, because OnWhileOpen turns a remaining -1 into IDOK as soon as the
      // body returns, and DoModal's own result would then hide the difference.
      result = open.m_nModalResult;
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), "apply"), c.applied ? 1 : 0) << c.name;
  }
}

TEST(WindowDialog, SetDefIdMovesTheDefaultStyle) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    // The low word is the id of the default button and the high word the marker that there is one,
    // so later checks compare LOWORD alone.
    EXPECT_EQ(open.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    open.SendMessage(DM_SETDEFID, kApply);
    EXPECT_EQ(LOWORD(open.GetDefID()), kApply);
    // Both buttons are checked because moving the default has two halves: the new button gains the
    // default style and the old one must lose it.
    EXPECT_EQ(open.GetDlgItem(kApply)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(open.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(zd::ui::InspectDialog(open.m_hWnd).defaultId, kApply);
  });
}

TEST(WindowDialog, TheFocusHookHearsEveryMoveAndCombosTellTheyLostIt) {
  CTestDialog dialog;
  std::vector<std::string> moves;
  RunOpen(dialog, [&](CTestDialog& open) {
    // Installed once the dialog is open, so the initial focus on edit 100 is not recorded as a
    // move. The first entry, 100->140, comes from typing into the combo box, and 140->2 from
    // clicking Cancel.
    zd::ui::SetFocusChangeHook(open.m_hWnd, [&](HWND lost, HWND gained) {
      moves.push_back(std::to_string(::GetDlgCtrlID(lost)) + "->" + std::to_string(::GetDlgCtrlID(gained)));
    });
    zd::ui::Perform(open.m_hWnd, Action::Type(kFlavour, "Pistachio"));
    zd::ui::Perform(open.m_hWnd, Action::Click(IDCANCEL));
  });
  EXPECT_EQ(moves, (std::vector<std::string>{"100->140", "140->2"}));
  std::vector<std::string> combo;
  for (const std::string& line : dialog.log)
    if (line.find("flavour") != std::string::npos) combo.push_back(line);
  // Typing goes into the edit part of the combo box, so it reports an edit change and no selection
  // change; the loss of focus follows when Cancel is clicked.
  EXPECT_EQ(combo, (std::vector<std::string>{"CBN_EDITCHANGE flavour", "CBN_KILLFOCUS flavour"}));
}

}  // namespace
