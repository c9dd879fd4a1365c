// Buttons, statics and edits.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

#include <afx/wnd.h>

#include "dialog_window.h"
#include "text.h"
#include "toolkit.h"
#include "views.h"

namespace zd::ui::gui {

namespace {

DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }
bool IsThreeState(DWORD style) { return ButtonType(style) == BS_3STATE || ButtonType(style) == BS_AUTO3STATE; }

// One widget serves push, default and owner-drawn buttons alike.
std::string WidgetKind(const ControlInfo& info) {
  if (info.kind == "check box") return IsThreeState(info.style) ? "3-state" : "check box";
  if (info.kind == "radio button" || info.kind == "group box") return info.kind;
  return "push button";
}

wxCheckBoxState CheckState(int check) {
  return check == BST_CHECKED ? wxCHK_CHECKED : check == BST_INDETERMINATE ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED;
}

DWORD StaticType(DWORD style) { return style & SS_TYPEMASK; }
bool IsTextStatic(DWORD style) {
  switch (StaticType(style)) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
  }
}
bool IsFrameStatic(DWORD style) {
  switch (StaticType(style)) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME: return true;
    default: return false;
  }
}

constexpr DWORD kFixedEditStyles = ES_MULTILINE | ES_PASSWORD | ES_CENTER | ES_RIGHT;

}  // namespace

wxWindow* ButtonView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_kind = WidgetKind(info);
  if (m_partner != nullptr) m_partner->Destroy();
  m_partner = nullptr;
  const wxString label = ToToolkit(info.text);
  if (m_kind == "check box" || m_kind == "3-state") {
    auto* box = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                               m_kind == "3-state" ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : wxCHK_2STATE);
    LetLabelsShrink(box);
    return box;
  }
  if (m_kind == "radio button") {
    // The model keeps the radio group and unchecks the others itself. The toolkit's radio buttons
    // always have one of their group checked, so each gets a group of its own with a hidden
    // partner that is checked when it is not.
    m_partner = new wxRadioButton(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(0, 0), wxRB_GROUP);
    m_partner->Hide();
    auto* radio = new wxRadioButton(parent, wxID_ANY, label);
    LetLabelsShrink(radio);
    return radio;
  }
  if (m_kind == "group box") return new wxStaticBox(parent, wxID_ANY, label);
  return new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
}

bool ButtonView::Fits(const ControlInfo& info) const { return WidgetKind(info) == m_kind; }

void ButtonView::ShowState(const ControlInfo& info) {
  const wxString label = ToToolkit(info.text);
  const bool relabelled = Widget()->GetLabel() != label;
  if (relabelled) Widget()->SetLabel(label);
  if (auto* button = dynamic_cast<wxButton*>(Widget()); button != nullptr && (relabelled || Fresh())) {
    button->InvalidateBestSize();
    m_textWidth = button->GetLabelText().empty() ? 0 : button->GetBestSize().x;
  }
  if (auto* box = dynamic_cast<wxCheckBox*>(Widget())) {
    const wxCheckBoxState state = CheckState(info.check);
    if (box->Get3StateValue() != state) box->Set3StateValue(box->Is3State() ? state : (state == wxCHK_CHECKED ? wxCHK_CHECKED : wxCHK_UNCHECKED));
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(Widget())) {
    const bool checked = info.check == BST_CHECKED;
    if (radio->GetValue() != checked) (checked ? radio : m_partner)->SetValue(true);
  }
}

// A push button whose text the desktop's font makes wider than the template's rectangle, as a
// short one ("Reset" on a small owner-drawn button) may be.
int ButtonView::NeededWidth() const { return m_textWidth; }

// A button's text is centred: it grows to the right first, then to the left for what is still
// missing, over the line of a frame around it but never over another control.
void ButtonView::Widen(wxRect& rect, int width) const {
  const DialogWindow::Room room = Dialog().RoomBeside(*Item(), rect, false);
  const int right = std::min(rect.x + width, room.right);
  const int left = std::max(room.left, std::min(rect.x, right - width));
  rect.x = left;
  rect.width = right - left;
}

void ButtonView::SetDefault(bool isDefault) {
  auto* button = dynamic_cast<wxButton*>(Widget());
  if (button == nullptr) return;
  if (isDefault) {
    button->SetDefault();
  } else if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(button)); top != nullptr &&
                                                                                       top->GetDefaultItem() == button) {
    top->SetDefaultItem(nullptr);
  }
}

wxWindow* StaticView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_isText = IsTextStatic(info.style);
  if (IsFrameStatic(info.style)) return new wxStaticBox(parent, wxID_ANY, wxString());
  if (!m_isText && StaticType(info.style) <= SS_WHITERECT && StaticType(info.style) >= SS_BLACKRECT) {
    auto* rectangle = new wxPanel(parent, wxID_ANY);
    const DWORD type = StaticType(info.style);
    rectangle->SetBackgroundColour(type == SS_BLACKRECT  ? wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)
                                   : type == SS_GRAYRECT ? wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)
                                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
    return rectangle;
  }
  long style = wxST_NO_AUTORESIZE;
  switch (StaticType(info.style)) {
    case SS_CENTER: style |= wxALIGN_CENTRE_HORIZONTAL; break;
    case SS_RIGHT: style |= wxALIGN_RIGHT; break;
    case SS_LEFTNOWORDWRAP: style |= wxST_ELLIPSIZE_END; break;
    default: style |= wxALIGN_LEFT; break;
  }
  auto* label = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
  const DWORD type = StaticType(info.style);
  LayOutLabel(label, type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  return label;
}

// A one-line label whose text the desktop's font makes wider than the template's rectangle.
int StaticView::NeededWidth() const {
  auto* label = dynamic_cast<wxStaticText*>(Widget());
  if (label == nullptr || !m_isText || label->GetLabelText().Contains('\n')) return 0;
  if (Item() != nullptr && Dialog().Metrics().FromDialogUnits(0, 0, 0, Item()->cy).height >= 2 * label->GetCharHeight())
    return 0;
  return label->GetTextExtent(label->GetLabelText()).x + 2;
}

void StaticView::ShowState(const ControlInfo& info) {
  auto* label = dynamic_cast<wxStaticText*>(Widget());
  if (label == nullptr || !m_isText) return;
  const wxString text = ToToolkit(info.text);
  // Without SS_NOPREFIX an ampersand marks the mnemonic, as in a button's text.
  if ((info.style & SS_NOPREFIX) != 0) {
    if (label->GetLabelText() != text || label->GetLabel() != wxControl::EscapeMnemonics(text)) label->SetLabelText(text);
  } else if (label->GetLabel() != text) {
    label->SetLabel(text);
  }
}

wxWindow* EditView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_fixedStyle = info.style & kFixedEditStyles;
  long style = 0;
  if ((info.style & ES_MULTILINE) != 0) style |= wxTE_MULTILINE | ((info.style & WS_VSCROLL) != 0 ? 0 : wxTE_NO_VSCROLL);
  if ((info.style & ES_PASSWORD) != 0) style |= wxTE_PASSWORD;
  if ((info.style & ES_RIGHT) != 0) style |= wxTE_RIGHT;
  if ((info.style & ES_CENTER) != 0) style |= wxTE_CENTRE;
  if ((info.style & WS_BORDER) == 0 && (::GetWindowLong(info.hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0)
    style |= wxBORDER_NONE;
  return new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
}

bool EditView::Fits(const ControlInfo& info) const { return (info.style & kFixedEditStyles) == m_fixedStyle; }

void EditView::ShowState(const ControlInfo& info) {
  auto* edit = static_cast<wxTextCtrl*>(Widget());
  std::string text = info.text;
  if ((info.style & ES_PASSWORD) != 0) {
    // The model shows nobody a password; the widget, which hides it itself, reads it as typed.
    const int length = ::GetWindowTextLength(Handle());
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(::GetWindowText(Handle(), text.data(), length + 1)));
  }
  const wxString value = ToToolkit(text);
  if (edit->GetValue() != value) {
    const bool atEnd = edit->GetInsertionPoint() == edit->GetLastPosition();
    edit->ChangeValue(value);
    if (atEnd) edit->SetInsertionPointEnd();
  }
  const bool editable = (info.style & ES_READONLY) == 0;
  if (edit->IsEditable() != editable || Fresh()) {
    edit->SetEditable(editable);
    // A read-only edit shows the dialog's face, as on the platform the dialogs were drawn for.
    edit->SetBackgroundColour(editable ? wxNullColour : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  }
}

}  // namespace zd::ui::gui
