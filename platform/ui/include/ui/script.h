// The script language of the scripted backend (docs/scripts.md): rules that say what a person
// does when something is on screen.
//
//   when dialog 5442 waits: click 1015
//   when message "Are you sure*": answer IDYES
//   once when list 9146 rows >= 1 in dialog 5444: click 2
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <afx/backend.h>
#include <win32/printable.h>

namespace zd::ui::script {

// A script that does not parse; the text names the line. It quotes the script, so its control
// bytes are escaped (zd::win32::PrintableText).
class ScriptError : public UiError {
 public:
  explicit ScriptError(const std::string& what) : UiError(zd::win32::PrintableText(what)) {}
};

// Which dialogs a rule is about: a template id, or a title pattern.
struct DialogTarget {
  UINT id = 0;
  std::string title;  // a pattern; used when id is 0
};

// A test of one control of the dialog.
struct ControlTest {
  enum class Property { Rows, Text, Check, Enabled, Visible, Focused, Selected, Current, Position };
  enum class Compare { Equal, NotEqual, AtLeast, AtMost, Above, Below };
  std::string kind;  // the word the script used: "list", "button", "combo", "control", ...
  int id = 0;
  Property property = Property::Rows;
  Compare compare = Compare::Equal;
  long long number = 0;
  std::string pattern;  // for Text
};

struct Rule {
  enum class When { Any, Waits, Pumps };
  bool once = false;
  bool hasDialog = false;
  DialogTarget dialog;
  When when = When::Any;
  bool isMessage = false;
  std::string messagePattern;
  std::string captionPattern;  // empty: any caption
  std::vector<ControlTest> tests;
  std::vector<Action> actions;  // what a person does in the dialog
  std::string answer;           // a message box's answer: an ID name, "default" or "escape"
  std::string source;           // the rule's text, for records and errors
  int line = 0;
};

// Parses a whole script (rules one a line; a rule whose line ends with ':' takes the indented
// lines below it as its actions). Comments begin with '#'. Throws ScriptError.
std::vector<Rule> Parse(std::string_view text, std::string_view origin = "script");
// One rule.
Rule ParseRule(std::string_view text);

// '*' stands for any run of characters, everything else for itself (case matters).
bool Matches(std::string_view pattern, std::string_view text);

// Whether the dialog is the target, and whether a control test holds in the dialog.
bool Matches(const DialogTarget& target, HWND dialog);
bool Holds(const ControlTest& test, HWND dialog);

}  // namespace zd::ui::script
