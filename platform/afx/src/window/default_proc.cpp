// What every window answers, the dialog manager's part of a dialog's procedure, and focus moves.
#include <algorithm>

#include "model.h"
#include "models.h"

namespace zd::ui::detail {

namespace {

// Messages every window answers: its text and font, and the ones that only inform.
std::optional<LRESULT> CommonProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      window.text = TextArg(lParam);
      Changed(window, WM_SETTEXT);
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(window.text, reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window.text.size());
    case WM_SETFONT:
      window.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(window.font);
    case WM_SETREDRAW:
      window.redraw = wParam != 0;
      return 0;
    case WM_ERASEBKGND:
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      // A dialog is not destroyed here; DialogProc normally answers its WM_CLOSE first, by turning
      // it into a Cancel command.
      if (window.kind != WindowKind::Dialog) Destroy(window.handle);
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 still
      // counts as SC_CLOSE, 0xF060. Sending WM_CLOSE gives the window's own handler its say.
      if ((wParam & 0xFFF0) == SC_CLOSE) Send(window.handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_NULL:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_PAINT:
    case WM_CANCELMODE:
    case WM_SETCURSOR:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_GETICON:
    case WM_SETICON:
    case WM_GETDLGCODE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_TIMER:
    case WM_ENTERIDLE:
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
    case WM_QUERYUISTATE:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_IDLEUPDATECMDUI:
    case WM_KICKIDLE:
      return 0;
    default:
      // The empty answer makes DefaultProc throw, so a message that needs no action must still be
      // listed above to be accepted.
      return std::nullopt;
  }
}

// An id set by DM_SETDEFID wins, even if no button has it. Otherwise it is the first child button
// with the default style, or 0 if there is none.
int DefaultButtonId(const Window& dialog) {
  if (dialog.dialog && dialog.dialog->defIdSet) return dialog.dialog->defId;
  for (HWND child : dialog.children)
    if (Window* control = Get(child);
        control != nullptr && control->kind == WindowKind::Button && ButtonType(*control) == BS_DEFPUSHBUTTON)
      return control->id;
  return 0;
}

// Changes push buttons only, so a check box or radio button that has the id keeps its type.
void SetButtonType(HWND button, DWORD type) {
  Window* control = Get(button);
  if (control != nullptr && control->kind == WindowKind::Button && IsPushButton(*control))
    Send(button, BM_SETSTYLE, type, TRUE);
}

// The dialog manager: default button, closing, and focus moves between controls.
std::optional<LRESULT> DialogProc(Window& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DM_GETDEFID: {
      const int id = DefaultButtonId(dialog);
      // Without a default button the answer is plain 0, lacking the DC_HASDEFID mark in the high
      // word.
      return id == 0 ? 0 : MAKELRESULT(id, DC_HASDEFID);
    }
    case DM_SETDEFID: {
      // Read before defId is overwritten below, because the old default button must first lose its
      // style.
      const int previous = DefaultButtonId(dialog);
      const int id = static_cast<int>(wParam);
      // Setting the same id again skips this step, so the button does not lose its default style
      // and get it straight back.
      if (previous != id) SetButtonType(FindControl(dialog.handle, previous), BS_PUSHBUTTON);
      SetButtonType(FindControl(dialog.handle, id), BS_DEFPUSHBUTTON);
      dialog.dialog->defId = id;
      dialog.dialog->defIdSet = true;
      Changed(dialog, DM_SETDEFID);
      return TRUE;
    }
    case DM_REPOSITION:
      return 0;
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      // The close box is Cancel, unless a Cancel button is there and disabled.
      HWND cancel = FindControl(dialog.handle, IDCANCEL);
      if (cancel != nullptr && !Get(cancel)->Enabled()) return 0;
      // Without a Cancel button the handle is null, and CWnd::OnCommand then treats the message as
      // a command that came from no control.
      Send(dialog.handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word means that wParam is the control to go to. Otherwise wParam is a
      // direction, nonzero for backwards, counted from the control that has the focus.
      HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                        : GetNextDlgTabItem(dialog.handle, Thread().focus, wParam != 0);
      if (target != nullptr) MoveFocus(target);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Asks the class model, then the dialog manager, then the common handling, and the first to answer
// wins. That is why a static answers WM_GETDLGCODE with DLGC_STATIC and not with the common 0. A
// message that none of them knows throws.
LRESULT DefaultProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window.model)
    if (auto answer = window.model->Handle(window, message, wParam, lParam)) return *answer;
  // DialogProc uses the dialog state without testing it, so a dialog window that has none must
  // skip it.
  if (window.kind == WindowKind::Dialog && window.dialog)
    if (auto answer = DialogProc(window, message, wParam, lParam)) return *answer;
  if (auto answer = CommonProc(window, message, wParam, lParam)) return *answer;
  ThrowUnhandled(window, message);
}

std::unique_ptr<ClassModel> MakeModel(WindowKind kind, Window& window) {
  switch (kind) {
    case WindowKind::Button: return MakeButtonModel();
    case WindowKind::Edit: return MakeEditModel();
    case WindowKind::Static: return MakeStaticModel();
    case WindowKind::ComboBox: return MakeComboModel(window);
    case WindowKind::ListBox: return MakeListBoxModel(window);
    case WindowKind::ListView: return MakeListViewModel();
    case WindowKind::Header: return MakeHeaderModel();
    case WindowKind::Progress: return MakeProgressModel();
    case WindowKind::Animate: return MakeAnimateModel();
    // A dialog has no model; DefaultProc tests for that and relies on DialogProc instead.
    case WindowKind::Dialog: return nullptr;
  }
  return nullptr;
}

// Returns the run of siblings from the nearest WS_GROUP at or before the control up to, but not
// including, the next one. With A, B, C, D where A and C have the style, B gives A and B, and D
// gives C and D. A control without a parent is a group of its own. The control must be in its
// parent's list of children.
std::vector<HWND> GroupOf(HWND control) {
  Window* window = Get(control);
  Window* parent = window == nullptr ? nullptr : Get(window->parent);
  if (parent == nullptr) return {control};
  const std::vector<HWND>& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), control);
  auto first = at;
  while (first != siblings.begin() && (Get(*first)->style & WS_GROUP) == 0) --first;
  // Starting one past the control keeps its own WS_GROUP from ending the group at once.
  auto last = at + 1;
  while (last != siblings.end() && (Get(*last)->style & WS_GROUP) == 0) ++last;
  return {first, last};
}

// Moves the thread's focus and tells, in this order, the window losing it, the window gaining it,
// and the focus hooks. A null target takes the focus away from all windows; an unknown target, or
// the one already focused, does nothing.
void MoveFocus(HWND to) {
  ThreadState& thread = Thread();
  const HWND from = thread.focus;
  if (from == to || (to != nullptr && Get(to) == nullptr)) return;
  if (Get(from) != nullptr) Send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  // Set between the two messages, so a WM_KILLFOCUS handler still finds the old focus and a
  // WM_SETFOCUS handler the new one.
  thread.focus = to;
  if (to != nullptr) Send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  // The window is looked up again because a handler may have destroyed it during the messages
  // above.
  if (Window* gained = Get(to)) Changed(*gained, WM_SETFOCUS);
  // The hooks of the dialogs on both sides hear the move, each once.
  const HWND lostTop = TopLevelOf(from);
  const HWND gainedTop = TopLevelOf(to);
  auto tell = [&](HWND top) {
    Window* dialog = Get(top);
    if (dialog == nullptr || !dialog->dialog || !dialog->dialog->focusHook) return;
    FocusChangeHook hook = dialog->dialog->focusHook;  // the hook may replace itself
    hook(from, to);
  };
  tell(lostTop);
  if (gainedTop != lostTop) tell(gainedTop);
}

}  // namespace zd::ui::detail

namespace zd::ui {

// Replaces the hook set before, as a dialog keeps only one; an empty hook turns the calls off,
// since MoveFocus tests for it. A handle without dialog state throws UiError.
void SetFocusChangeHook(HWND topLevel, FocusChangeHook hook) {
  detail::Window* window = detail::Get(topLevel);
  if (window == nullptr || !window->dialog) throw UiError("a focus-change hook needs an open dialog");
  window->dialog->focusHook = std::move(hook);
}

}  // namespace zd::ui
