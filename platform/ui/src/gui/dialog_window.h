// A dialog of the window model on screen: one top-level window with one widget per control.
//
// It is made when the model's dialog opens, follows every change of the model (title, shown
// state, default button, focus, and each control through its view) and goes when the dialog
// closes. What the person does in it becomes actions in the backend's input queue; the window
// never changes the model itself.
#pragma once

#include <wx/dialog.h>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <afx/backend.h>

#include "metrics.h"
#include "views.h"

namespace zd::ui::gui {

// What the person did, waiting for the model to ask.
struct PersonAction {
  HWND dialog = nullptr;
  Action action;
};
using InputQueue = std::deque<PersonAction>;

class DialogWindow {
 public:
  DialogWindow(HWND dialog, wxWindow* owner, InputQueue& input);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND Handle() const { return m_dialog; }
  wxDialog* Widget() const { return m_widget; }
  const DialogMetrics& Metrics() const { return m_metrics; }
  const std::vector<std::unique_ptr<ControlView>>& Views() const { return m_views; }
  ControlView* ViewOf(HWND control) const;
  ControlView* ViewHolding(const wxWindow* window) const;
  // How far a control placed at rect may grow to either side, in its row, before it reaches another
  // control of the template beside it or the dialog's edge. A frame or group box around the control
  // stops it at the frame's edge when framesStop (a label's text over the frame's line could not be
  // read; a button covers the line).
  struct Room {
    int left = 0;
    int right = 0;
  };
  Room RoomBeside(const zd::res::DialogItem& item, const wxRect& rect, bool framesStop) const;

  // The model changed the dialog or one of its controls.
  void Changed(HWND window, UINT message);
  bool Dirty() const;
  // Brings the window up to date with the model.
  void Sync();
  // Views are setting widgets: what the toolkit reports meanwhile is no person's doing.
  bool Syncing() const { return m_syncing > 0; }
  class SyncScope {
   public:
    explicit SyncScope(DialogWindow& window) : m_window(window) { ++m_window.m_syncing; }
    ~SyncScope() { --m_window.m_syncing; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

   private:
    DialogWindow& m_window;
  };

  // The person did something to a control (or to the dialog, with view null).
  void PersonActs(ControlView* view, Action action);

 private:
  void ShowDialogState();
  void ShowFocus();

  HWND m_dialog = nullptr;
  wxDialog* m_widget = nullptr;
  InputQueue& m_input;
  DialogMetrics m_metrics;
  std::vector<std::unique_ptr<ControlView>> m_views;
  std::unordered_map<HWND, ControlView*> m_byHandle;
  bool m_dialogChanged = true;
  bool m_focusChanged = true;
  bool m_shown = false;
  int m_syncing = 0;
};

// Binds the dialog's keys (Enter, Escape, Tab, mnemonics), its close box and focus moves.
void BindDialogInput(DialogWindow& window);
// Binds what the person does to a control's widget.
void BindControlInput(ControlView& view);

}  // namespace zd::ui::gui
