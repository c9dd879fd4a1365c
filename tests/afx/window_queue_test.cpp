// The thread's message queue: order, the length limit, dead windows, PeekMessage, the quit
// request, and a person acting while a handler pumps messages.
#include <gtest/gtest.h>

#include <ui/scripted.h>
#include <win32/errors.h>

#include "window_test_dialog.h"

using namespace window_test;

namespace {

// Restores the queue limit whatever a test does.
class LimitGuard {
 public:
  // The limit is shared by the tests in this process, so it is put back in a destructor, which
  // also runs when an assertion or an exception leaves the test early.
  ~LimitGuard() { zd::ui::SetPostedMessageLimit(zd::ui::kDefaultPostedMessageLimit); }
};

TEST(WindowQueue, PostedMessagesArriveInOrderAfterTheHandlerThatPostedThem) {
  CTestDialog dialog;
  // Needed because OnWhileOpen would otherwise end the dialog right after the body, with the
  // posted messages still waiting.
  dialog.keepOpen = true;
  RunOpen(dialog, [](CTestDialog& open) {
    open.PostMessage(kPrivate, 1, 0);
    open.PostMessage(kPrivate, 2, 0);
    open.log.push_back("posted");
    // Runs when the posted command is dispatched, by which time message 3 is already queued.
    // Message 4 and the IDOK command therefore line up behind it, and IDOK, coming last, ends the
    // dialog.
    open.onApply = [](CTestDialog& self) {
      self.PostMessage(kPrivate, 4, 0);
      self.PostMessage(WM_COMMAND, IDOK, 0);
    };
    open.PostMessage(WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(open.m_hWnd, kApply)));
    open.PostMessage(kPrivate, 3, 0);
  });
  std::vector<std::string> order;
  // A match of rfind at position 0 is a prefix test; the other log lines, such as those from
  // OnCommand, are left out.
  for (const std::string& line : dialog.log)
    if (line.rfind("private", 0) == 0 || line == "posted" || line == "apply") order.push_back(line);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "private 1 0", "private 2 0", "apply", "private 3 0", "private 4 0"}));
}

TEST(WindowQueue, PostMessageFailsWithNotEnoughQuotaWhenTheQueueIsFull) {
  LimitGuard guard;
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    // Counted from what is already pending, so exactly two more messages fit whatever the dialog
    // itself has queued.
    const std::size_t limit = zd::ui::PostedMessageCount() + 2;
    zd::ui::SetPostedMessageLimit(limit);
    EXPECT_TRUE(open.PostMessage(kPrivate, 1, 0));
    EXPECT_TRUE(open.PostMessage(kPrivate, 2, 0));
    // Cleared first so that an error left by an earlier call cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(open.PostMessage(kPrivate, 3, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(zd::ui::PostedMessageCount(), limit);
  });
}

TEST(WindowQueue, MessagesForAWindowThatIsGoneAreDroppedAndPostingToItFails) {
  CTestDialog dialog;
  HWND handle = nullptr;
  RunOpen(dialog, [&](CTestDialog& open) {
    handle = open.m_hWnd;
    // Still queued when EndDialog ends the loop. It must be discarded with the window, neither
    // delivered nor left in the queue for the next test.
    open.PostMessage(kPrivate, 1, 0);
    open.EndDialog(IDOK);
  });
  EXPECT_EQ(zd::ui::PostedMessageCount(), 0u);
  SetLastError(0);
  EXPECT_FALSE(::PostMessage(handle, kPrivate, 1, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), "private 1 0"), 0);
}

TEST(WindowQueue, PeekMessageLeavesOrTakesTheMessage) {
  CTestDialog dialog;
  RunOpen(dialog, [](CTestDialog& open) {
    open.PostMessage(kPrivate, 5, 6);
    MSG msg;
    // Peeking without removal leaves the count at 1. The next call filters on a range that
    // excludes kPrivate and finds nothing, and the one after it takes the message out.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kPrivate);
    EXPECT_EQ(zd::ui::PostedMessageCount(), 1u);
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_USER + 500, WM_USER + 600, PM_REMOVE));
    ASSERT_TRUE(::PeekMessage(&msg, open.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(zd::ui::PostedMessageCount(), 0u);
    // A message taken by hand still reaches its handler through DispatchMessage, which returns the
    // handler's result, 5 + 6 = 11.
    EXPECT_EQ(::DispatchMessage(&msg), 11);
  });
}

TEST(WindowQueue, AQuitRequestEndsEveryModalLoopAndStaysForTheOutermost) {
  CTestDialog outer;
  INT_PTR inner = 0;
  const INT_PTR result = RunOpen(outer, [&](CTestDialog& open) {
    // Both dialogs are kept open, so neither can end with IDOK; the -1 from each shows that the
    // quit request ended it.
    open.keepOpen = true;
    CTestDialog nested(&open);
    inner = RunOpen(nested, [](CTestDialog& self) {
      self.keepOpen = true;
      ::PostQuitMessage(3);
    });
  });
  EXPECT_EQ(inner, -1);
  EXPECT_EQ(result, -1);
  MSG msg;
  // Confirms that the quit request outlived both loops with its exit code, and also takes it out
  // of the queue, where it would end the next test's modal loop.
  ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(WindowQueue, WithoutAnApplicationThereIsNoThreadObject) {
  EXPECT_EQ(AfxGetThread(), nullptr);
  EXPECT_EQ(AfxGetApp(), nullptr);
  CWinApp app("zdtest");
  EXPECT_EQ(AfxGetThread(), &app);
  EXPECT_STREQ(AfxGetAppName(), "zdtest");
  // The first idle call asks for another and the second says there is no more to do. The pumping
  // test below depends on this to get out of its idle loop.
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
}

// A handler that works for a while and pumps between its steps, as a status dialog does.
TEST(WindowQueue, APersonCanActWhileAHandlerPumps) {
  // The handler below calls through AfxGetThread, which returns null unless an application object
  // exists.
  CWinApp app("zdtest");
  // "pumps" applies while a handler is fetching messages itself, "waits" when the modal loop has
  // nothing left to do. The second rule closes the dialog after the handler is done.
  zd::ui::ScriptedBackend script("once when dialog 7001 pumps: click 200\nwhen dialog 7001 waits: click 1");
  zd::ui::ScopedBackend scoped(script);
  CTestDialog dialog;
  dialog.keepOpen = true;
  RunOpen(dialog, [](CTestDialog& open) {
    for (int step = 0; step < 2; ++step) {
      open.log.push_back("step " + std::to_string(step));
      MSG msg;
      // The peek leaves the message in place and PumpMessage then fetches and dispatches it, so
      // the loop stops when the queue is empty or a quit request arrives.
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        if (!AfxGetThread()->PumpMessage()) break;
      // The body is empty because the work is in the condition: OnIdle(0) returns TRUE, OnIdle(1)
      // returns FALSE, and the loop ends.
      for (LONG idle = 0; AfxGetThread()->OnIdle(idle); ++idle) {
      }
    }
    open.log.push_back("done");
  });
  std::vector<std::string> order;
  for (const std::string& line : dialog.log)
    if (line == "apply" || line.rfind("step", 0) == 0 || line == "done") order.push_back(line);
  EXPECT_EQ(order, (std::vector<std::string>{"step 0", "apply", "step 1", "done"}));
}

}  // namespace
