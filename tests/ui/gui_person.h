// A person at the GUI, for tests: the pointer and the keyboard of the toolkit's input simulation,
// each input handled by the toolkit before the next is made (as a person waits to see what a click
// did), and the pictures of what is on screen, written under the build tree.
#pragma once

#include <wx/uiaction.h>
#include <wx/window.h>

#include <filesystem>
#include <string>

#include <ui/gui.h>

namespace gui_test {

class Person {
 public:
  explicit Person(zd::ui::GuiBackend*& gui) : m_gui(gui) {}

  // Clicks a point of the widget, its middle by default.
  void ClickOn(wxWindow* widget, wxPoint at = wxDefaultPosition) const {
    m_gui->Refresh();  // a window that just opened is where the window manager put it
    const wxRect rect = widget->GetScreenRect();
    wxUIActionSimulator person;
    person.MouseMove(at == wxDefaultPosition ? rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)
                                             : widget->ClientToScreen(at));
    person.MouseClick();
    m_gui->Refresh();
  }
  void Press(int key, int modifiers = wxMOD_NONE) const {
    wxUIActionSimulator().Char(key, modifiers);
    m_gui->Refresh();
  }
  void Type(const char* text) const {
    wxUIActionSimulator().Text(text);
    m_gui->Refresh();
  }

 private:
  zd::ui::GuiBackend*& m_gui;
};

// Where a screenshot of that name goes.
inline std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path folder = GUI_SCREENSHOTS;
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

}  // namespace gui_test
