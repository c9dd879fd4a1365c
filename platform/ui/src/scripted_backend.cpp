// The scripted backend.
#include <fstream>
#include <sstream>

#include <afx/inspect.h>
#include <afx/msgbox.h>
#include <ui/scripted.h>

namespace zd::ui {

namespace {

// The action as it is recorded: what was typed into a password edit is not.
std::string Recorded(HWND dialog, const Action& action) {
  // The control's class and style decide this, so a password edit is masked whatever the script
  // calls it. The mask goes into a copy; Act still hands the caller the action with the real text.
  if (action.kind == ActionKind::Type) {
    const ControlInfo control = Inspect(FindControl(dialog, action.control));
    if (control.windowClass == WC_EDIT && (control.style & ES_PASSWORD) != 0) {
      Action hidden = action;
      hidden.text = "***";
      return ToString(hidden);
    }
  }
  return ToString(action);
}

std::string ButtonList(UINT flags) {
  std::string names;
  for (int button : MessageBoxButtons(flags)) names += (names.empty() ? "" : "/") + std::string(AnswerName(button));
  return names;
}

// Fills only what the event kinds have in common; callers set text, result, flags, answer or rule
// afterwards as their kind needs.
SeenEvent Event(SeenEvent::Kind kind, UINT dialogId, std::string title) {
  SeenEvent event;
  event.kind = kind;
  event.dialogId = dialogId;
  event.title = std::move(title);
  return event;
}

}  // namespace

void ScriptedBackend::Add(std::string_view text) {
  // The text is parsed whole before the first rule is added, so a parse that throws leaves the
  // rules as they were.
  for (script::Rule& rule : script::Parse(text)) AddRule(std::move(rule));
}

// Rules are appended and searched from the front, so where two apply, the one added earlier wins.
// The zero is the count of firings that Applies checks for once rules.
void ScriptedBackend::AddRule(script::Rule rule) { m_rules.push_back({std::move(rule), 0}); }

void ScriptedBackend::LoadFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw script::ScriptError("the script file " + path + " cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  for (script::Rule& rule : script::Parse(text.str(), path)) AddRule(std::move(rule));
}

std::vector<std::string> ScriptedBackend::Transcript() const {
  std::vector<std::string> lines;
  for (const SeenEvent& event : m_seen) {
    std::ostringstream line;
    switch (event.kind) {
      case SeenEvent::Kind::Opened: line << "open " << event.dialogId << " " << Quoted(event.title); break;
      case SeenEvent::Kind::Closed:
        line << "close " << event.dialogId << " " << Quoted(event.title) << " -> " << event.result;
        break;
      case SeenEvent::Kind::Action: line << "do " << event.dialogId << ": " << event.text; break;
      case SeenEvent::Kind::MessageBox:
        // std::hex adds no prefix, hence the literal "0x": flags of 36 print as 0x24. The caption,
        // owner id and rule are in the event but not in this line.
        line << "message " << Quoted(event.text) << " 0x" << std::hex << event.flags << std::dec << " -> "
             << AnswerName(event.answer);
        break;
    }
    lines.push_back(line.str());
  }
  return lines;
}

void ScriptedBackend::DialogOpened(HWND dialog) {
  const DialogInfo info = InspectDialog(dialog);
  Record(Event(SeenEvent::Kind::Opened, info.templateId, info.title));
}

// The id and title are read from the handle, so this has to be called while the dialog can still
// be inspected.
void ScriptedBackend::DialogClosed(HWND dialog, INT_PTR result) {
  const DialogInfo info = InspectDialog(dialog);
  SeenEvent event = Event(SeenEvent::Kind::Closed, info.templateId, info.title);
  event.result = result;
  Record(std::move(event));
}

// All conditions must hold together. Without a dialog, a rule that names one or carries any
// control test cannot apply. Nothing is counted here: the caller raises fired once it really uses
// the rule.
bool ScriptedBackend::Applies(const LiveRule& live, HWND dialog) const {
  const script::Rule& rule = live.rule;
  if (rule.once && live.fired > 0) return false;
  if (rule.hasDialog && (dialog == nullptr || !script::Matches(rule.dialog, dialog))) return false;
  for (const script::ControlTest& test : rule.tests)
    if (dialog == nullptr || !script::Holds(test, dialog)) return false;
  return true;
}

// Returns the actions of the first rule that applies and performs none itself. Finding no rule is
// an error only when the dialog waits for input; while pumping it just yields an empty list.
std::vector<Action> ScriptedBackend::Act(HWND dialog, bool waiting) {
  for (LiveRule& live : m_rules) {
    const script::Rule& rule = live.rule;
    if (rule.isMessage) continue;
    if ((rule.when == script::Rule::When::Waits && !waiting) || (rule.when == script::Rule::When::Pumps && waiting))
      continue;
    if (!Applies(live, dialog)) continue;
    ++live.fired;
    // The total runs across calls and dialogs, which stops a script that would loop forever. A
    // rule counts as a whole: with a limit of 100 and 98 used, a rule of three actions makes 101
    // and throws before any is recorded or returned.
    m_actions += rule.actions.size();
    if (m_actions > m_actionLimit)
      throw Unanswered("the script kept acting (" + std::to_string(m_actions) + " actions); the last rule was: " +
                       rule.source);
    const UINT id = InspectDialog(dialog).templateId;
    // Events are recorded before the caller carries out the actions, so the password check sees
    // the dialog as it was before the first of them.
    for (const Action& action : rule.actions) {
      SeenEvent event = Event(SeenEvent::Kind::Action, id, InspectDialog(dialog).title);
      event.text = Recorded(dialog, action);
      event.rule = rule.source;
      Record(std::move(event));
    }
    return rule.actions;
  }
  if (waiting) throw Unanswered("no rule of the script answers " + Describe(dialog));
  return {};
}

std::vector<Action> ScriptedBackend::NextActions(HWND dialog) { return Act(dialog, true); }

std::vector<Action> ScriptedBackend::WhilePumping(HWND dialog) { return Act(dialog, false); }

int ScriptedBackend::MessageBox(const MessageBoxRequest& request) {
  const UINT ownerId = request.owner == nullptr ? 0 : InspectDialog(request.owner).templateId;
  for (LiveRule& live : m_rules) {
    const script::Rule& rule = live.rule;
    if (!rule.isMessage || !script::Matches(rule.messagePattern, request.text)) continue;
    // An empty caption pattern means the rule accepts any caption.
    if (!rule.captionPattern.empty() && !script::Matches(rule.captionPattern, request.caption)) continue;
    if (!Applies(live, request.owner)) continue;
    int answer = rule.answer == "default"  ? MessageBoxDefault(request.flags)
                 : rule.answer == "escape" ? MessageBoxEscape(request.flags)
                                           : AnswerFromName(rule.answer);
    // Zero stands for no possible answer. Throwing before the count is raised means the failed
    // rule is neither used up nor recorded.
    if (answer == 0)
      throw Unanswered("the message box \"" + request.text + "\" cannot be escaped (rule: " + rule.source + ")");
    ++live.fired;
    SeenEvent event = Event(SeenEvent::Kind::MessageBox, ownerId, request.caption);
    event.text = request.text;
    event.flags = request.flags;
    event.answer = answer;
    event.rule = rule.source;
    Record(std::move(event));
    return answer;
  }
  std::ostringstream flags;
  flags << std::hex << request.flags;
  throw Unanswered("no rule of the script answers the message box \"" + request.text + "\" (caption \"" +
                   request.caption + "\", buttons " + ButtonList(request.flags) + ", flags 0x" + flags.str() +
                   (request.owner == nullptr ? std::string(")") : "), over " + Describe(request.owner)));
}

// Depths of 1, 2, 1, 0 leave m_waitDepth at 0 and m_deepestWait at 2.
void ScriptedBackend::WaitCursorChanged(int depth) {
  m_waitDepth = depth;
  m_deepestWait = std::max(m_deepestWait, depth);
}

}  // namespace zd::ui
