/*
 * Shows one model dialog as a wxDialog and keeps the two in step. The constructor makes a view for
 * each control. Changed then only marks what is out of date, and Sync later carries the marked
 * parts to the widgets. The other way round, PersonActs queues what a person does, tagged with the
 * dialog, in an input queue the creator supplies. Sync runs inside a SyncScope, during which
 * PersonActs drops actions, so widget events that Sync causes are not taken for a person's.
 */
#include "dialog_window.h"

#include <wx/combobox.h>

#include <algorithm>

#include <afx/gdi.h>
#include <afx/inspect.h>
#include <afx/wnd.h>

#include "text.h"
#include "toolkit.h"

namespace zd::ui::gui {

namespace {

// The control's template entry: controls are made in the template's order.
const zd::res::DialogItem* ItemOf(const zd::res::DialogTemplate* dialogTemplate, std::size_t index, int id) {
  // The position alone is not enough: a control past the template's items, or one whose id
  // differs, has no entry and gets null.
  if (dialogTemplate == nullptr || index >= dialogTemplate->itemCount) return nullptr;
  const zd::res::DialogItem& item = dialogTemplate->items[index];
  return item.id == id ? &item : nullptr;
}

long FrameStyle(DWORD style) {
  long frame = wxCAPTION;
  if ((style & WS_SYSMENU) != 0) frame |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if ((style & WS_THICKFRAME) != 0) frame |= wxRESIZE_BORDER;
  return frame;
}

}  // namespace

DialogWindow::DialogWindow(HWND dialog, wxWindow* owner, InputQueue& input) : m_dialog(dialog), m_input(input) {
  const DialogInfo info = InspectDialog(dialog);
  const zd::res::DialogTemplate* dialogTemplate = TemplateOf(dialog);
  m_widget = new wxDialog(owner, wxID_ANY, ToToolkit(info.title), wxDefaultPosition, wxDefaultSize,
                          FrameStyle(static_cast<DWORD>(::GetWindowLong(dialog, GWL_STYLE))));
  UseDialogLook(m_widget);
  // Controls keep the places the model gives them: no layout of the toolkit's own (which makes a
  // lone control fill its window).
  m_widget->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
  const wxFont font = DialogFont(dialogTemplate);
  m_widget->SetFont(font);
  const FontInfo& modelFont = DescribeFont(reinterpret_cast<HFONT>(::SendMessage(dialog, WM_GETFONT, 0, 0)));
  // Must be set before the views are made: MakeView is handed this window, and RoomBeside measures
  // with these metrics.
  m_metrics = DialogMetrics(MeasureBaseUnits(m_widget, font), BaseUnits{modelFont.baseUnitX, modelFont.baseUnitY});
  for (std::size_t index = 0; index < info.controls.size(); ++index) {
    const ControlInfo& control = info.controls[index];
    std::unique_ptr<ControlView> view = MakeView(*this, control, ItemOf(dialogTemplate, index, control.id));
    // m_views owns the view and the map only points to it. Moving the unique_ptr leaves the view
    // where it is, so the pointer stays valid.
    m_byHandle[control.hwnd] = view.get();
    m_views.push_back(std::move(view));
  }
  BindDialogInput(*this);
}

DialogWindow::~DialogWindow() {
  // Whatever the toolkit reports while the widgets go is nobody's doing; calls queued for them
  // must not outlive their views.
  SyncScope closing(*this);
  for (const auto& view : m_views)
    if (view->Widget() != nullptr) view->Widget()->DeletePendingEvents();
  SetModal(m_widget, false);
  m_widget->Hide();
  // Deleting the dialog deletes its child widgets as well. The views go afterwards, so whatever
  // the widgets still report finds its view alive.
  delete m_widget;
  m_byHandle.clear();
  m_views.clear();
}

ControlView* DialogWindow::ViewOf(HWND control) const {
  auto found = m_byHandle.find(control);
  return found == m_byHandle.end() ? nullptr : found->second;
}

ControlView* DialogWindow::ViewHolding(const wxWindow* window) const {
  for (const auto& view : m_views)
    if (view->Widget() != nullptr && view->Holds(window)) return view.get();
  return nullptr;
}

DialogWindow::Room DialogWindow::RoomBeside(const zd::res::DialogItem& item, const wxRect& rect,
                                            bool framesStop) const {
  const zd::res::DialogTemplate* dialogTemplate = TemplateOf(m_dialog);
  // Without a template there are no neighbours to measure, so the room is the control's own width.
  if (dialogTemplate == nullptr) return Room{rect.x, rect.GetRight() + 1};
  // Starts with the dialog's full width and is narrowed by each item that shares rows with the
  // control. The right end is exclusive.
  Room room{0, m_metrics.FromDialogUnits(0, 0, dialogTemplate->cx, 0).width};
  for (std::size_t i = 0; i < dialogTemplate->itemCount; ++i) {
    const zd::res::DialogItem& other = dialogTemplate->items[i];
    if (&other == &item) continue;
    const wxRect place = m_metrics.FromDialogUnits(other.x, other.y, other.cx, other.cy);
    // GetBottom is the last row inside, so sharing a single row does not count: for a control on
    // rows 10 to 19, an item starting at 19 is not beside it.
    const bool beside = place.y < rect.GetBottom() && place.GetBottom() > rect.y;
    if (!beside) continue;
    // An item that spans the control's whole width is a frame around it, and limits the room only
    // if framesStop is set. A frame from x 10 to 109 gives 13 to 107, two free pixels inside each
    // edge.
    const bool around = place.x <= rect.x && place.GetRight() >= rect.GetRight();
    if (around) {
      if (framesStop) {
        room.left = std::max(room.left, place.x + 3);
        room.right = std::min(room.right, place.GetRight() - 2);
      }
    } else if (place.x >= rect.GetRight()) {
      // Two pixels stay free here too: a neighbour at x 100 ends the room at 98, and one whose
      // last pixel is 49 starts it at 52.
      room.right = std::min(room.right, place.x - 2);
    } else if (place.GetRight() <= rect.x) {
      room.left = std::max(room.left, place.GetRight() + 3);
    }
  }
  // However close the neighbours are, the room never gets smaller than the control itself.
  room.left = std::min(room.left, rect.x);
  room.right = std::max(room.right, rect.GetRight() + 1);
  return room;
}

void DialogWindow::Changed(HWND window, UINT message) {
  if (window == m_dialog) {
    m_dialogChanged = true;
    return;
  }
  ControlView* view = ViewOf(window);
  if (view == nullptr) return;
  view->Changed(message);
  if (message == WM_SETFOCUS) m_focusChanged = true;
  // A button's style can carry the default mark, which ShowDialogState sets across all buttons
  // together.
  if (message == BM_SETSTYLE) m_dialogChanged = true;
}

bool DialogWindow::Dirty() const {
  if (m_dialogChanged || m_focusChanged) return true;
  for (const auto& view : m_views)
    if (view->Dirty()) return true;
  return false;
}

void DialogWindow::Sync() {
  SyncScope syncing(*this);
  for (const auto& view : m_views)
    if (view->Dirty()) view->Sync();
  if (m_dialogChanged) ShowDialogState();
  // Comes last because ShowDialogState sets m_focusChanged when it first shows the window, and a
  // widget must be on screen to take the focus.
  if (m_focusChanged) ShowFocus();
}

void DialogWindow::ShowDialogState() {
  // Cleared first, so a change that arrives during the work below marks the dialog again.
  m_dialogChanged = false;
  const DialogInfo info = InspectDialog(m_dialog);
  const wxString title = ToToolkit(info.title);
  if (m_widget->GetTitle() != title) m_widget->SetTitle(title);
  const zd::res::DialogTemplate* dialogTemplate = TemplateOf(m_dialog);
  RECT now{};
  ::GetWindowRect(m_dialog, &now);
  const RECT size{0, 0, now.right - now.left, now.bottom - now.top};
  // While the model still has its template's size, the client area is worked out from dialog units
  // directly; after a resize it is scaled from model pixels.
  const RECT made = dialogTemplate == nullptr ? RECT{}
                                              : m_metrics.ModelPixels(0, 0, dialogTemplate->cx, dialogTemplate->cy);
  const wxRect client = dialogTemplate != nullptr && made.right == size.right && made.bottom == size.bottom
                            ? m_metrics.FromDialogUnits(0, 0, dialogTemplate->cx, dialogTemplate->cy)
                            : m_metrics.FromModelPixels(size);
  if (m_widget->GetClientSize() != client.GetSize()) m_widget->SetClientSize(client.GetSize());
  // Every button is told, so the previous default loses its mark.
  for (const auto& view : m_views)
    if (auto* button = dynamic_cast<ButtonView*>(view.get())) button->SetDefault(button->Id() == info.defaultId);

  const bool shown = (::GetWindowLong(m_dialog, GWL_STYLE) & WS_VISIBLE) != 0;
  // Acts only when visibility changes, so later syncs do not centre or raise a window already on
  // screen.
  if (shown && !m_shown) {
    wxWindow* owner = m_widget->GetParent();
    if (owner != nullptr && owner->IsShown())
      m_widget->CentreOnParent();
    else
      m_widget->CentreOnScreen();
    m_widget->Show();
    SetModal(m_widget, true);
    Present(m_widget);
    m_focusChanged = true;
  } else if (!shown && m_shown) {
    SetModal(m_widget, false);
    m_widget->Hide();
  }
  m_shown = shown;
}

void DialogWindow::ShowFocus() {
  m_focusChanged = false;
  ControlView* view = ViewOf(::GetFocus());
  if (view == nullptr || view->Widget() == nullptr || !view->Widget()->IsShownOnScreen()) return;
  // The focus may sit in an inner window of the widget; setting it again would disturb a person
  // who is typing there.
  if (!view->Holds(wxWindow::FindFocus())) view->Widget()->SetFocus();
}

void DialogWindow::PersonActs(ControlView* view, Action action) {
  if (Syncing()) return;
  // The widget already shows the person's change but the model does not. Marking the focus and the
  // view lets the next Sync bring both back to what the model says.
  m_focusChanged = true;
  if (view != nullptr) view->Changed(0);
  // Picking a combo's row also puts its text into the combo's edit: that is the pick, not typing.
  if (auto* combo = view != nullptr ? dynamic_cast<wxComboBox*>(view->Widget()) : nullptr) {
    auto rowText = [&](int row) {
      return row >= 0 && static_cast<unsigned int>(row) < combo->GetCount() ? FromToolkit(combo->GetString(static_cast<unsigned int>(row)))
                                                                              : std::string();
    };
    // The two reports may come in either order. Pick "Blue" then type "Blue" drops the typing;
    // type then pick removes the queued typing and keeps the pick. Only the last queued action for
    // the same control is compared, so typing any other text stays.
    if (!m_input.empty() && m_input.back().dialog == m_dialog && m_input.back().action.control == action.control) {
      const Action& last = m_input.back().action;
      if (action.kind == ActionKind::Type && last.kind == ActionKind::Pick && rowText(last.row) == action.text) return;
      if (action.kind == ActionKind::Pick && last.kind == ActionKind::Type && rowText(action.row) == last.text)
        m_input.pop_back();
    }
  }
  m_input.push_back({m_dialog, std::move(action)});
}

}  // namespace zd::ui::gui
