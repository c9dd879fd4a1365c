// The script language: what rules mean, what does not parse, and text patterns.
#include <gtest/gtest.h>

#include <ui/script.h>

namespace {

using zd::ui::ActionKind;
using zd::ui::script::ControlTest;
using zd::ui::script::Rule;

// Takes parsed rules apart field by field: the dialog by id or by title, the moment, the control
// tests in written order, and the actions. A message rule sets isMessage and keeps its answer as
// text.
TEST(Script, RulesSayWhenAndWhat) {
  const Rule waits = zd::ui::script::ParseRule("when dialog 5442 waits: click 1015");
  EXPECT_TRUE(waits.hasDialog);
  EXPECT_EQ(waits.dialog.id, 5442u);
  EXPECT_EQ(waits.when, Rule::When::Waits);
  EXPECT_FALSE(waits.once);
  ASSERT_EQ(waits.actions.size(), 1u);
  EXPECT_EQ(zd::ui::ToString(waits.actions[0]), "click 1015");

  const Rule message = zd::ui::script::ParseRule(R"(when message "Are you sure*" caption "Zan*": answer IDYES)");
  EXPECT_TRUE(message.isMessage);
  EXPECT_EQ(message.messagePattern, "Are you sure*");
  EXPECT_EQ(message.captionPattern, "Zan*");
  EXPECT_EQ(message.answer, "IDYES");

  // The dialog may be named after the test, by "in dialog". With neither "waits" nor "pumps" the
  // moment stays When::Any, and ">= 1" becomes AtLeast with the number 1.
  const Rule state = zd::ui::script::ParseRule("once when list 9146 rows >= 1 in dialog 5444: click 2");
  EXPECT_TRUE(state.once);
  EXPECT_EQ(state.dialog.id, 5444u);
  EXPECT_EQ(state.when, Rule::When::Any);
  ASSERT_EQ(state.tests.size(), 1u);
  EXPECT_EQ(state.tests[0].kind, "list");
  EXPECT_EQ(state.tests[0].id, 9146);
  EXPECT_EQ(state.tests[0].property, ControlTest::Property::Rows);
  EXPECT_EQ(state.tests[0].compare, ControlTest::Compare::AtLeast);
  EXPECT_EQ(state.tests[0].number, 1);

  // "has 1 row" is a second way to write a row count. The tests keep their order, so index 0 is
  // the button's text and index 1 the count.
  const Rule reads = zd::ui::script::ParseRule(R"(when dialog "Backup*" pumps and button 2 reads "&Done" and list 9146 has 1 row: click 2)");
  EXPECT_EQ(reads.dialog.title, "Backup*");
  EXPECT_EQ(reads.when, Rule::When::Pumps);
  ASSERT_EQ(reads.tests.size(), 2u);
  EXPECT_EQ(reads.tests[0].pattern, "&Done");
  EXPECT_EQ(reads.tests[1].number, 1);
}

// A round trip: each action is parsed, printed by ToString and compared with its source. The
// printer must therefore escape quotes again, as in the "type" case, and a change to an action's
// spelling has to be made in parser and printer alike.
TEST(Script, EveryActionReadsBackAsWritten) {
  const char* const kActions[] = {
      "click 1", "type 9160 \"se \\\"cret\\\"\"", "pick 9110 2", "pick 9110 \"Documents\"", "select 9104 0,2,5",
      "select 9104 none", "dblclick 9111 3", "column 9146 2", "tick 9140 0", "focus 9129", "enter", "escape", "close",
  };
  for (const char* action : kActions) {
    const Rule rule = zd::ui::script::ParseRule(std::string("when dialog 1 waits: ") + action);
    ASSERT_EQ(rule.actions.size(), 1u) << action;
    EXPECT_EQ(zd::ui::ToString(rule.actions[0]), action);
  }
}

TEST(Script, BlocksCommentsAndSeveralRules) {
  const auto rules = zd::ui::script::Parse(R"(# the Backup dialog
when dialog 5441 waits:   # a block
    type 9160 "a#b"
    click 1

when message "*ABORT*": answer default
)");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].line, 2);
  ASSERT_EQ(rules[0].actions.size(), 2u);
  // Inside quotes a # is text; outside them it starts a comment, as after the rule's colon.
  EXPECT_EQ(rules[0].actions[0].text, "a#b");
  EXPECT_EQ(rules[1].line, 6);
  EXPECT_EQ(rules[1].answer, "default");
}

TEST(Script, WhatDoesNotParseIsNamedWithItsLine) {
  struct Case {
    const char* script;
    const char* says;
  };
  // 4294967297 is 2^32 + 1, so a parser that cut it to 32 bits would quietly click control 1.
  const Case cases[] = {
      {"when dialog 5442 waits click 1015", "'click' is not a condition"},
      {"when dialog 5442 waits", "must end with ':'"},
      {"when dialog 5442 waits:", "no actions"},
      {"when message \"x\": click 1", "only answers"},
      {"when message \"x\": answer IDMAYBE", "not an answer"},
      {"when dialog 1 waits: answer IDOK", "only for message rules"},
      {"when dialog 1 waits: jump 3", "'jump' is not an action"},
      {"when list 9146 rows ~ 1: click 2", "'~' is not part"},
      {"when list 9146 colour = 1: click 2", "'colour' is not something to test"},
      {"when dialog \"open: click 2", "not closed"},
      {"click 2", "expected 'when'"},
      // A number that does not fit is an error, never another number.
      {"when dialog 99999999999999999999 waits: click 1", "the number 99999999999999999999 is too large"},
      {"when dialog 5442 waits: click 4294967297", "a control id must be from -2147483648 to 2147483647"},
      {"when dialog 70000 waits: click 1", "a dialog id must be from 1 to 65535"},
      // What the script holds is quoted with its control bytes escaped.
      {"when dialog \"\x1b[2J\" waits: click 1 \x07", "'\\x07' is not part of the script language"},
  };
  for (const Case& c : cases) {
    try {
      zd::ui::script::Parse(std::string("\n") + c.script, "test.zds");
      // ADD_FAILURE records the miss without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "parsed: " << c.script;
    } catch (const zd::ui::script::ScriptError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find("test.zds, line 2: "), std::string::npos) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      // The escape and bell bytes may appear in the message only in their escaped, printable form.
      EXPECT_EQ(text.find_first_of("\x07\x1b"), std::string::npos) << text;
    }
  }
}

// A star also matches nothing, as "*" against "" shows. The pattern must cover the whole text and
// letter case counts: "a*b*c" takes "aXbYbZc" but not "aXbYbZ", which lacks the final c.
TEST(Script, PatternsTakeStarsForAnyText) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"Are you sure*", "Are you sure you want to ABORT the backup process?", true},
      {"*ABORT the restore*", "Are you sure you want to ABORT the backup process?", false},
      {"*backup*?", "Are you sure you want to ABORT the backup process?", true},
      {"", "", true},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"done", "Done", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zd::ui::script::Matches(c.pattern, c.text), c.matches) << c.pattern;
}

}  // namespace
