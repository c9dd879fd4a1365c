#include "message_box.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <afx/msgbox.h>

#include "text.h"
#include "toolkit.h"

namespace zd::ui::gui {

namespace {

// Which of the native dialog's buttons carries which answer. The native dialog has OK, Cancel,
// Yes, No and Help buttons; answers of other names take a free one with their own label.
struct Layout {
  long style = 0;
  std::vector<std::pair<int, int>> answers;  // toolkit id -> ID*
  int Answer(int toolkitId) const {
    for (const auto& [id, answer] : answers)
      if (id == toolkitId) return answer;
    return 0;
  }
  int ToolkitId(int answer) const {
    for (const auto& [id, given] : answers)
      if (given == answer) return id;
    return 0;
  }
};

// The slots that answers of other names take: one alone takes OK, two take Yes and No, a third
// takes Help (the native dialog shows Yes and No together, and OK never beside them).
std::vector<int> FreeSlots(std::size_t others) {
  if (others == 1) return {wxID_OK};
  if (others == 2) return {wxID_YES, wxID_NO};
  return {wxID_YES, wxID_NO, wxID_HELP};
}

Layout LayoutFor(UINT flags, wxMessageDialog*& dialog, wxWindow* parent, const wxString& text, const wxString& caption) {
  Layout layout;
  std::vector<int> others;
  for (int button : MessageBoxButtons(flags)) {
    if (button == IDOK) layout.answers.emplace_back(wxID_OK, IDOK);
    else if (button == IDCANCEL) layout.answers.emplace_back(wxID_CANCEL, IDCANCEL);
    else if (button == IDYES) layout.answers.emplace_back(wxID_YES, IDYES);
    else if (button == IDNO) layout.answers.emplace_back(wxID_NO, IDNO);
    else others.push_back(button);
  }
  std::vector<std::pair<int, int>> labelled;
  const std::vector<int> slots = FreeSlots(others.size());
  for (std::size_t i = 0; i < others.size() && i < slots.size(); ++i) {
    layout.answers.emplace_back(slots[i], others[i]);
    labelled.emplace_back(slots[i], others[i]);
  }
  for (const auto& [id, answer] : layout.answers) {
    if (id == wxID_OK) layout.style |= wxOK;
    if (id == wxID_CANCEL) layout.style |= wxCANCEL;
    if (id == wxID_YES || id == wxID_NO) layout.style |= wxYES_NO;
    if (id == wxID_HELP) layout.style |= wxHELP;
  }
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: layout.style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: layout.style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: layout.style |= wxICON_WARNING; break;
    case MB_ICONASTERISK: layout.style |= wxICON_INFORMATION; break;
    default: layout.style |= wxICON_NONE; break;
  }
  switch (layout.ToolkitId(MessageBoxDefault(flags))) {
    case wxID_NO: layout.style |= wxNO_DEFAULT; break;
    case wxID_CANCEL: layout.style |= wxCANCEL_DEFAULT; break;
    case wxID_OK: layout.style |= wxOK_DEFAULT; break;
    default: layout.style |= wxYES_DEFAULT; break;
  }
  dialog = new wxMessageDialog(parent, text, caption, layout.style | wxCENTRE);
  auto label = [&](int id) -> wxMessageDialog::ButtonLabel {
    for (const auto& [slot, answer] : labelled)
      if (slot == id) return wxMessageDialog::ButtonLabel(ToToolkit(AnswerText(answer)));
    switch (id) {
      case wxID_OK: return wxMessageDialog::ButtonLabel(wxID_OK);
      case wxID_CANCEL: return wxMessageDialog::ButtonLabel(wxID_CANCEL);
      case wxID_YES: return wxMessageDialog::ButtonLabel(wxID_YES);
      case wxID_NO: return wxMessageDialog::ButtonLabel(wxID_NO);
      default: return wxMessageDialog::ButtonLabel(wxID_HELP);
    }
  };
  if ((layout.style & wxYES_NO) != 0 && (layout.style & wxCANCEL) != 0)
    dialog->SetYesNoCancelLabels(label(wxID_YES), label(wxID_NO), label(wxID_CANCEL));
  else if ((layout.style & wxYES_NO) != 0)
    dialog->SetYesNoLabels(label(wxID_YES), label(wxID_NO));
  else if ((layout.style & wxOK) != 0 && (layout.style & wxCANCEL) != 0)
    dialog->SetOKCancelLabels(label(wxID_OK), label(wxID_CANCEL));
  else if ((layout.style & wxOK) != 0)
    dialog->SetOKLabel(label(wxID_OK));
  if ((layout.style & wxHELP) != 0) dialog->SetHelpLabel(label(wxID_HELP));
  return layout;
}

const char* IconName(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    case MB_ICONEXCLAMATION: return "dialog-warning";
    case MB_ICONASTERISK: return "dialog-information";
    default: return nullptr;
  }
}

}  // namespace

int ShowMessageBox(const MessageBoxRequest& request, wxWindow* parent, const std::function<void(wxWindow* box)>& shown) {
  wxMessageDialog* dialog = nullptr;
  const Layout layout = LayoutFor(request.flags, dialog, parent, ToToolkit(request.text), ToToolkit(request.caption));
  std::unique_ptr<wxMessageDialog> owned(dialog);
  const int escape = MessageBoxEscape(request.flags);
  for (;;) {
    dialog->CallAfter([&] {
      if (const char* icon = IconName(request.flags)) ShowMessageIcon(dialog, icon);
      Present(dialog);
      if (shown) Guarded([&] { shown(dialog); });
    });
    const int result = dialog->ShowModal();
    int answer = layout.Answer(result);
    // Closing the box, or Escape, answers what Escape answers; a box without such an answer
    // stays until one of its buttons is pressed.
    if (answer == 0 && result == wxID_CANCEL) answer = escape;
    if (answer != 0) return answer;
  }
}

}  // namespace zd::ui::gui
