// The GUI backend: dialog windows that follow the model, the toolkit run from the model's waits
// and pumps, native message boxes and the busy cursor.
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>
#include <unordered_map>

#include <afx/inspect.h>
#include <afx/wnd.h>
#include <ui/gui.h>

#include "dialog_window.h"
#include "message_box.h"
#include "toolkit.h"

namespace zd::ui {

namespace {

using Clock = std::chrono::steady_clock;
// An UpdateWindow paints at once, but not more often than a screen shows pictures.
constexpr auto kPaintInterval = std::chrono::milliseconds(40);

// Rows count from 0: with rowCount 3, rows 0 to 2 pass while 3 and -1 fail. The count is read
// afresh, so a row removed since the person acted fails too.
bool HasRow(HWND control, int row) { return row >= 0 && row < Inspect(control).rowCount; }

// Whether the model would take the action from a person now; what it would refuse (the control
// was disabled or hidden, or its rows changed, since the person acted) is dropped.
bool Acceptable(HWND dialog, const Action& action) {
  // A disabled dialog refuses even Enter, Escape and Close, which name no control and so skip the
  // checks below.
  if (!::IsWindowEnabled(dialog)) return false;
  if (action.kind == ActionKind::Enter || action.kind == ActionKind::Escape || action.kind == ActionKind::Close)
    return true;
  const HWND control = FindControl(dialog, action.control);
  if (control == nullptr || !::IsWindowVisible(control) || !::IsWindowEnabled(control)) return false;
  switch (action.kind) {
    case ActionKind::Type: {
      const ControlInfo info = Inspect(control);
      // Only an edit can be read-only here; typing into another class, such as a combo's edit,
      // passes.
      return info.windowClass != WC_EDIT || (info.style & ES_READONLY) == 0;
    }
    // A negative row means no row is picked, so there is nothing to look up. The kinds below need
    // an existing row.
    case ActionKind::Pick: return action.row < 0 || HasRow(control, action.row);
    case ActionKind::DoubleClick:
    case ActionKind::Tick: return HasRow(control, action.row);
    case ActionKind::Select:
      // One missing row refuses the whole selection, while an empty selection passes.
      for (int row : action.rows)
        if (!HasRow(control, row)) return false;
      return true;
    default: return true;
  }
}

}  // namespace

bool DisplayAvailable(std::string* why) { return gui::CanOpenDisplay(why); }

// Holds what outlives a single backend call: the open dialog windows, the index from handles to
// them and the queue their widgets fill. Model changes go to a window through Changed, and SyncAll
// later updates those that are Dirty. Next and Pumping run the toolkit and hand the queued actions
// back to the model.
class GuiBackend::Impl {
 public:
  explicit Impl(GuiOptions options) : m_options(std::move(options)) {}

  ~Impl() {
    // Each wxBeginBusyCursor needs its own wxEndBusyCursor, so the cursor is released as often as
    // it was taken.
    while (m_busy > 0) {
      ::wxEndBusyCursor();
      --m_busy;
    }
    m_windows.clear();
    m_dialogs.clear();
  }

  void Opened(HWND dialog) {
    // Null when the parent has no window here; the dialog then opens without an owner widget.
    gui::DialogWindow* owner = DialogOf(::GetParent(dialog));
    auto window = std::make_unique<gui::DialogWindow>(dialog, owner != nullptr ? owner->Widget() : nullptr, m_input);
    m_windows[dialog] = window.get();
    // Controls are indexed as well, so a change reported for a control's handle finds its dialog.
    for (const auto& view : window->Views()) m_windows[view->Handle()] = window.get();
    m_dialogs.push_back(std::move(window));
  }

  void Changed(HWND window, UINT message) {
    gui::DialogWindow* dialog = DialogOf(window);
    if (dialog == nullptr) return;
    dialog->Changed(window, message);
    // UpdateWindow paints now, InvalidateRect at the next look at the messages.
    if (message == WM_PAINT) {
      const int updates = Inspect(window).updates;
      // A window not seen before starts at 0, so its first UpdateWindow counts as new. The count
      // is stored even when PaintNow skips the paint for coming too soon; the next SyncAll still
      // shows the change.
      int& seen = m_updates[window];
      if (updates != seen) {
        seen = updates;
        PaintNow(false);
      }
    }
  }

  void Closed(HWND dialog) {
    // Actions still queued for the dialog go first, so none can be matched against its handle
    // later.
    std::erase_if(m_input, [&](const gui::PersonAction& entry) { return entry.dialog == dialog; });
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
      if ((*it)->Handle() != dialog) continue;
      // The index entries are removed while the window still exists, since its views supply the
      // handles. Erasing from m_dialogs destroys the window and invalidates the iterator, hence
      // the return right after.
      for (const auto& view : (*it)->Views()) {
        m_windows.erase(view->Handle());
        m_updates.erase(view->Handle());
      }
      m_windows.erase(dialog);
      m_updates.erase(dialog);
      m_dialogs.erase(it);
      return;
    }
  }

  std::vector<Action> Next(HWND dialog) {
    SyncAll();
    gui::DialogWindow* window = DialogOf(dialog);
    // DialogOf also resolves a control to its dialog, so the handle is compared to insist on a
    // dialog itself.
    if (window == nullptr || window->Handle() != dialog) throw Unanswered("the GUI does not show " + Describe(dialog));
    if (!window->Widget()->IsShown()) throw Unanswered("nobody can answer a hidden " + Describe(dialog));
    // Pending events are handled before whenWaiting runs, so the callback meets a window that is
    // already up to date.
    gui::ProcessPending();
    if (m_options.whenWaiting) m_options.whenWaiting(dialog);
    std::vector<Action> actions;
    const bool answered = gui::RunUntil(
        [&] {
          // Input is taken before syncing, so the wait ends as soon as one acceptable action is
          // there. If everything queued was refused, the wait goes on until patience runs out.
          actions = Take(dialog);
          if (!actions.empty()) return true;
          SyncAll();
          return false;
        },
        m_options.patience);
    if (!answered)
      throw Unanswered("nobody acted within " + std::to_string(m_options.patience.count()) + " ms in " + Describe(dialog));
    return actions;
  }

  // Unlike Next, this does not wait and does not throw: with nothing acceptable queued, it returns
  // an empty list.
  std::vector<Action> Pumping(HWND dialog) {
    if (dialog == nullptr) return {};
    SyncAll();
    gui::ProcessPending();
    return Take(dialog);
  }

  int Box(const MessageBoxRequest& request) {
    // Painted regardless of the interval, so the dialogs behind the box show the model's current
    // state while it is open.
    PaintNow(true);
    wxWindow* parent = nullptr;
    if (gui::DialogWindow* owner = DialogOf(request.owner); owner != nullptr && owner->Widget()->IsShown())
      parent = owner->Widget();
    const int answer = gui::ShowMessageBox(request, parent, [&](wxWindow* box) {
      // Kept only while the box is open, so Screenshot can find it when called without a dialog.
      m_box = box;
      if (m_options.whenMessageBoxShown) m_options.whenMessageBoxShown(request);
    });
    m_box = nullptr;
    return answer;
  }

  void Busy(int depth) {
    for (; m_busy < depth; ++m_busy) ::wxBeginBusyCursor();
    // With m_busy at 1, depth 3 begins two more cursors and a later depth 0 ends all three. The
    // check against 0 keeps a negative depth from ending cursors that were not begun.
    for (; m_busy > depth && m_busy > 0; --m_busy) ::wxEndBusyCursor();
  }

  wxWindow* WidgetOf(HWND window) const {
    gui::DialogWindow* dialog = DialogOf(window);
    if (dialog == nullptr) return nullptr;
    if (dialog->Handle() == window) return dialog->Widget();
    gui::ControlView* view = dialog->ViewOf(window);
    return view != nullptr ? view->Widget() : nullptr;
  }

  void Settle() {
    SyncAll();
    // Eight rounds of 15 ms give the desktop about 120 ms to map, lay out and draw the windows,
    // which may take several passes of events.
    for (int round = 0; round < 8; ++round) {
      gui::ProcessPending();
      for (const auto& dialog : m_dialogs)
        if (dialog->Widget()->IsShown()) dialog->Widget()->Update();
      ::wxMilliSleep(15);
    }
    gui::ProcessPending();
  }

  bool Screenshot(HWND dialog, const std::string& path) {
    wxWindow* target = dialog != nullptr ? WidgetOf(dialog) : m_box;
    if (target == nullptr || (dialog != nullptr && !target->IsShownOnScreen())) return false;
    // Settling comes before the frame is measured, as pending events may still move or resize the
    // window.
    Settle();
    const gui::ScreenRect frame = gui::FrameOf(target);
    if (frame.width <= 0 || frame.height <= 0) return false;
    wxImage picture;
    return gui::GrabScreen(frame, picture) && picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  }

  void SyncAll() {
    for (const auto& dialog : m_dialogs)
      if (dialog->Dirty()) dialog->Sync();
  }

 private:
  gui::DialogWindow* DialogOf(HWND window) const {
    auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second;
  }

  void PaintNow(bool always) {
    const Clock::time_point now = Clock::now();
    if (!always && now - m_lastPaint < kPaintInterval) return;
    m_lastPaint = now;
    SyncAll();
    for (const auto& dialog : m_dialogs)
      if (dialog->Widget()->IsShown()) dialog->Widget()->Update();
    gui::ProcessPending();
  }

  std::vector<Action> Take(HWND dialog) {
    std::vector<Action> actions;
    while (!m_input.empty()) {
      // Each entry leaves the queue whether or not it is returned: actions for another dialog, or
      // ones the model would refuse now, are dropped.
      gui::PersonAction entry = std::move(m_input.front());
      m_input.pop_front();
      if (entry.dialog == dialog && Acceptable(dialog, entry.action)) actions.push_back(std::move(entry.action));
    }
    return actions;
  }

  GuiOptions m_options;
  // The windows hold a reference to this queue, so it must outlive m_dialogs.
  gui::InputQueue m_input;
  std::vector<std::unique_ptr<gui::DialogWindow>> m_dialogs;  // outermost first
  std::unordered_map<HWND, gui::DialogWindow*> m_windows;     // a dialog and its controls -> the dialog
  std::unordered_map<HWND, int> m_updates;                    // UpdateWindow calls seen
  wxWindow* m_box = nullptr;
  int m_busy = 0;
  Clock::time_point m_lastPaint;
};

GuiBackend::GuiBackend(GuiOptions options) {
  // The toolkit must run before any window, font or cursor is made.
  gui::StartToolkit();
  m_impl = std::make_unique<Impl>(std::move(options));
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
GuiBackend::~GuiBackend() = default;

void GuiBackend::DialogOpened(HWND dialog) { m_impl->Opened(dialog); }
void GuiBackend::WindowChanged(HWND window, UINT message) { m_impl->Changed(window, message); }
void GuiBackend::DialogClosed(HWND dialog, INT_PTR) { m_impl->Closed(dialog); }
std::vector<Action> GuiBackend::NextActions(HWND dialog) { return m_impl->Next(dialog); }
std::vector<Action> GuiBackend::WhilePumping(HWND dialog) { return m_impl->Pumping(dialog); }
int GuiBackend::MessageBox(const MessageBoxRequest& request) { return m_impl->Box(request); }
void GuiBackend::WaitCursorChanged(int depth) { m_impl->Busy(depth); }
wxWindow* GuiBackend::WidgetOf(HWND window) const { return m_impl->WidgetOf(window); }
void GuiBackend::Refresh() { m_impl->Settle(); }
bool GuiBackend::SaveScreenshot(HWND dialog, const std::string& path) { return m_impl->Screenshot(dialog, path); }

}  // namespace zd::ui
