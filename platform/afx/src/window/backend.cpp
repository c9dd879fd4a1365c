// The current UI backend, the default that fails at once, and actions as values.
#include <atomic>
#include <sstream>

#include <afx/backend.h>
#include <afx/inspect.h>
#include <afx/msgbox.h>

namespace zd::ui {

namespace {

// Used when nobody looks: any need of a person is a failure that names what waited.
class NoUserInterface : public Backend {
 public:
  // Throwing, rather than returning an empty list, makes the caller stop with the dialog's
  // description.
  std::vector<Action> NextActions(HWND dialog) override {
    throw Unanswered("no user interface is set to answer " + Describe(dialog));
  }
  int MessageBox(const MessageBoxRequest& request) override {
    std::ostringstream text;
    // std::hex affects the number only, so the "0x" is written by hand: flags of 36 read as 0x24.
    text << "no user interface is set to answer the message box \"" << request.text << "\" (flags 0x" << std::hex
         << request.flags << ")";
    throw Unanswered(text.str());
  }
};

// Built on first use, so it is ready even if another static initializer asks for the backend
// early.
NoUserInterface& Default() {
  static NoUserInterface backend;
  return backend;
}

// Null stands for the default backend. The pointer is not owned: whoever sets a backend must keep
// it alive until it is replaced.
std::atomic<Backend*> g_current{nullptr};

}  // namespace

Backend& CurrentBackend() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps the backend in between.
  Backend* backend = g_current.load();
  return backend != nullptr ? *backend : Default();
}

// Returns the backend that was set before, or null for the default; passing that value back
// restores it.
Backend* SetBackend(Backend* backend) { return g_current.exchange(backend); }

namespace {
// Fills in only the kind and the control id; the other fields keep the defaults of Action, and the
// factories below set what their kind needs.
Action Make(ActionKind kind, int id) {
  Action action;
  action.kind = kind;
  action.control = id;
  return action;
}
}  // namespace

Action Action::Click(int id) { return Make(ActionKind::Click, id); }
Action Action::Type(int id, std::string text) {
  Action action = Make(ActionKind::Type, id);
  action.text = std::move(text);
  return action;
}
Action Action::Pick(int id, int row) {
  Action action = Make(ActionKind::Pick, id);
  action.row = row;
  return action;
}
// Shares its kind with Pick by row. Both ToString and the code performing the action use the text
// only while the row is negative, so the row is left alone here.
Action Action::PickText(int id, std::string text) {
  Action action = Make(ActionKind::Pick, id);
  action.text = std::move(text);
  return action;
}
Action Action::Select(int id, std::vector<int> rows) {
  Action action = Make(ActionKind::Select, id);
  action.rows = std::move(rows);
  return action;
}
Action Action::DoubleClick(int id, int row) {
  Action action = Make(ActionKind::DoubleClick, id);
  action.row = row;
  return action;
}
Action Action::ClickColumn(int id, int column) {
  Action action = Make(ActionKind::ClickColumn, id);
  action.column = column;
  return action;
}
Action Action::Tick(int id, int row) {
  Action action = Make(ActionKind::Tick, id);
  action.row = row;
  return action;
}
Action Action::Focus(int id) { return Make(ActionKind::Focus, id); }
// Enter, Escape and Close act on the dialog itself, so the id of 0 is a filler that ToString
// leaves out.
Action Action::Enter() { return Make(ActionKind::Enter, 0); }
Action Action::Escape() { return Make(ActionKind::Escape, 0); }
Action Action::Close() { return Make(ActionKind::Close, 0); }

std::string ToString(const Action& action) {
  const std::string id = std::to_string(action.control);
  switch (action.kind) {
    case ActionKind::Click: return "click " + id;
    case ActionKind::Type: return "type " + id + " " + Quoted(action.text);
    case ActionKind::Pick:
      return "pick " + id + " " + (action.row < 0 ? Quoted(action.text) : std::to_string(action.row));
    case ActionKind::Select: {
      std::string rows;
      // Rows 2 and 5 become "2,5"; an empty selection is written as "none".
      for (int row : action.rows) rows += (rows.empty() ? "" : ",") + std::to_string(row);
      return "select " + id + " " + (rows.empty() ? "none" : rows);
    }
    case ActionKind::DoubleClick: return "dblclick " + id + " " + std::to_string(action.row);
    case ActionKind::ClickColumn: return "column " + id + " " + std::to_string(action.column);
    case ActionKind::Tick: return "tick " + id + " " + std::to_string(action.row);
    case ActionKind::Focus: return "focus " + id;
    case ActionKind::Enter: return "enter";
    case ActionKind::Escape: return "escape";
    case ActionKind::Close: return "close";
  }
  // Reached only by a kind value outside the cases above.
  return "?";
}

}  // namespace zd::ui
