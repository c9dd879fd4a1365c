// The scripted backend: rules keyed by what is on screen answer modal waits and message boxes;
// everything seen is recorded for tests to check. A wait or a message box that no rule answers
// fails at once (zd::ui::Unanswered) with the dialog, its title and its controls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <afx/backend.h>
#include <ui/script.h>

namespace zd::ui {

// One thing the backend saw or did.
struct SeenEvent {
  enum class Kind { Opened, Closed, MessageBox, Action };
  Kind kind = Kind::Opened;
  UINT dialogId = 0;     // template id of the dialog (the message box's owner)
  std::string title;     // dialog title (the message box's caption)
  std::string text;      // message box text; the action in the script language
  UINT flags = 0;        // message box flags
  int answer = 0;        // message box answer
  INT_PTR result = 0;    // dialog result
  std::string rule;      // the rule that answered
};

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend() = default;
  explicit ScriptedBackend(std::string_view script) { Add(script); }

  // Adds rules in the script language (after the ones there are).
  void Add(std::string_view script);
  void AddRule(script::Rule rule);
  // Adds the rules of a script file; throws ScriptError for a file that cannot be read.
  void LoadFile(const std::string& path);

  const std::vector<SeenEvent>& Seen() const { return m_seen; }
  // The records as lines: open 5444 "Backup Status" / do 5444: click 2 /
  // message "Are you sure ..." 0x24 -> IDYES / close 5444 "Backup Status" -> 2
  std::vector<std::string> Transcript() const;
  // The deepest wait cursor seen, and the depth now.
  int DeepestWaitCursor() const { return m_deepestWait; }
  int WaitCursor() const { return m_waitDepth; }
  // A script that keeps acting is stopped after this many actions (default 10000).
  void SetActionLimit(std::size_t limit) { m_actionLimit = limit; }

  void DialogOpened(HWND dialog) override;
  void DialogClosed(HWND dialog, INT_PTR result) override;
  std::vector<Action> NextActions(HWND dialog) override;
  std::vector<Action> WhilePumping(HWND dialog) override;
  int MessageBox(const MessageBoxRequest& request) override;
  void WaitCursorChanged(int depth) override;

 private:
  struct LiveRule {
    script::Rule rule;
    int fired = 0;
  };
  std::vector<Action> Act(HWND dialog, bool waiting);
  bool Applies(const LiveRule& live, HWND dialog) const;
  void Record(SeenEvent event) { m_seen.push_back(std::move(event)); }

  std::vector<LiveRule> m_rules;
  std::vector<SeenEvent> m_seen;
  std::size_t m_actions = 0;
  std::size_t m_actionLimit = 10000;
  int m_waitDepth = 0;
  int m_deepestWait = 0;
};

}  // namespace zd::ui
