// The yes-to-all prompts, Overwrite Client Data (5442) and Check Client Drawer In (5450): every
// way out, with the answer it leaves in g_overwriteAnswer.
#include <gtest/gtest.h>
#include <win32/ui_constants.h>

#include "prompt_fixture.h"

namespace {

using restore_test::OverwriteRun;
using restore_test::PromptTest;

class OverwritePrompt : public PromptTest {};

TEST_F(OverwritePrompt, EveryWayOutLeavesItsAnswer) {
  struct Case {
    const char* action;
    INT_PTR result;
    OverwriteAnswer answer;
  };
  const Case cases[] = {
      {"click 6", IDOK, OverwriteAnswer::Yes},
      {"click 1015", IDOK, OverwriteAnswer::YesToAll},
      {"click 7", IDOK, OverwriteAnswer::No},
      {"click 2", IDCANCEL, OverwriteAnswer::Cancel},
      {"enter", IDOK, OverwriteAnswer::Yes},  // "&Yes" is the default button
      {"escape", IDCANCEL, OverwriteAnswer::Cancel},
      {"close", IDCANCEL, OverwriteAnswer::Cancel},
  };
  for (UINT templateId : {5442u, 5450u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << templateId << ": " << c.action);
      // The rule answers only while the prompt shows the client it is about.
      const std::string script = "when dialog " + std::to_string(templateId) +
                                 " waits and edit 9149 reads \"ACME01\": " + c.action;
      const OverwriteRun run = RunOverwritePrompt(templateId, "ACME01", script);
      EXPECT_EQ(run.result, c.result);
      EXPECT_EQ(run.answer, c.answer);
    }
  }
}

TEST_F(OverwritePrompt, EachTemplateShowsItsTitleAndAsksOnce) {
  struct Case {
    UINT templateId;
    const char* title;
  };
  const Case cases[] = {{5442, "Overwrite Client Data"}, {5450, "Check Client Drawer In"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RunOverwritePrompt(c.templateId, "BAKER", "when dialog " + std::to_string(c.templateId) + " waits: click 1015");
    const std::string id = std::to_string(c.templateId);
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"open " + id + " \"" + c.title + "\"", "do " + id + ": click 1015",
                                                      "close " + id + " \"" + c.title + "\" -> 1"}));
  }
}

}  // namespace
