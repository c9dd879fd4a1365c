// The toolkit under the GUI backend: started once per process, and run from the backend's waits
// and pumps (nothing else runs its event loop).
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <string>

class wxWindow;
class wxImage;

namespace zd::ui::gui {

// Whether the toolkit could open a display; why not, in *why. Starts nothing.
bool CanOpenDisplay(std::string* why);
// Starts the toolkit on the display (once; later calls do nothing). GuiUnavailable when it cannot.
void StartToolkit();
// Handles the events that wait (input, drawing, timers) without waiting for more.
void ProcessPending();
// Runs the toolkit until done() holds, waiting for events; false when the limit (zero: none) ran
// out first.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Event handlers run inside the toolkit's C code, which no exception may cross: a handler keeps
// what went wrong here, and the wait or pump that ran it throws it again once the toolkit is
// back.
void KeepFailure(std::exception_ptr failure);
template <class Work>
void Guarded(Work&& work) {
  try {
    work();
  } catch (...) {
    KeepFailure(std::current_exception());
  }
}
// Gives a top-level window of a dialog the compact look of desktop dialogs: widgets as small as
// the template's dialog units make them.
void UseDialogLook(wxWindow* topLevel);
// Makes a shown top-level window modal for the application (input to the others waits), or not.
void SetModal(wxWindow* topLevel, bool modal);
// A label of a static control: its text starts at the top, as a static draws it, and runs on
// over as many lines as its width needs when it wraps.
void LayOutLabel(wxWindow* label, bool wraps);
// Brings a shown top-level window to the front with the keyboard's focus, as a window manager
// does for a window that opens.
void Present(wxWindow* topLevel);
// Puts the desktop's icon of that name ("dialog-question", ...) beside a native message dialog's
// text; the desktop's message dialogs show none of their own.
void ShowMessageIcon(wxWindow* messageDialog, const char* iconName);
// The window's rectangle on screen with its frame, when a window manager gave it one.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
ScreenRect FrameOf(wxWindow* topLevel);
// What the screen shows in the rectangle, read from the display itself; false where the display
// gives no pictures (a Wayland desktop).
bool GrabScreen(const ScreenRect& rect, wxImage& picture);
// Labels inside a widget (a check box's or radio button's text) end in an ellipsis when the
// widget is narrower than its text, as the template's size may make it, instead of overflowing.
void LetLabelsShrink(wxWindow* widget);

}  // namespace zd::ui::gui
