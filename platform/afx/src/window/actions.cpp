// A person's actions, performed through the model as real input would arrive.
#include <afx/inspect.h>

#include "model.h"
#include "models.h"

namespace zd::ui {

namespace {

using detail::Window;
using detail::WindowKind;

// The control an action works on, after checking that a person could reach it.
std::shared_ptr<Window> Reach(HWND dialog, const Action& action) {
  // The shared pointer keeps the Window object alive for the whole action, even if a message
  // handler destroys the window meanwhile.
  std::shared_ptr<Window> control = detail::Find(FindControl(dialog, action.control));
  // This lambda always throws, so the checks below may use the control without testing it again.
  auto refuse = [&](const std::string& why) {
    throw ActionRefused("cannot " + ToString(action) + ": " + why + ", in " + Describe(dialog));
  };
  if (!control) refuse("there is no control " + std::to_string(action.control));
  if (!IsWindowVisible(control->handle)) refuse("the control is hidden");
  if (!control->Enabled()) refuse("the control is disabled");
  return control;
}

// Always throws, so code after a call to it runs only when the action is allowed.
void Refuse(const Window& control, const Action& action, const std::string& why) {
  throw ActionRefused("cannot " + ToString(action) + ": " + detail::NameOf(control) + " " + why);
}

// Asks the dialog for its default button and sends the command a click on it would give. A dialog
// that names none falls back to IDOK, but only if that button exists, is visible and is enabled. A
// default id without a control is still sent, with a null button handle.
void PressEnter(HWND dialog) {
  const LRESULT answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
  HWND button = id != 0 ? FindControl(dialog, id) : nullptr;
  if (id == 0) {
    button = FindControl(dialog, IDOK);
    if (button == nullptr || !IsWindowEnabled(button) || !IsWindowVisible(button)) return;
    id = IDOK;
  }
  // A disabled default button makes Enter do nothing.
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Click(Window& control, const Action& action) {
  if (control.kind != WindowKind::Button || detail::ButtonType(control) == BS_GROUPBOX)
    Refuse(control, action, "is not a button");
  detail::MoveFocus(control.handle);
  // Moving the focus sends notifications whose handlers may destroy the control, so the handle is
  // looked up again before the click.
  if (detail::Get(control.handle) != nullptr) SendMessage(control.handle, BM_CLICK, 0, 0);
}

void Type(Window& control, const Action& action) {
  if (control.kind == WindowKind::Edit) {
    // The check comes before the focus moves, so a refused action leaves the dialog as it was.
    if ((control.style & ES_READONLY) != 0) Refuse(control, action, "is read-only");
    detail::MoveFocus(control.handle);
    if (Window* still = detail::Get(control.handle)) detail::PersonTypesInEdit(*still, action.text);
    return;
  }
  if (control.kind == WindowKind::ComboBox && detail::ComboHasEdit(control)) {
    detail::MoveFocus(control.handle);
    if (Window* still = detail::Get(control.handle)) detail::PersonTypesInCombo(*still, action.text);
    return;
  }
  Refuse(control, action, "does not take typing");
}

void Pick(Window& control, const Action& action, bool doubleClick) {
  const HWND handle = control.handle;
  if (control.kind == WindowKind::ComboBox) {
    // A row of zero or more is used as it is; a negative one means that the text names the row. An
    // exact search that finds nothing gives -1, which the check below refuses.
    const int row = action.row >= 0 ? action.row
                                    : static_cast<int>(SendMessage(handle, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                   reinterpret_cast<LPARAM>(action.text.c_str())));
    if (row < 0 || row >= SendMessage(handle, CB_GETCOUNT, 0, 0)) Refuse(control, action, "has no such row");
    detail::MoveFocus(handle);
    SendMessage(handle, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL is silent, so the notifications of a person's pick are sent here, after the
    // selection is set, for handlers to read the new row. Each looks the window up again, since
    // the handler before it may have closed the dialog.
    if (Window* still = detail::Get(handle)) detail::NotifyCommand(*still, CBN_SELCHANGE);
    if (Window* still = detail::Get(handle)) detail::NotifyCommand(*still, CBN_SELENDOK);
    return;
  }
  if (control.kind == WindowKind::ListBox) {
    const int row = action.row >= 0 ? action.row
                                    : static_cast<int>(SendMessage(handle, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                   reinterpret_cast<LPARAM>(action.text.c_str())));
    if (row < 0) Refuse(control, action, "has no such row");
    detail::MoveFocus(handle);
    if (Window* still = detail::Get(handle)) detail::PersonPicksListBoxRow(*still, row, doubleClick);
    return;
  }
  Refuse(control, action, "has no rows to pick");
}

void OnList(Window& control, const Action& action) {
  // List boxes share the double-click action with list views but take the row path of Pick.
  if (control.kind == WindowKind::ListBox && action.kind == ActionKind::DoubleClick) return Pick(control, action, true);
  if (control.kind != WindowKind::ListView) Refuse(control, action, "is not a list view");
  const HWND handle = control.handle;
  detail::MoveFocus(handle);
  Window* still = detail::Get(handle);
  if (still == nullptr) return;
  switch (action.kind) {
    case ActionKind::Select: detail::PersonSelectsListRows(*still, action.rows); break;
    case ActionKind::DoubleClick: detail::PersonDoubleClicksListRow(*still, action.row); break;
    // Only Select, DoubleClick and ClickColumn are sent here by Perform, so this case is
    // ClickColumn.
    default: detail::PersonClicksListColumn(*still, action.column); break;
  }
}

}  // namespace

// Runs one action against an open dialog, or throws ActionRefused with the reason. Actions on the
// dialog as a whole are dealt with first, because they name no control and would fail in Reach;
// the others go through Reach and then to the function for their kind, which checks that the
// control suits the action.
void Perform(HWND dialog, const Action& action) {
  std::shared_ptr<Window> window = detail::Find(dialog);
  if (!window || window->kind != WindowKind::Dialog)
    throw ActionRefused("cannot " + ToString(action) + ": there is no such dialog open");
  if (!window->Enabled())
    throw ActionRefused("cannot " + ToString(action) + ": " + detail::NameOf(*window) +
                        " is disabled while another modal window is open over it");
  switch (action.kind) {
    case ActionKind::Enter: return PressEnter(dialog);
    case ActionKind::Escape:
      // The command is sent even when the dialog has no IDCANCEL control; the handle passed with
      // it is then null.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(FindControl(dialog, IDCANCEL)));
      return;
    case ActionKind::Close: SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    default: break;
  }
  std::shared_ptr<Window> control = Reach(dialog, action);
  switch (action.kind) {
    case ActionKind::Click: return Click(*control, action);
    case ActionKind::Type: return Type(*control, action);
    case ActionKind::Pick: return Pick(*control, action, false);
    case ActionKind::Select:
    case ActionKind::DoubleClick:
    case ActionKind::ClickColumn: return OnList(*control, action);
    case ActionKind::Tick:
      // Only the window kind is tested here, so a plain list box also gets past this line.
      if (control->kind != WindowKind::ListBox) Refuse(*control, action, "is not a check list box");
      return detail::PersonTicksListBoxRow(*control, action.row);
    case ActionKind::Focus: return detail::MoveFocus(control->handle);
    default: return;
  }
}

}  // namespace zd::ui
