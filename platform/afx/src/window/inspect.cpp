// What backends and tests see of dialogs and controls.
#include <sstream>

#include <afx/inspect.h>

#include "model.h"
#include "models.h"

namespace zd::ui {

namespace {

using detail::Window;
using detail::WindowKind;

// Only buttons need more than the window kind, because one window class covers push buttons, check
// boxes, radio buttons and group boxes, told apart by style.
std::string KindOf(const Window& window) {
  if (window.kind != WindowKind::Button) return detail::KindName(window.kind);
  switch (detail::ButtonType(window)) {
    case BS_DEFPUSHBUTTON: return "default button";
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return "check box";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return "radio button";
    case BS_GROUPBOX: return "group box";
    case BS_OWNERDRAW: return "owner-drawn button";
    default: return "push button";
  }
}

}  // namespace

// An unknown handle gives a default ControlInfo. The handle is filled in only for a window that
// exists.
ControlInfo Inspect(HWND control) {
  ControlInfo info;
  Window* window = detail::Get(control);
  if (window == nullptr) return info;
  info.hwnd = control;
  info.id = window->id;
  info.windowClass = window->className;
  info.kind = KindOf(*window);
  info.text = window->text;
  info.style = window->style;
  info.enabled = window->Enabled();
  info.visible = IsWindowVisible(control) != FALSE;
  info.focused = detail::Thread().focus == control;
  info.invalidations = window->invalidations;
  info.updates = window->updates;
  // The model adds what only its kind of control has. It runs before the password mask, so text it
  // might set is masked too.
  if (window->model) window->model->Fill(*window, info);
  // A password is never shown, not even its length.
  if (window->kind == WindowKind::Edit && (window->style & ES_PASSWORD) != 0 && !info.text.empty()) info.text = "***";
  return info;
}

// Also works on a window without dialog state: it then has no template id or default button, but
// its children are still listed.
DialogInfo InspectDialog(HWND dialog) {
  DialogInfo info;
  Window* window = detail::Get(dialog);
  if (window == nullptr) return info;
  info.hwnd = dialog;
  if (window->dialog && window->dialog->dialogTemplate) info.templateId = window->dialog->dialogTemplate->id;
  info.title = window->text;
  info.enabled = window->Enabled();
  if (window->dialog) {
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The low word is an id only when the high word is DC_HASDEFID; otherwise defaultId is 0.
    info.defaultId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
  }
  for (HWND child : window->children) info.controls.push_back(Inspect(child));
  return info;
}

// Writes a header line and one line per control. States that do not apply are left out: a negative
// check, rowCount or currentRow prints nothing, while a rowCount of 0 prints ", 0 rows".
std::string Describe(HWND dialog) {
  const DialogInfo info = InspectDialog(dialog);
  if (info.hwnd == nullptr) return "a dialog that is not open";
  std::ostringstream out;
  out << "dialog " << info.templateId << " " << Quoted(info.title) << " with the controls:";
  for (const ControlInfo& control : info.controls) {
    out << "\n  " << control.id << " " << control.kind << " (" << control.windowClass << ")";
    if (!control.text.empty()) out << " " << Quoted(control.text);
    if (control.check >= 0) out << (control.check == 1 ? " checked" : control.check == 2 ? " indeterminate" : " unchecked");
    if (control.rowCount >= 0) out << ", " << control.rowCount << " rows";
    if (control.currentRow >= 0) out << ", row " << control.currentRow << " current";
    if (control.selectedCount > 0) out << ", " << control.selectedCount << " highlighted";
    if (control.windowClass == PROGRESS_CLASS)
      out << ", at " << control.position << " of " << control.rangeLow << ".." << control.rangeHigh;
    if (!control.clip.empty()) out << ", clip " << Quoted(control.clip) << (control.playing ? " playing" : " stopped");
    if (!control.enabled) out << ", disabled";
    if (!control.visible) out << ", hidden";
    if (control.focused) out << ", focused";
  }
  return out.str();
}

// Escapes line breaks, quotes and backslashes, so that a text with newlines stays on one line of
// the description: a"b comes out as "a\"b". Other control characters pass unchanged.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// Null for a dead handle and for a window that is not a dialog. The template is not owned by the
// caller.
const zd::res::DialogTemplate* TemplateOf(HWND dialog) {
  Window* window = detail::Get(dialog);
  return window == nullptr || !window->dialog ? nullptr : window->dialog->dialogTemplate;
}

// Returns a copy, so it does not follow later changes. DoModal appends each dialog as it opens, so
// the innermost one is last.
std::vector<HWND> OpenDialogs() { return detail::Thread().modal; }

// Searches direct children only. If several share an id, the first in child order is returned.
HWND FindControl(HWND dialog, int id) {
  Window* window = detail::Get(dialog);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children)
    if (Window* control = detail::Get(child); control != nullptr && control->id == id) return child;
  return nullptr;
}

}  // namespace zd::ui
