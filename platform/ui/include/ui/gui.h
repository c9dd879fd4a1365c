// The GUI backend: every dialog of the window model as a real window on the desktop (wxWidgets on
// GTK 3), for a person with a mouse and a keyboard.
//
// Each control of a dialog becomes one widget, placed from the template's dialog units through the
// real metrics of the dialog's font. The window model stays the only truth: the widgets show what
// the model holds (texts, mnemonics, default button, enabled and shown states, checks, rows,
// selections, progress, the animation clip), and what the person does becomes the model's own
// actions, the same values a script gives (Click, Type, Pick, Select, ...), which the model then
// performs. Message boxes are the desktop's native message dialogs; the wait cursor is the busy
// cursor. A modal wait runs the toolkit until the person acts; while running code pumps messages
// (a status dialog between two clients) the toolkit handles what waits, so a long run stays
// responsive and its Abort button can be pressed.
//
// The toolkit is started once per process, on the display of $DISPLAY (or Wayland's); the backend
// must be used on the thread that made the first one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <afx/backend.h>

class wxWindow;

namespace zd::ui {

// There is no display to show windows on (or the toolkit cannot start on it).
class GuiUnavailable : public UiError {
 public:
  using UiError::UiError;
};

// Whether a display can be opened; why not, in *why, when it cannot. Starts nothing.
bool DisplayAvailable(std::string* why = nullptr);

struct GuiOptions {
  // How long a modal wait waits for the person before it gives up (Unanswered); zero waits for
  // ever, as a person expects. Tests and unattended tools set a limit so that nothing hangs.
  std::chrono::milliseconds patience{0};
  // Told each time a modal loop starts waiting for the person, with the dialog on screen and up to
  // date (tests drive the toolkit's input simulation from here).
  std::function<void(HWND dialog)> whenWaiting;
  // Told once a message box is on screen, before the person answers it.
  std::function<void(const MessageBoxRequest& request)> whenMessageBoxShown;
};

class GuiBackend : public Backend {
 public:
  // Starts the toolkit if it is not running; GuiUnavailable without a display.
  explicit GuiBackend(GuiOptions options = {});
  ~GuiBackend() override;
  GuiBackend(const GuiBackend&) = delete;
  GuiBackend& operator=(const GuiBackend&) = delete;

  void DialogOpened(HWND dialog) override;
  void WindowChanged(HWND window, UINT message) override;
  void DialogClosed(HWND dialog, INT_PTR result) override;
  std::vector<Action> NextActions(HWND dialog) override;
  std::vector<Action> WhilePumping(HWND dialog) override;
  int MessageBox(const MessageBoxRequest& request) override;
  void WaitCursorChanged(int depth) override;

  // The widget that shows a dialog or a control of the model; null when none does.
  wxWindow* WidgetOf(HWND window) const;
  // Brings every widget up to date with the model and lets the toolkit draw and handle what waits.
  void Refresh();
  // Writes a PNG picture of the dialog as it is on screen; of the message box on screen when the
  // dialog is null. False when there is nothing to take.
  bool SaveScreenshot(HWND dialog, const std::string& path);

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace zd::ui
