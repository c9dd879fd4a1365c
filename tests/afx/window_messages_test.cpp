// Message maps: commands, notifications and private messages reach the right handler, through
// the OnCommand/OnNotify overrides and up the chain of base maps; unknown messages are errors.
#include <gtest/gtest.h>

#include "window_test_dialog.h"

using namespace window_test;
using zd::ui::Action;

namespace {

// Returns the log lines added since a remembered size. Clamping the start to the current size
// gives an empty result, not an invalid iterator, if the log is shorter than that.
std::vector<std::string> Tail(const std::vector<std::string>& log, std::size_t from) {
  return {log.begin() + static_cast<long>(std::min(from, log.size())), log.end()};
}

TEST(WindowMessages, CommandsReachTheirHandlersThroughOnCommandAndTheBaseMap) {
  struct Case {
    const char* name;
    int id;
    int code;
    std::vector<std::string> expected;
  };
  // CTestDialog::OnCommand logs id/code before it consults the maps, so an unbound command still
  // leaves that one line and no handler line. EN_CHANGE is 0x300, which is logged as 768.
  const std::vector<Case> cases = {
      {"derived map", kApply, BN_CLICKED, {"OnCommand 200/0", "apply"}},
      {"base map", kBaseButton, BN_CLICKED, {"OnCommand 201/0", "base button"}},
      {"notification code", kName, EN_CHANGE, {"OnCommand 100/768", "EN_CHANGE name"}},
      {"unbound code", kApply, BN_DOUBLECLICKED, {"OnCommand 200/5"}},
      {"unbound id", 999, BN_CLICKED, {"OnCommand 999/0"}},
  };
  CTestDialog dialog;
  RunOpen(dialog, [&](CTestDialog& open) {
    for (const Case& c : cases) {
      const std::size_t before = open.log.size();
      HWND control = ::GetDlgItem(open.m_hWnd, c.id);
      // Id 999 has no control, so the dialog's own handle stands in. That keeps lParam nonzero, as
      // in a control notification; a menu command carries 0 there.
      open.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), reinterpret_cast<LPARAM>(control == nullptr ? open.m_hWnd : control));
      EXPECT_EQ(Tail(open.log, before), c.expected) << c.name;
    }
  });
}

TEST(WindowMessages, DerivedBindingHidesTheBaseBindingOfTheSameCommand) {
  CTestDialog dialog;
  // With the dialog kept open, IDOK can come just from the click, not from OnWhileOpen ending the
  // dialog.
  dialog.keepOpen = true;
  const INT_PTR result = RunOpen(dialog, [](CTestDialog& open) { zd::ui::Perform(open.m_hWnd, Action::Click(IDOK)); });
  EXPECT_EQ(result, IDOK);
  // IDOK is bound in both maps. The search starts at the derived map and stops at the first match,
  // so the base handler must not run as well.
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), "base ok"), 0);
}

TEST(WindowMessages, PrivateMessagesReachDerivedAndBaseHandlersWithTheirResult) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    // OnPrivate answers the sum of its two parameters, 3 + 4 = 7, which shows that the handler's
    // return value travels back through SendMessage.
    EXPECT_EQ(open.SendMessage(kPrivate, 3, 4), 7);
    EXPECT_EQ(open.SendMessage(kBasePrivate, 5, 0), 7);
  });
  std::vector<std::string> handled;
  for (const std::string& line : dialog.log)
    if (line.find("private") != std::string::npos) handled.push_back(line);
  EXPECT_EQ(handled, (std::vector<std::string>{"private 3 4", "base private 5"}));
}

TEST(WindowMessages, NotificationsReachTheMapThroughOnNotify) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    open.m_list.InsertItem(0, "a");
    // Marked after the insertion, so that notifications caused by adding the row stay out of the
    // comparison.
    const std::size_t before = open.log.size();
    // LVIS_SELECTED is 2, so going from unselected to selected is logged as 0->2. OnNotify writes
    // its line first, because it logs before passing the notification on to the map.
    open.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Tail(open.log, before), (std::vector<std::string>{"OnNotify 150", "LVN_ITEMCHANGED 150 row 0 0->2"}));
    // A handler-less notification still passes OnNotify and answers 0.
    NMHDR header;
    header.hwndFrom = open.m_list.m_hWnd;
    header.idFrom = kRows;
    header.code = NM_RCLICK;
    EXPECT_EQ(open.SendMessage(WM_NOTIFY, kRows, reinterpret_cast<LPARAM>(&header)), 0);
  });
}

TEST(WindowMessages, OnCmdMsgReportsAHandlerWithoutCallingIt) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    AFX_CMDHANDLERINFO info;
    // With a handler-info pointer the call looks up the binding and fills in the target without
    // running the handler. The final count of "apply" proves that.
    EXPECT_TRUE(open.OnCmdMsg(kApply, BN_CLICKED, nullptr, &info));
    EXPECT_EQ(info.pTarget, &open);
    // Passing no info would run a handler if one were found, but the button has no binding for
    // EN_CHANGE, so the search through the maps ends in FALSE.
    EXPECT_FALSE(open.OnCmdMsg(kApply, EN_CHANGE, nullptr, nullptr));
    EXPECT_EQ(std::count(open.log.begin(), open.log.end(), "apply"), 0);
  });
}

TEST(WindowMessages, AMessageAWindowDoesNotKnowIsAnErrorThatNamesIt) {
  struct Case {
    int control;  // 0: the dialog itself
    UINT message;
    std::vector<std::string> named;
  };
  // The messages are valid for some other kind of control, or for none. LVM_FIRST is 0x1000 and 81
  // is 0x51, hence 0x1051 in the first row. The error must name both the message and the window
  // that refused it.
  const std::vector<Case> cases = {
      {kRows, LVM_FIRST + 81, {"0x1051", "list view 150", "dialog 7001"}},
      {kFlavour, LB_ADDSTRING, {"0x0180", "combo box 140"}},
      {kProgress, ACM_PLAY, {"WM_USER+101", "progress bar 170"}},
      {kName, CB_ADDSTRING, {"0x0143", "edit 100"}},
      {0, WM_USER + 42, {"WM_USER+42", "dialog 7001 \"Test Dialog\""}},
  };
  CTestDialog dialog;
  RunOpen(dialog, [&](CTestDialog& open) {
    for (const Case& c : cases) {
      HWND target = c.control == 0 ? open.m_hWnd : ::GetDlgItem(open.m_hWnd, c.control);
      try {
        ::SendMessage(target, c.message, 0, 0);
        // A non-fatal failure, so the remaining cases still run.
        ADD_FAILURE() << "no error for message " << c.message;
      } catch (const zd::ui::UnhandledMessage& error) {
        EXPECT_EQ(error.Message(), c.message);
        for (const std::string& part : c.named) EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
      }
    }
    // Messages the model knows but that change nothing still answer.
    EXPECT_EQ(open.SendDlgItemMessage(kRows, WM_TIMER, 1, 0), 0);
    EXPECT_EQ(open.SendDlgItemMessage(kFlavour, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  });
}

TEST(WindowMessages, APostedMessageNobodyHandlesFailsTheModalLoopAndLeavesNothingOpen) {
  CTestDialog dialog;
  HWND handle = nullptr;
  EXPECT_THROW(RunOpen(dialog,
                       [&](CTestDialog& open) {
                         handle = open.m_hWnd;
                         // Setting this inside the body is early enough, since OnWhileOpen reads
                         // it after the body returns. Without it the dialog would be ended before
                         // the posted message is fetched.
                         open.keepOpen = true;
                         open.PostMessage(WM_USER + 99);
                       }),
               zd::ui::UnhandledMessage);
  // The exception leaves DoModal from within its loop, so the window, the object's handle and the
  // list of open dialogs must all be cleared on that path too.
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

}  // namespace
