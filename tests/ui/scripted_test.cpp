// The scripted backend driving a run dialog: abort while the run pumps, records, failing fast,
// and the same rules from a script file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <ui/scripted.h>

#include "run_dialog.h"

using namespace run_test;

namespace {

// Keeps a CWinApp alive around each test. Its name is the caption that the message box test
// expects.
class ScriptedRun : public ::testing::Test {
 protected:
  CWinApp app{"zdtest"};
};

// Button 2 is IDCANCEL, so the same click first asks and later closes. "once" matters in the first
// rule because the rows stay in the list and its condition would remain true.
const char* const kAbortAfterFirstRow = R"(
once when list 20 rows >= 1 in dialog 7100: click 2
when message "Are you sure you want to ABORT*": answer IDYES
when dialog 7100 waits and button 2 reads "&Done": click 2
)";

// The click arrives while Pump runs after "alpha", when processed is already 1. OnCancel clears
// m_continue, so "beta" is not begun; the second click finds "&Done" and ends the dialog with
// IDCANCEL, the 2 in the last transcript line.
TEST_F(ScriptedRun, AnAbortClickedWhileTheRunPumpsStopsItBeforeTheNextItem) {
  zd::ui::ScriptedBackend script(kAbortAfterFirstRow);
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha", "beta", "gamma"});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.processed, 1);
  // 0x24 is MB_YESNO (0x4) combined with MB_ICONQUESTION (0x20).
  EXPECT_EQ(script.Transcript(), (std::vector<std::string>{
                                     "open 7100 \"Run Status\"",
                                     "do 7100: click 2",
                                     "message \"Are you sure you want to ABORT the run?\" 0x24 -> IDYES",
                                     "do 7100: click 2",
                                     "close 7100 \"Run Status\" -> 2",
                                 }));
  const zd::ui::SeenEvent& question = script.Seen()[2];
  EXPECT_EQ(question.kind, zd::ui::SeenEvent::Kind::MessageBox);
  EXPECT_EQ(question.dialogId, kTemplateId);
  EXPECT_EQ(question.flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(question.rule, "when message \"Are you sure you want to ABORT*\": answer IDYES");
}

// Answering No leaves m_continue and m_result alone, so all three items run and the later click
// returns IDOK.
TEST_F(ScriptedRun, AnsweringNoLetsTheRunFinish) {
  zd::ui::ScriptedBackend script(R"(
once when list 20 rows >= 1 in dialog 7100: click 2
when message "Are you sure*": answer IDNO
when dialog 7100 waits and button 2 reads "&Done" and list 20 has 3 rows: click 2
)");
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha", "beta", "gamma"});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.processed, 3);
}

// The only rule names another dialog, so the finished run waits with nothing to answer it, and the
// exception leaves through DoModal. One name gives one row and a progress bar at 1 of 0..1.
TEST_F(ScriptedRun, AWaitNoRuleAnswersFailsAtOnceWithTheDialogAndItsControls) {
  zd::ui::ScriptedBackend script("when dialog 9999 waits: click 2");
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha"});
  try {
    dialog.DoModal();
    FAIL() << "the wait was answered";
  } catch (const zd::ui::Unanswered& error) {
    const std::string text = error.what();
    for (const char* part : {"no rule of the script answers dialog 7100 \"Run Status\"",
                             "2 default button (Button) \"&Done\"", "20 list view (SysListView32), 1 rows",
                             "10 static (Static) \"Item 1 of 1\"", "30 progress bar (msctls_progress32), at 1 of 0..1"})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // Leaving by exception must still take the dialog off the list of open ones.
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

// Without "waits" the rule may fire while the run pumps, so its click reaches the question, for
// which there is no message rule.
TEST_F(ScriptedRun, AMessageBoxNoRuleAnswersFailsAtOnce) {
  zd::ui::ScriptedBackend script("once when dialog 7100: click 2");
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha", "beta"});
  try {
    dialog.DoModal();
    FAIL() << "the message box was answered";
  } catch (const zd::ui::Unanswered& error) {
    EXPECT_NE(std::string(error.what()).find("\"Are you sure you want to ABORT the run?\" (caption \"zdtest\", buttons IDYES/IDNO"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(ScriptedRun, AScriptFileDrivesTheSameRun) {
  // The process id keeps test processes running side by side from sharing a file.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("zd_abort_" + std::to_string(::getpid()) + ".zds");
  {
    std::ofstream out(file);
    out << "# abort after the first row\n" << kAbortAfterFirstRow;
  }
  zd::ui::ScriptedBackend script;
  script.LoadFile(file.string());
  // Removed before the run, so the rules must already be in memory. The missing file then serves
  // the last check, where loading it again has to throw.
  std::filesystem::remove(file);
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha", "beta", "gamma"});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.processed, 1);
  EXPECT_THROW(script.LoadFile(file.string()), zd::ui::script::ScriptError);
}

// The dialog posts its own IDCANCEL after the caption has become "&Done", so OnCancel closes it
// with IDOK, which is 1. The script does nothing, hence no "do" lines.
TEST_F(ScriptedRun, AutoCloseEndsTheRunWithoutAnyone) {
  zd::ui::ScriptedBackend script;
  zd::ui::ScopedBackend scoped(script);
  CRunDialog dialog({"alpha", "beta"}, true);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(script.Transcript(), (std::vector<std::string>{"open 7100 \"Run Status\"", "close 7100 \"Run Status\" -> 1"}));
}

// Each No lets the run go on and the rule has no "once", so it could keep clicking through 50
// items. The limit of 5 actions ends that with Unanswered.
TEST_F(ScriptedRun, ARunawayScriptIsStopped) {
  zd::ui::ScriptedBackend script("when dialog 7100 pumps: click 2\nwhen message \"*\": answer IDNO");
  script.SetActionLimit(5);
  zd::ui::ScopedBackend scoped(script);
  std::vector<std::string> names(50, "x");
  CRunDialog dialog(names);
  EXPECT_THROW(dialog.DoModal(), zd::ui::Unanswered);
}

}  // namespace
