// Bytes as a script file of the scripted backend, read as zdhost reads one. A script that does
// not parse says why in a line without control bytes; one that parses gives rules each of which
// reads again from its own text as the same rule, and a backend takes them.
#include <ui/script.h>
#include <ui/scripted.h>

#include "environment.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

namespace script = zd::ui::script;

bool SameRule(const script::Rule& a, const script::Rule& b) {
  if (a.once != b.once || a.hasDialog != b.hasDialog || a.dialog.id != b.dialog.id || a.dialog.title != b.dialog.title ||
      a.when != b.when || a.isMessage != b.isMessage || a.messagePattern != b.messagePattern ||
      a.captionPattern != b.captionPattern || a.answer != b.answer || a.tests.size() != b.tests.size() ||
      a.actions.size() != b.actions.size())
    return false;
  for (std::size_t i = 0; i < a.tests.size(); ++i) {
    const script::ControlTest& x = a.tests[i];
    const script::ControlTest& y = b.tests[i];
    if (x.kind != y.kind || x.id != y.id || x.property != y.property || x.compare != y.compare ||
        x.number != y.number || x.pattern != y.pattern)
      return false;
  }
  for (std::size_t i = 0; i < a.actions.size(); ++i)
    if (a.actions[i].kind != b.actions[i].kind || a.actions[i].control != b.actions[i].control ||
        a.actions[i].text != b.actions[i].text || a.actions[i].row != b.actions[i].row ||
        a.actions[i].rows != b.actions[i].rows || a.actions[i].column != b.actions[i].column)
      return false;
  return true;
}

}  // namespace

void ScriptFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = WorkFolder() + "/run.zds";
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<script::Rule> rules;
  try {
    rules = script::Parse(ReadFile(path), path);
  } catch (const script::ScriptError& error) {
    Require(!HasControlByte(error.what()), "an error line holds no control byte");
    return;
  }
  for (const script::Rule& rule : rules) {
    script::Rule again;
    try {
      again = script::ParseRule(rule.source);
    } catch (const script::ScriptError& error) {
      throw BrokenRule(std::string("a rule reads again from its own text: ") + error.what());
    }
    Require(SameRule(rule, again), "a rule read again from its own text is the same rule");
  }
  zd::ui::ScriptedBackend backend;
  backend.LoadFile(path);
}

}  // namespace zd::fuzz
