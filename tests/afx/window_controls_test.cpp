// Control state and the messages that change it: combo boxes, list views, edits, buttons, check
// list boxes, progress bars and animations.
#include <gtest/gtest.h>

#include "window_test_dialog.h"

using namespace window_test;
using zd::ui::Action;

namespace {

// Returns the log entries that contain part, in their order. Tests pass the log size taken before
// an action as from, so that entries written earlier, while the dialog opened, do not count.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& part, std::size_t from = 0) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < log.size(); ++i)
    if (log[i].find(part) != std::string::npos) out.push_back(log[i]);
  return out;
}

// The cast is not checked, so id must belong to a combo box of the open dialog.
CComboBox& Combo(CTestDialog& open, int id) { return *static_cast<CComboBox*>(open.GetDlgItem(id)); }

TEST(WindowControls, AProgramSelectionOfAComboIsSilentAPersonsPickIsTold) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CComboBox& flavour = Combo(open, kFlavour);
    const std::size_t before = open.log.size();
    EXPECT_EQ(flavour.SetCurSel(1), 1);
    EXPECT_TRUE(Matching(open.log, "flavour", before).empty());
    // Perform acts as a person would, so the same kind of change that was silent above now
    // notifies the dialog.
    zd::ui::Perform(open.m_hWnd, Action::Pick(kFlavour, 2));
    EXPECT_EQ(Matching(open.log, "flavour", before),
              (std::vector<std::string>{"CBN_SELCHANGE flavour", "CBN_SELENDOK flavour"}));
    EXPECT_EQ(flavour.GetCurSel(), 2);
  });
}

TEST(WindowControls, ComboRowsSortFindAndKeepTheirData) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CComboBox& flavour = Combo(open, kFlavour);
    // Sorted without regard to case: chocolate, Mint, Vanilla.
    EXPECT_EQ(flavour.AddString("banana"), 0);
    CString row;
    // "banana" went in at row 0 and pushed "Vanilla" from row 2 to row 3.
    flavour.GetLBText(3, row);
    EXPECT_EQ(row, "Vanilla");
    struct Find {
      int after;
      const char* text;
      bool exact;
      int row;
    };
    // The rows are banana, chocolate, Mint, Vanilla. FindString matches a beginning and
    // FindStringExact the whole text, both without regard to case. The search starts after the
    // given row and wraps, so "b" after row 3 finds row 0, and an empty text matches the very next
    // row.
    for (const Find f : {Find{-1, "MI", false, 2}, Find{-1, "mint", true, 2}, Find{-1, "Min", true, CB_ERR},
                         Find{2, "", false, 3}, Find{3, "b", false, 0}, Find{-1, "kiwi", false, CB_ERR}})
      EXPECT_EQ(f.exact ? flavour.FindStringExact(f.after, f.text) : flavour.FindString(f.after, f.text), f.row)
          << f.text << " after " << f.after;
    // The data is set on chocolate in row 1. Deleting row 0 moves chocolate and its 77 to row 0
    // and the selection from 3 to 2. DeleteString answers with the number of rows left.
    flavour.SetItemData(1, 77);
    EXPECT_EQ(flavour.SetCurSel(3), 3);
    EXPECT_EQ(flavour.DeleteString(0), 3);
    EXPECT_EQ(flavour.GetItemData(0), 77u);
    EXPECT_EQ(flavour.GetCurSel(), 2);
    EXPECT_EQ(flavour.GetLBTextLen(9), CB_ERR);
  });
}

TEST(WindowControls, ADropDownKeepsItsEditTextADropListShowsItsRow) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CComboBox& flavour = Combo(open, kFlavour);
    flavour.SetCurSel(0);
    // The edit part takes text that is in no row, and the selection stays where it was.
    flavour.SetWindowText("Pistachio");
    CString text;
    flavour.GetWindowText(text);
    EXPECT_EQ(text, "Pistachio");
    EXPECT_EQ(flavour.GetCurSel(), 0);

    CComboBox& size = Combo(open, kSize);
    size.SetWindowText("Huge");
    size.SetCurSel(1);
    size.GetWindowText(text);
    // The text of a drop list is that of its selected row, so "Huge" does not survive the
    // selection.
    EXPECT_EQ(text, "Medium");
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Type(kSize, "Huge")), zd::ui::ActionRefused);

    const std::size_t before = open.log.size();
    zd::ui::Perform(open.m_hWnd, Action::Type(kFlavour, "Lemon"));
    flavour.GetWindowText(text);
    EXPECT_EQ(text, "Lemon");
    // Matching on "CBN_" proves that typing sends this one notification and no selection message.
    EXPECT_EQ(Matching(open.log, "CBN_", before), (std::vector<std::string>{"CBN_EDITCHANGE flavour"}));
  });
}

TEST(WindowControls, CallbackTextComesFromTheParentThroughGetDispInfo) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CListCtrl& list = open.m_list;
    // The count only prepares the list: the inserts below still get rows 0 to 2.
    EXPECT_EQ(list.SetItemCount(3), TRUE);
    for (int row = 0; row < 3; ++row) {
      // The marker stands in for a text that the dialog supplies when asked, such as "r1c0" for
      // row 1, column 0. The parameter 100 + row is what the search by LVFI_PARAM finds later.
      EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, row, LPSTR_TEXTCALLBACK, 0, 0, 0, 100 + row), row);
      list.SetItemText(row, 1, LPSTR_TEXTCALLBACK);
    }
    // A real text replaces the marker for this cell alone, so the dialog's "r2c1" no longer
    // appears.
    list.SetItemText(2, 1, "fixed");
    EXPECT_EQ(list.GetItemText(1, 0), "r1c0");
    EXPECT_EQ(list.GetItemText(1, 1), "r1c1");
    EXPECT_EQ(list.GetItemText(2, 1), "fixed");
    // A short buffer gets what fits.
    char small[3];
    // Three bytes hold "r0" and the terminator. The answer counts the characters copied, not the
    // full length.
    EXPECT_EQ(list.GetItemText(0, 1, small, 3), 2);
    EXPECT_STREQ(small, "r0");

    LVFINDINFO find;
    find.flags = LVFI_STRING;
    // The search compares the text supplied by the dialog, without regard to case.
    find.psz = "R2C0";
    EXPECT_EQ(list.FindItem(&find), 2);
    find.flags = LVFI_PARAM;
    find.lParam = 101;
    EXPECT_EQ(list.FindItem(&find), 1);
    // The search begins after row 1, which is the row holding 101, so it fails unless it may wrap
    // around.
    EXPECT_EQ(list.FindItem(&find, 1), -1);
    find.flags = LVFI_PARAM | LVFI_WRAP;
    EXPECT_EQ(list.FindItem(&find, 1), 1);
    EXPECT_TRUE(list.EnsureVisible(2, FALSE));
    EXPECT_FALSE(list.EnsureVisible(3, FALSE));
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(zd::ui::ListCellText(list.m_hWnd, 0, 1), "r0c1");
  });
}

TEST(WindowControls, ListSelectionIsStateAndEveryChangeIsTold) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CListCtrl& list = open.m_list;
    for (int row = 0; row < 4; ++row) list.InsertItem(row, "row");
    const std::size_t before = open.log.size();
    zd::ui::Perform(open.m_hWnd, Action::Select(kRows, {1, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    std::vector<int> selected;
    // GetNextSelectedItem returns the current row and moves pos on, which becomes null after the
    // last selected row.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos != nullptr;) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    // The numbers are the old and new state bits, 2 for selected and 1 for focused. Both rows are
    // selected first, then the last one also takes the focus, hence 2->3 for row 3 alone.
    EXPECT_EQ(Matching(open.log, "LVN_ITEMCHANGED", before),
              (std::vector<std::string>{"LVN_ITEMCHANGED 150 row 1 0->2", "LVN_ITEMCHANGED 150 row 3 0->2",
                                        "LVN_ITEMCHANGED 150 row 3 2->3"}));
    // Row -1 means all rows. The mask names only the selection bit, so no other state is touched.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    zd::ui::Perform(open.m_hWnd, Action::DoubleClick(kRows, 2));
    zd::ui::Perform(open.m_hWnd, Action::ClickColumn(kRows, 1));
    EXPECT_EQ(Matching(open.log, "NM_DBLCLK"), (std::vector<std::string>{"NM_DBLCLK 2"}));
    EXPECT_EQ(Matching(open.log, "COLUMNCLICK"), (std::vector<std::string>{"LVN_COLUMNCLICK 1"}));
    // The list has rows 0 to 3, so row 9 cannot be selected.
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Select(kRows, {9})), zd::ui::ActionRefused);
  });
}

TEST(WindowControls, ASingleSelectionListKeepsOneRowHighlighted) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    auto& single = *static_cast<CListCtrl*>(open.GetDlgItem(kSingle));
    single.InsertColumn(0, "Name");
    for (int row = 0; row < 3; ++row) single.InsertItem(row, "row");
    single.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const std::size_t before = open.log.size();
    // Selecting row 2 must first clear row 0, and the log shows both changes in that order. Unlike
    // a combo box, a list view also reports changes made by the program.
    single.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(single.GetSelectedCount(), 1u);
    EXPECT_EQ(single.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(Matching(open.log, "LVN_ITEMCHANGED 151", before),
              (std::vector<std::string>{"LVN_ITEMCHANGED 151 row 0 2->0", "LVN_ITEMCHANGED 151 row 2 0->2"}));
    // Two rows at once are more than a person could select in this list.
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Select(kSingle, {0, 1})), zd::ui::ActionRefused);
  });
}

TEST(WindowControls, AnEditTellsEveryChangeAndRefusesWhatAPersonCannotDo) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    auto& name = *static_cast<CEdit*>(open.GetDlgItem(kName));
    const std::size_t before = open.log.size();
    name.SetWindowText("one");
    zd::ui::Perform(open.m_hWnd, Action::Type(kName, "two"));
    // One change comes from SetWindowText and one from typing: an edit reports both.
    EXPECT_EQ(Matching(open.log, "EN_CHANGE", before).size(), 2u);
    EXPECT_TRUE(name.GetModify());
    name.SetLimitText(3);
    // Typing past the limit is not refused. The text is cut to three characters.
    zd::ui::Perform(open.m_hWnd, Action::Type(kName, "abcdef"));
    CString text;
    name.GetWindowText(text);
    EXPECT_EQ(text, "abc");
    // From here on each step takes away something a person needs: a writable edit, an enabled
    // control, a visible button. Perform throws in each case instead of acting.
    name.SetReadOnly(TRUE);
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Type(kName, "x")), zd::ui::ActionRefused);
    name.EnableWindow(FALSE);
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Focus(kName)), zd::ui::ActionRefused);
    open.GetDlgItem(kApply)->ShowWindow(SW_HIDE);
    EXPECT_THROW(zd::ui::Perform(open.m_hWnd, Action::Click(kApply)), zd::ui::ActionRefused);
  });
}

TEST(WindowControls, ButtonsClickAndCheckByTheirStyle) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    auto& remember = *static_cast<CButton*>(open.GetDlgItem(kRemember));
    // The box changes its own check on a click, so no handler has to set it.
    remember.Click();
    EXPECT_EQ(remember.GetCheck(), BST_CHECKED);
    remember.EnableWindow(FALSE);
    // A disabled button ignores the click: the check stays and the log still holds a single entry.
    remember.Click();
    EXPECT_EQ(remember.GetCheck(), BST_CHECKED);
    EXPECT_EQ(Matching(open.log, "BN_CLICKED remember").size(), 1u);
    // A push button has no check.
    auto& apply = *static_cast<CButton*>(open.GetDlgItem(kApply));
    apply.SetCheck(BST_CHECKED);
    EXPECT_EQ(apply.GetCheck(), BST_UNCHECKED);
  });
}

TEST(WindowControls, ACheckListBoxKeepsChecksAndTellsATick) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    CCheckListBox versions;
    // Attaches the local object to the existing list box of the dialog. On failure the assertion
    // leaves the lambda, since the calls below need the window.
    ASSERT_TRUE(versions.SubclassDlgItem(kVersions, &open));
    for (const char* version : {"2019", "2020", "2021"}) versions.AddString(version);
    versions.SetCheckStyle(BS_AUTOCHECKBOX);
    versions.SetCheck(0, 1);
    versions.SetHorizontalExtent(120);
    EXPECT_EQ(versions.GetHorizontalExtent(), 120);
    const std::size_t before = open.log.size();
    // Picking selects the row and ticking changes its check, and each sends its own notification.
    // The check set by the program on row 0 stays, which gives 1, 0, 1 at the end.
    zd::ui::Perform(open.m_hWnd, Action::Pick(kVersions, 2));
    zd::ui::Perform(open.m_hWnd, Action::Tick(kVersions, 2));
    EXPECT_EQ(versions.GetCurSel(), 2);
    EXPECT_EQ(versions.GetCheck(2), 1);
    EXPECT_EQ(versions.GetCheck(0), 1);
    EXPECT_EQ(versions.GetCheck(7), LB_ERR);
    EXPECT_EQ(Matching(open.log, "versions", before),
              (std::vector<std::string>{"LBN_SELCHANGE versions", "CLBN_CHKCHANGE versions"}));
    EXPECT_EQ(zd::ui::Inspect(versions.m_hWnd).rowChecks, (std::vector<int>{1, 0, 1}));
    // The window outlives this local object, so it must be released before the object goes out of
    // scope.
    versions.UnsubclassWindow();
  });
}

TEST(WindowControls, AProgressBarKeepsItsPositionInItsRange) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    HWND bar = ::GetDlgItem(open.m_hWnd, kProgress);
    // One message with its two parameters, the value SendMessage must return, and the position the
    // bar must report afterwards.
    struct Step {
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
      LRESULT answer;
      int position;
    };
    // The steps build on each other, so their order matters. Setters answer with the old value:
    // the first range change returns 0 to 100, the step change 10. Position 9 is held at 4, and -2
    // brings it to 2. A step of 3 would reach 5, past the end, and comes out at 1. The last range
    // starts at 10, so the position is lifted from 1 to 10.
    const std::vector<Step> steps = {
        {PBM_SETRANGE, 0, MAKELPARAM(0, 4), MAKELRESULT(0, 100), 0},
        {PBM_SETPOS, 3, 0, 0, 3},
        {PBM_SETPOS, 9, 0, 3, 4},
        {PBM_DELTAPOS, static_cast<WPARAM>(-2), 0, 4, 2},
        {PBM_SETSTEP, 3, 0, 10, 2},
        {PBM_STEPIT, 0, 0, 2, 1},  // past the end it starts over
        {PBM_SETRANGE32, 10, 20, MAKELRESULT(0, 4), 10},
    };
    for (const Step& step : steps) {
      EXPECT_EQ(::SendMessage(bar, step.message, step.wParam, step.lParam), step.answer) << step.message;
      EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), step.position) << step.message;
    }
    PBRANGE range;
    // TRUE asks for the lower limit as the answer, while the structure receives both limits.
    EXPECT_EQ(::SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iHigh, 20);
  });
}

TEST(WindowControls, AnAnimationShowsWhatIsOpenAndWhetherItPlays) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    auto& clip = *static_cast<CAnimateCtrl*>(open.GetDlgItem(kClip));
    // Nothing is open yet, so playing must fail.
    EXPECT_FALSE(clip.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
    EXPECT_TRUE(clip.Open("Z:\\app\\filecopy.avi"));
    // Plays from frame 0 to the last one, the first -1, and repeats until stopped, the second -1.
    EXPECT_TRUE(clip.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
    // Inspect returns a snapshot, so the checks after Stop and Close call it again.
    zd::ui::ControlInfo info = zd::ui::Inspect(clip.m_hWnd);
    EXPECT_EQ(info.clip, "Z:\\app\\filecopy.avi");
    EXPECT_TRUE(info.playing);
    EXPECT_EQ(info.repeat, -1);
    clip.Stop();
    EXPECT_FALSE(zd::ui::Inspect(clip.m_hWnd).playing);
    clip.Close();
    EXPECT_TRUE(zd::ui::Inspect(clip.m_hWnd).clip.empty());
  });
}

TEST(WindowControls, RepaintsAreCountedPerWindow) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    open.m_list.Invalidate();
    open.m_list.InvalidateRect(nullptr, TRUE);
    open.UpdateWindow();
    // Both ways of invalidating count, one each. UpdateWindow was called on the dialog, so the
    // list's own update count stays at zero.
    EXPECT_EQ(zd::ui::Inspect(open.m_list.m_hWnd).invalidations, 2);
    EXPECT_EQ(zd::ui::Inspect(open.m_list.m_hWnd).updates, 0);
  });
}

}  // namespace
