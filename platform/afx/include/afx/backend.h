// The meeting point of the window model and whoever looks at it: a person through a GUI, a
// terminal, or a test's script.
//
// The model tells the current backend when a dialog opens, when a control changes (cheap
// notifications, the message that changed it) and when the dialog closes; asks it for the next
// user action when a modal loop is idle; gives it a chance to act while running code pumps
// messages; asks it for the answer of a message box; and tells it the wait-cursor depth.
// Actions come back as values and the model performs them exactly as real input would: a click
// focuses the button and clicks it (BN_CLICKED), typing focuses the edit and sets its text
// (EN_CHANGE), picking a combo row sets the selection and sends CBN_SELCHANGE then CBN_SELENDOK,
// highlighting list rows sends LVN_ITEMCHANGED, and so on (docs/platform/window-model.md).
//
// There is one current backend per process. The default one fails at once whenever a person is
// needed, naming the dialog or the message box.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <win32/types.h>

namespace zd::ui {

// Failures of the window model and its backends.
class UiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A message that the window's class does not understand.
class UnhandledMessage : public UiError {
 public:
  UnhandledMessage(const std::string& what, UINT message) : UiError(what), m_message(message) {}
  UINT Message() const { return m_message; }

 private:
  UINT m_message = 0;
};
// A modal wait or a message box that nobody answers.
class Unanswered : public UiError {
 public:
  using UiError::UiError;
};
// An action a person could not do: the control is missing, disabled, hidden or read-only, or
// the row does not exist.
class ActionRefused : public UiError {
 public:
  using UiError::UiError;
};

enum class ActionKind {
  Click,        // a button (push, check box, radio)
  Type,         // replace the text of an edit or of a drop-down combo's edit
  Pick,         // a combo or list box row, by index or by text
  Select,       // exactly these list view rows highlighted
  DoubleClick,  // a list view or list box row
  ClickColumn,  // a list view column header
  Tick,         // toggle the check box of a check list box row
  Focus,        // move the focus to a control (as Tab or a click would)
  Enter,        // the Enter key in the dialog
  Escape,       // the Escape key
  Close,        // the dialog's close box
};

struct Action {
  ActionKind kind = ActionKind::Click;
  int control = 0;        // the control's id in the dialog (not for Enter, Escape, Close)
  std::string text;       // Type: the text; Pick: the row's text when row is -1
  int row = -1;           // Pick, DoubleClick, Tick
  std::vector<int> rows;  // Select
  int column = 0;         // ClickColumn

  static Action Click(int id);
  static Action Type(int id, std::string text);
  static Action Pick(int id, int row);
  static Action PickText(int id, std::string text);
  static Action Select(int id, std::vector<int> rows);
  static Action DoubleClick(int id, int row);
  static Action ClickColumn(int id, int column);
  static Action Tick(int id, int row);
  static Action Focus(int id);
  static Action Enter();
  static Action Escape();
  static Action Close();
};

// The action in the script language ("click 1015", "type 9160 \"...\"").
std::string ToString(const Action& action);

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  UINT flags = 0;
  HWND owner = nullptr;  // the dialog the box belongs to, null when none is open
};

class Backend {
 public:
  virtual ~Backend() = default;

  // A dialog's windows exist (before WM_INITDIALOG).
  virtual void DialogOpened(HWND /*dialog*/) {}
  // A window's state changed through the message (WM_SETTEXT, LVM_INSERTITEM, PBM_SETPOS, ...;
  // WM_PAINT for UpdateWindow and InvalidateRect).
  virtual void WindowChanged(HWND /*window*/, UINT /*message*/) {}
  // The dialog ended with the result; its windows go next.
  virtual void DialogClosed(HWND /*dialog*/, INT_PTR /*result*/) {}
  // The modal loop of the dialog has nothing to do: what the person does next. An empty answer,
  // or one that changes nothing time after time, fails the loop; a backend that cannot answer
  // throws Unanswered.
  virtual std::vector<Action> NextActions(HWND dialog) = 0;
  // Running code looks for messages (PeekMessage) while the dialog is the innermost open one
  // (null when none is); actions returned here wait in the input queue.
  virtual std::vector<Action> WhilePumping(HWND /*dialog*/) { return {}; }
  // The answer of a message box: one of its buttons' IDs.
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  virtual void WaitCursorChanged(int /*depth*/) {}
};

// The current backend; the failing default when none is set.
Backend& CurrentBackend();
// Makes a backend current (null: the default again); answers the one before. The backend must
// outlive its time as the current one.
Backend* SetBackend(Backend* backend);

// Makes a backend current for a scope.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend) : m_previous(SetBackend(&backend)) {}
  ~ScopedBackend() { SetBackend(m_previous); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* m_previous = nullptr;
};

// Performs an action in a dialog now, through the model (backends return actions instead; tests
// and tools may call this directly). Throws ActionRefused when a person could not do it.
void Perform(HWND dialog, const Action& action);

}  // namespace zd::ui
