// The window model's own state: the window table, the per-thread queue and focus, and the
// default handling of each window class.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <afx/backend.h>
#include <afx/inspect.h>
#include <afx/resources.h>
#include <afx/thread.h>
#include <afx/wnd.h>

namespace zd::ui::detail {

enum class WindowKind { Dialog, Button, Edit, Static, ComboBox, ListBox, ListView, Header, Progress, Animate };

struct Window;

// The default handling of a window class: the answer to a message the class knows, nothing for
// one it does not.
class ClassModel {
 public:
  virtual ~ClassModel() = default;
  virtual std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // What a backend sees of the class's state.
  virtual void Fill(const Window& /*window*/, ControlInfo& /*info*/) const {}
};

struct DialogState {
  const zd::res::DialogTemplate* dialogTemplate = nullptr;
  int defId = 0;
  bool defIdSet = false;
  bool ended = false;
  INT_PTR result = 0;
  FocusChangeHook focusHook;
};

struct Window {
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND handle = nullptr;
  WindowKind kind = WindowKind::Static;
  std::string className;
  int id = 0;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;  // pixels, in the parent's client coordinates (screen coordinates at the top)
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;
  HFONT font = nullptr;
  bool redraw = true;
  CWnd* attached = nullptr;
  std::unique_ptr<CWnd> temporary;
  std::unique_ptr<ClassModel> model;
  std::unique_ptr<DialogState> dialog;
  int invalidations = 0;
  int updates = 0;
  bool destroying = false;

  template <class T>
  T& ModelAs() {
    return static_cast<T&>(*model);
  }
  template <class T>
  const T& ModelAs() const {
    return static_cast<const T&>(*model);
  }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  bool Shown() const { return (style & WS_VISIBLE) != 0; }
};

// The window table. Handles are never reused, so a stale handle never reaches a newer window.
std::shared_ptr<Window> Find(HWND handle);
Window* Get(HWND handle);
HWND Create(WindowKind kind, std::string className, std::string text, DWORD style, DWORD exStyle, RECT rect,
            HWND parent, int id);
// Sends WM_DESTROY and WM_NCDESTROY (children in between), detaches the CWnd objects and
// removes the windows; posted messages for them are dropped.
void Destroy(HWND handle);
HWND TopLevelOf(HWND handle);
// The window's class from a template's class name; nothing for a class the model does not have.
std::optional<WindowKind> KindOfClass(std::string_view className);
std::unique_ptr<ClassModel> MakeModel(WindowKind kind, Window& window);

// The message through the window's procedure (attached CWnd first, then DefaultProc).
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// The class's handling, then what every window answers; an unknown message throws.
LRESULT DefaultProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// A state change: counted, and told to the backend.
void Changed(Window& window, UINT message);
// WM_COMMAND with the notification code to the parent.
void NotifyCommand(Window& window, int code);
// WM_NOTIFY to the parent; hdr's sender fields are filled in.
LRESULT NotifyParent(Window& window, NMHDR& hdr);
// "list view", "combo box", ...
const char* KindName(WindowKind kind);
// "list view 9146 in dialog 5444 \"Backup Status\"".
std::string NameOf(const Window& window);
std::string MessageName(WindowKind kind, UINT message);
[[noreturn]] void ThrowUnhandled(const Window& window, UINT message);

// Texts in and out of Win32 buffers.
LRESULT CopyOut(std::string_view text, char* buffer, std::size_t capacity);
inline std::string TextArg(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text == nullptr ? std::string() : std::string(text);
}
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Focus.
void MoveFocus(HWND to);

// The wait cursor: 1 begins one, -1 ends one, 0 shows it again; through the application's
// DoWaitCursor when there is an application.
void ChangeWaitCursor(int code);
void ApplyWaitCursor(int code);

// The calling thread's queues, focus and modal loops.
struct InputEntry {
  HWND dialog = nullptr;
  Action action;
  WPARAM ticket = 0;
};
struct ThreadState {
  std::deque<MSG> posted;
  std::deque<InputEntry> input;
  std::vector<InputEntry> taken;  // input taken from the queue and not yet dispatched
  std::size_t limit = kDefaultPostedMessageLimit;
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;
  std::vector<HWND> modal;
  int waitDepth = 0;
  CWinThread* thread = nullptr;
  WPARAM nextTicket = 1;
  struct Current {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } current;
};
ThreadState& Thread();
void PurgeMessagesFor(HWND handle);
// Queues actions that a person does while code pumps messages.
void QueueInput(HWND dialog, const std::vector<Action>& actions);
// The innermost modal dialog, or null.
HWND InnermostDialog();
// Runs posted messages until none is waiting (the first step of any modal loop).
void DispatchPosted();
// The next message: posted ones first, then the quit request, then input; false when none.
bool TakeMessage(MSG& out, HWND filter, UINT low, UINT high, bool remove);

// Asks the backend what the person does next in the dialog and queues it. Fails when the
// backend has nothing, or when its actions have changed nothing for too many rounds.
struct IdleGuard {
  static constexpr int kLimit = 20;
  unsigned long long changes = 0;
  int rounds = 0;
  int idleRounds = 0;
};
void AskForInput(HWND dialog, IdleGuard& guard);

}  // namespace zd::ui::detail
