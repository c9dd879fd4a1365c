// The host's dialog and list bases in the window model, driven by the scripted backend.
#include <gtest/gtest.h>

#include <afx/commctrl.h>
#include <afx/window.h>
#include <ui/scripted.h>

#include "host/ui/newlistctrl.h"
#include "host/ui/vekdialog.h"

namespace {

// The script texts name the dialog and its controls by number, so 7401, 100, 101 and 9141 have to
// agree with what the tests below type into them.
constexpr UINT kTemplateId = 7401;
constexpr int kFirst = 100, kSecond = 101, kRestore = 9141, kList = 9146;
constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The order of the items is the order Enter walks when it acts as Tab: 100, 101, then the default
// button 9141.
constexpr zd::res::DialogItem kItems[] = {
    {kFirst, WC_EDIT, "", kTab | WS_BORDER | WS_GROUP, 0, 10, 10, 60, 14},
    {kSecond, WC_EDIT, "", kTab | WS_BORDER, 0, 80, 10, 60, 14},
    {kRestore, WC_BUTTON, "&Restore", kTab | BS_DEFPUSHBUTTON | WS_GROUP, 0, 114, 120, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kTab | BS_PUSHBUTTON, 0, 170, 120, 50, 14},
    {kList, WC_LISTVIEW, "", kTab | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED, 0, 10, 30, 210, 80},
};
constexpr zd::res::DialogTemplate kTemplate = {
    kTemplateId, "Host bases", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 232, 148,
    "MS Sans Serif", 8, kItems, std::size(kItems)};

// Keeps what it sees in public members, because the tests can only look once DoModal has returned
// and the controls are gone.
class BasesDialog : public CVekDialog {
 public:
  explicit BasesDialog(bool enterAsTab) : CVekDialog(kTemplate, nullptr, 1), m_bEnterAsTab(enterAsTab) {}

  CString GetDispID() const override { return "SW"; }
  BOOL WantEnterAsTab() const override { return m_bEnterAsTab ? TRUE : FALSE; }

  int m_nFocusAtRestore = -1;
  int m_nColumns = 0;
  int m_nWidths[3] = {};
  int m_nClientWidth = 0;
  CNewListCtrl m_list;

 protected:
  BOOL OnInitDialog() override {
    CVekDialog::OnInitDialog();
    // The list has to be attached to its control before headers, widths or shading can be set on
    // it.
    m_list.SubclassDlgItem(kList, this);
    m_nColumns = m_list.AddHeaders({"Client ID", "Client Name", "Completion Status"});
    m_list.SetColumnWidth(0, 90);
    m_list.SetColumnWidthPct(1, 25);
    // Comes after the other two widths are fixed, since this column takes the client width they
    // leave.
    m_list.MaximizeColumn(2);
    for (int i = 0; i < 3; ++i) m_nWidths[i] = m_list.GetColumnWidth(i);
    RECT client;
    m_list.GetClientRect(&client);
    m_nClientWidth = client.right - client.left;
    m_list.SetShading(TRUE, TRUE);
    return TRUE;
  }
  afx_msg void OnRestore() {
    CWnd* focus = CWnd::GetFocus();
    // Stays -1 if the handler never runs; 0 means that no window had the focus.
    m_nFocusAtRestore = focus != nullptr ? focus->GetDlgCtrlID() : 0;
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bEnterAsTab = false;
};

BEGIN_MESSAGE_MAP(BasesDialog, CVekDialog)
  ON_BN_CLICKED(kRestore, OnRestore)
END_MESSAGE_MAP()

TEST(HostDialogBase, EnterMovesOnUntilTheDefaultButtonWhenTheDialogWantsIt) {
  struct Case {
    bool enterAsTab;
    int focusAtRestore;
  };
  // With true, Enter goes from 100 to 101, then to 9141, and the third Enter presses it. With
  // false, the first Enter presses the default button while the focus is still in 100, and the
  // other two script lines are not needed.
  for (const Case c : {Case{true, kRestore}, Case{false, kFirst}}) {
    zd::ui::ScriptedBackend script(R"(
once when dialog 7401 waits: focus 100; enter
once when dialog 7401 waits and edit 101 focused: enter
once when dialog 7401 waits and button 9141 focused: enter
)");
    zd::ui::ScopedBackend scoped(script);
    BasesDialog dialog(c.enterAsTab);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nFocusAtRestore, c.focusAtRestore) << c.enterAsTab;
    EXPECT_EQ(dialog.GetHelpID(), kTemplateId);
    EXPECT_EQ(dialog.GetHelpMode(), 1);
  }
}

TEST(HostListBase, HeadersWidthsAndShading) {
  zd::ui::ScriptedBackend script("when dialog 7401 waits: escape");
  zd::ui::ScopedBackend scoped(script);
  BasesDialog dialog(false);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_nColumns, 3);
  ASSERT_GT(dialog.m_nClientWidth, 0);
  EXPECT_EQ(dialog.m_nWidths[0], 90);
  // Whole-number percentage, rounded down; the last column then absorbs the remainder.
  EXPECT_EQ(dialog.m_nWidths[1], dialog.m_nClientWidth * 25 / 100);
  EXPECT_EQ(dialog.m_nWidths[2], dialog.m_nClientWidth - 90 - dialog.m_nWidths[1]);
  // Shading alternates from an unshaded row 0. The list has no rows, so the colour follows from
  // the row number alone.
  EXPECT_EQ(dialog.m_list.GetRowBkColor(0), CNewListCtrl::kWindowColor);
  EXPECT_EQ(dialog.m_list.GetRowBkColor(1), CNewListCtrl::kShadeColor);
  EXPECT_TRUE(dialog.m_list.GetGridLines());
}

}  // namespace
