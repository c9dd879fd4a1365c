// Texts between the window model (ANSI bytes, Windows-1252) and the toolkit (Unicode).
#pragma once

#include <wx/string.h>

#include <string>

namespace zd::ui::gui {

wxString ToToolkit(const std::string& text);
std::string FromToolkit(const wxString& text);

}  // namespace zd::ui::gui
