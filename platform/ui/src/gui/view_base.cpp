// What every view does: make its widget, place it, show and enable it as the model says.
#include <strings.h>

#include <algorithm>

#include <afx/wnd.h>

#include "dialog_window.h"
#include "views.h"

namespace zd::ui::gui {

namespace {

// Both rectangles are on screen, so taking off the dialog's corner makes them relative to it. A
// control from 130 to 180 in a dialog at 100 runs from 30 to 80.
RECT RectInDialog(HWND control, HWND dialog) {
  RECT rect{};
  RECT origin{};
  ::GetWindowRect(control, &rect);
  ::GetWindowRect(dialog, &origin);
  return RECT{rect.left - origin.left, rect.top - origin.top, rect.right - origin.left, rect.bottom - origin.top};
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

ControlView::~ControlView() = default;

// A new widget has shown nothing yet, so it counts as changed by whatever is asked. A recorded 0
// does the same for an existing widget.
bool ControlView::ChangedBy(std::initializer_list<UINT> messages) const {
  if (m_fresh || m_changes.count(0) != 0) return true;
  for (UINT message : messages)
    if (m_changes.count(message) != 0) return true;
  return false;
}

// Climbs from the window through its parents, so an inner part of a compound widget is found too.
// Null gives false.
bool ControlView::Holds(const wxWindow* window) const {
  for (; window != nullptr; window = window->GetParent())
    if (window == m_widget) return true;
  return false;
}

void ControlView::Sync() {
  const ControlInfo info = Inspect(m_control);
  // The control is gone from the model; the widget is left as it is.
  if (info.hwnd == nullptr) return;
  m_id = info.id;
  // Lives until Sync returns, so all that is done to the widget below falls inside it.
  DialogWindow::SyncScope syncing(m_dialog);
  // Some styles are fixed when a widget is made, so one that no longer fits is replaced, not
  // altered.
  if (m_widget == nullptr || !Fits(info)) {
    if (m_widget != nullptr) m_widget->Destroy();
    m_widget = MakeWidget(m_dialog.Widget(), info);
    // Set before ShowState, which then fills in the new widget completely.
    m_fresh = true;
    BindControlInput(*this);
  }
  ShowState(info);
  // Comes after ShowState because the width a button needs is measured there.
  Place(info);
  const bool shown = (info.style & WS_VISIBLE) != 0;
  if (m_widget->IsShown() != shown) m_widget->Show(shown);
  // Compares the widget's own flag. IsEnabled() would also be false while a parent is disabled.
  if (m_widget->IsThisEnabled() != info.enabled) m_widget->Enable(info.enabled);
  m_changes.clear();
  m_fresh = false;
}

// The template's dialog units through the real font while the control stays where the model
// made it; the model's pixels, scaled, once the program has moved it.
void ControlView::Place(const ControlInfo&) {
  const DialogMetrics& metrics = m_dialog.Metrics();
  const RECT now = RectInDialog(m_control, m_dialog.Handle());
  wxRect rect;
  if (m_item != nullptr && Same(now, metrics.ModelPixels(m_item->x, m_item->y, m_item->cx, m_item->cy)))
    rect = metrics.FromDialogUnits(m_item->x, m_item->y, m_item->cx, m_item->cy);
  else
    rect = metrics.FromModelPixels(now);
  // Zero from either function means the rectangle stays as it is. Widen dereferences the template
  // item, so a control without one is never widened.
  if (const int height = ToolkitHeight(); height > 0) rect.height = height;
  if (const int width = NeededWidth(); width > rect.width && m_item != nullptr) Widen(rect, width);
  if (m_widget->GetRect() != rect) m_widget->SetSize(rect);
}

// A label's text starts at its left edge: it grows to the right, inside a frame around it.
void ControlView::Widen(wxRect& rect, int width) const {
  const DialogWindow::Room room = m_dialog.RoomBeside(*m_item, rect, true);
  // With x at 10, a needed width of 120 and room up to 100, the label becomes 90 wide.
  rect.width = std::min(width, room.right - rect.x);
}

std::unique_ptr<ControlView> MakeView(DialogWindow& dialog, const ControlInfo& control,
                                      const zd::res::DialogItem* item) {
  // Class names are compared without regard to case. An unknown class is shown as a static.
  const std::string& name = control.windowClass;
  auto is = [&](const char* windowClass) { return ::strcasecmp(name.c_str(), windowClass) == 0; };
  if (is(WC_BUTTON)) return std::make_unique<ButtonView>(dialog, control.hwnd, item);
  if (is(WC_EDIT)) return std::make_unique<EditView>(dialog, control.hwnd, item);
  if (is(WC_COMBOBOX)) return std::make_unique<ComboView>(dialog, control.hwnd, item);
  if (is(WC_LISTBOX)) return std::make_unique<ListBoxView>(dialog, control.hwnd, item);
  if (is(WC_LISTVIEW)) return std::make_unique<ListView>(dialog, control.hwnd, item);
  if (is(PROGRESS_CLASS)) return std::make_unique<ProgressView>(dialog, control.hwnd, item);
  if (is(ANIMATE_CLASS)) return std::make_unique<AnimationView>(dialog, control.hwnd, item);
  return std::make_unique<StaticView>(dialog, control.hwnd, item);
}

}  // namespace zd::ui::gui
