// Edits: single- and multi-line, read-only and password. Every change of the text, by
// WM_SETTEXT or by typing, sends EN_CHANGE to the parent.
#include <algorithm>

#include "../models.h"

namespace zd::ui::detail {

namespace {

constexpr UINT kDefaultLimit = 32767;

// The text itself lives in the Window; the model holds the limit, the selection, the modified flag
// and the password character.
class EditModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SETTEXT:
        window.text = TextArg(lParam);
        m_modified = false;
        m_selStart = m_selEnd = 0;
        Changed(window, WM_SETTEXT);
        // Sent last, so a handler that reads the edit finds the new text with the selection and
        // the flag already reset.
        NotifyCommand(window, EN_CHANGE);
        return TRUE;
      case EM_LIMITTEXT:
        m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<UINT>(wParam);
        return 0;
      case EM_GETLIMITTEXT:
        return m_limit;
      case EM_SETREADONLY:
        window.style = wParam != 0 ? (window.style | ES_READONLY) : (window.style & ~static_cast<DWORD>(ES_READONLY));
        Changed(window, EM_SETREADONLY);
        return TRUE;
      case EM_SETSEL: {
        const int length = static_cast<int>(window.text.size());
        const int start = static_cast<int>(static_cast<LONG>(wParam));
        const int end = static_cast<int>(static_cast<LONG>(lParam));
        // Both ends are brought within the text and put in order. For a text of 5 characters, 0
        // and -1 select 0 to 5, and 4 and 1 select 1 to 4.
        m_selStart = start < 0 ? length : std::min(start, length);
        m_selEnd = (end < 0 || end > length) ? length : end;
        if (m_selStart > m_selEnd) std::swap(m_selStart, m_selEnd);
        return 0;
      }
      case EM_GETSEL:
        // Either pointer may be null. The return value has only 16 bits for each end, so positions
        // above 65535 are exact only through the pointers.
        if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(m_selStart);
        if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(m_selEnd);
        return MAKELRESULT(m_selStart, m_selEnd);
      case EM_REPLACESEL: {
        const std::string text = TextArg(lParam);
        const auto start = static_cast<std::size_t>(std::min<int>(m_selStart, static_cast<int>(window.text.size())));
        const auto end = static_cast<std::size_t>(std::min<int>(m_selEnd, static_cast<int>(window.text.size())));
        // With 1 to 3 selected in "abcdef", inserting "XYZ" gives "aXYZdef" and an empty selection
        // at 4. The typing limit is not applied here.
        window.text.replace(start, end - start, text);
        m_selStart = m_selEnd = static_cast<int>(start + text.size());
        m_modified = true;
        Changed(window, EM_REPLACESEL);
        NotifyCommand(window, EN_CHANGE);
        return 0;
      }
      case EM_SETPASSWORDCHAR:
        m_passwordChar = static_cast<char>(wParam);
        // The style bit decides whether there is a password character: zero clears it, and
        // EM_GETPASSWORDCHAR then answers 0. The stored text is never masked.
        window.style = wParam != 0 ? (window.style | ES_PASSWORD) : (window.style & ~static_cast<DWORD>(ES_PASSWORD));
        return 0;
      case EM_GETPASSWORDCHAR:
        return (window.style & ES_PASSWORD) != 0 ? static_cast<unsigned char>(m_passwordChar) : 0;
      case EM_GETLINECOUNT:
        // Counts line feeds plus one, so an empty multi-line edit has one line and a trailing '\n'
        // adds an empty one.
        return (window.style & ES_MULTILINE) == 0
                   ? 1
                   : static_cast<LRESULT>(std::count(window.text.begin(), window.text.end(), '\n') + 1);
      case EM_GETMODIFY:
        return m_modified;
      case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
      // No undo history is kept, so the answer is that nothing can be undone.
      case EM_CANUNDO:
      case EM_UNDO:
      case EM_EMPTYUNDOBUFFER:
      case EM_SETMARGINS:
      case EM_GETMARGINS:
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((window.style & ES_MULTILINE) != 0 ? DLGC_WANTALLKEYS : 0);
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        NotifyCommand(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
      default:
        return std::nullopt;
    }
  }

  UINT Limit() const { return m_limit; }
  void MarkModified() { m_modified = true; }

 private:
  UINT m_limit = kDefaultLimit;
  int m_selStart = 0;
  int m_selEnd = 0;
  bool m_modified = false;
  // The default serves edits created with ES_PASSWORD that never receive EM_SETPASSWORDCHAR.
  char m_passwordChar = '*';
};

}  // namespace

std::unique_ptr<ClassModel> MakeEditModel() { return std::make_unique<EditModel>(); }

// Replaces the whole text, cut to the limit, through WM_SETTEXT so that the parent gets EN_CHANGE.
void PersonTypesInEdit(Window& edit, const std::string& text) {
  auto& model = edit.ModelAs<EditModel>();
  const std::string typed = text.substr(0, std::min<std::size_t>(text.size(), model.Limit()));
  Send(edit.handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  // Must follow the send, because WM_SETTEXT clears the modified flag. The lookup covers an
  // EN_CHANGE handler that destroyed the edit.
  if (Window* still = Get(edit.handle)) still->ModelAs<EditModel>().MarkModified();
}

}  // namespace zd::ui::detail
