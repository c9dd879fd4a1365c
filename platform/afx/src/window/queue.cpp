// The calling thread's queues: posted messages (limited in length) and a person's input.
#include <algorithm>
#include <chrono>

#include <afx/inspect.h>
#include <win32/errors.h>

#include "model.h"

namespace zd::ui::detail {

namespace {

// Keeps each thread's posted messages, quit request and simulated input, and implements the Win32
// message calls on them. TakeMessage picks the next message for PeekMessage and GetMessage; when
// it finds none, they ask the backend for a person's actions, queue them and try again. An action
// travels as a ZD_WM_INPUT message that holds only a ticket. Taking that message moves the entry
// to the taken list, where DispatchMessage finds it by ticket and performs it.
DWORD Now() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The window filter also lets through messages for descendants, found by climbing the parent chain
// from the message's window. A range of 0 to 0 means any message.
bool Matches(const MSG& msg, HWND filter, UINT low, UINT high) {
  if (filter != nullptr) {
    bool inside = false;
    for (Window* window = Get(msg.hwnd); window != nullptr && !inside; window = Get(window->parent))
      inside = window->handle == filter;
    if (!inside) return false;
  }
  return (low == 0 && high == 0) || (msg.message >= low && msg.message <= high);
}

MSG InputMessage(const InputEntry& entry) {
  MSG msg;
  msg.hwnd = entry.dialog;
  msg.message = ZD_WM_INPUT;
  msg.wParam = entry.ticket;
  return msg;
}

}  // namespace

ThreadState& Thread() {
  static thread_local ThreadState state;
  return state;
}

// Entries already in the taken list stay; DispatchMessage discards them when it finds their dialog
// gone.
void PurgeMessagesFor(HWND handle) {
  ThreadState& thread = Thread();
  std::erase_if(thread.posted, [&](const MSG& msg) { return msg.hwnd == handle; });
  std::erase_if(thread.input, [&](const InputEntry& entry) { return entry.dialog == handle; });
}

void QueueInput(HWND dialog, const std::vector<Action>& actions) {
  ThreadState& thread = Thread();
  for (const Action& action : actions) thread.input.push_back({dialog, action, thread.nextTicket++});
}

HWND InnermostDialog() {
  const ThreadState& thread = Thread();
  return thread.modal.empty() ? nullptr : thread.modal.back();
}

// Posted messages first, then the quit request, then input.
bool TakeMessage(MSG& out, HWND filter, UINT low, UINT high, bool remove) {
  ThreadState& thread = Thread();
  for (auto it = thread.posted.begin(); it != thread.posted.end(); ++it) {
    if (!Matches(*it, filter, low, high)) continue;
    out = *it;
    if (remove) thread.posted.erase(it);
    return true;
  }
  // Quit is a flag and not a queued message, so matching posted messages come out before it. Only
  // the message range is checked here, not the window filter.
  if (thread.quit && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high))) {
    out = MSG();
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(thread.quitCode);
    if (remove) thread.quit = false;
    return true;
  }
  for (auto it = thread.input.begin(); it != thread.input.end(); ++it) {
    // What a person does in a dialog under another modal window waits until it is enabled again.
    if (!IsWindowEnabled(it->dialog)) continue;
    const MSG msg = InputMessage(*it);
    if (!Matches(msg, filter, low, high)) continue;
    out = msg;
    // Without removal the entry stays queued and is not in the taken list, so dispatching a merely
    // peeked input message does nothing.
    if (remove) {
      thread.taken.push_back(*it);
      thread.input.erase(it);
    }
    return true;
  }
  return false;
}

void DispatchPosted() {
  MSG msg;
  ThreadState& thread = Thread();
  while (!thread.posted.empty()) {
    // Copied and popped before the dispatch, because the handler may post more or run a nested
    // loop on the same queue. Messages posted by handlers run in this loop too.
    msg = thread.posted.front();
    thread.posted.pop_front();
    DispatchMessage(&msg);
  }
}

void AskForInput(HWND dialog, IdleGuard& guard) {
  if (dialog == nullptr) throw Unanswered("nothing is queued and no dialog is open: waiting for a message would never end");
  const unsigned long long changes = ChangeCount();
  // A round is idle when the change count has not moved since the last actions were fetched. The
  // first round cannot be idle, so with no change at all calls 2 to 21 raise idleRounds to 20 and
  // call 22 throws.
  if (guard.rounds > 0 && changes == guard.changes) {
    if (++guard.idleRounds > IdleGuard::kLimit)
      throw Unanswered("the user interface keeps acting without any effect on " + Describe(dialog));
  } else {
    guard.idleRounds = 0;
  }
  ++guard.rounds;
  std::vector<Action> actions = CurrentBackend().NextActions(dialog);
  // Read after the backend has answered, so that changes made while it was choosing do not pass
  // for effects of its actions.
  guard.changes = ChangeCount();
  if (actions.empty()) throw Unanswered("the user interface gave no action for " + Describe(dialog));
  QueueInput(dialog, actions);
}

}  // namespace zd::ui::detail

using namespace zd::ui::detail;

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && Get(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ThreadState& thread = Thread();
  // Only posted messages count towards the limit; input and the quit request do not.
  if (thread.posted.size() >= thread.limit) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  MSG msg;
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = Now();
  thread.posted.push_back(msg);
  return TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (TakeMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  // Nothing waits: the person may act now.
  const HWND dialog = InnermostDialog();
  if (dialog == nullptr) return FALSE;
  std::vector<zd::ui::Action> actions = zd::ui::CurrentBackend().WhilePumping(dialog);
  if (actions.empty()) return FALSE;
  QueueInput(dialog, actions);
  // The new input can still fail the caller's filter; it then stays queued for a later call.
  return TakeMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ? TRUE : FALSE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  // The guard lives for this one call, so idle rounds do not add up across messages.
  IdleGuard guard;
  while (!TakeMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) AskForInput(InnermostDialog(), guard);
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  if (lpMsg->message == ZD_WM_INPUT) {
    ThreadState& thread = Thread();
    auto taken = std::find_if(thread.taken.begin(), thread.taken.end(),
                              [&](const InputEntry& entry) { return entry.ticket == lpMsg->wParam; });
    if (taken == thread.taken.end()) return 0;
    // Copied and erased before Perform, since the action may pump messages itself and change the
    // taken list, which would invalidate the iterator. Erasing first also means a ticket works
    // only once.
    const InputEntry entry = *taken;
    thread.taken.erase(taken);
    if (Get(entry.dialog) != nullptr) zd::ui::Perform(entry.dialog, entry.action);
    return 0;
  }
  // Messages for a window that is gone are dropped.
  if (lpMsg->hwnd == nullptr || Get(lpMsg->hwnd) == nullptr) return 0;
  return Send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

void PostQuitMessage(int nExitCode) {
  ThreadState& thread = Thread();
  // A second call before the quit is taken just replaces the exit code.
  thread.quit = true;
  thread.quitCode = nExitCode;
}

namespace zd::ui {

void SetPostedMessageLimit(std::size_t limit) { detail::Thread().limit = limit; }
std::size_t PostedMessageLimit() { return detail::Thread().limit; }
std::size_t PostedMessageCount() { return detail::Thread().posted.size(); }

}  // namespace zd::ui
