#include "text.h"

#include <wx/strconv.h>

namespace zd::ui::gui {

namespace {
wxCSConv& Ansi() {
  static wxCSConv conversion(wxFONTENCODING_CP1252);
  return conversion;
}
}  // namespace

wxString ToToolkit(const std::string& text) { return wxString(text.c_str(), Ansi(), text.size()); }

std::string FromToolkit(const wxString& text) {
  const wxCharBuffer bytes = text.mb_str(Ansi());
  // A character the code page does not have becomes '?', as the platform's conversion does.
  if (bytes.data() == nullptr || (bytes.length() == 0 && !text.empty())) {
    std::string fallback;
    for (wxUniChar c : text) fallback.push_back(c.GetValue() < 0x80 ? static_cast<char>(c.GetValue()) : '?');
    return fallback;
  }
  return std::string(bytes.data(), bytes.length());
}

}  // namespace zd::ui::gui
