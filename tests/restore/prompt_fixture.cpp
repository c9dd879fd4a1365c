/*
 * Runs one small prompt under a scripted backend and gives back what its creator would read
 * afterwards. A run installs its own backend for the length of the call, sets the prompt's
 * members, shows it, and copies the outcome and the transcript out before those locals are
 * destroyed.
 */
#include "prompt_fixture.h"

#include <boost/filesystem.hpp>

#include "host/profile/profile.h"
#include "products/start.h"
#include "restore/NoCltsFoundDlg.h"
#include "restore/OverwriteDlg.h"

namespace restore_test {

void PromptTest::SetUp() {
  FirmTest::SetUp();
  // The products start from the current profile, so the firm is set up first; TearDown undoes the
  // two in reverse.
  products::StartProducts(host::Profile::Current());
}

void PromptTest::TearDown() {
  products::StopProducts();
  FirmTest::TearDown();
}

void PromptTest::SetCabinetInstalled(bool installed) {
  host::Profile::Current().settings.cabinetPresent = installed;
  products::StartProducts(host::Profile::Current());
}

std::string PromptTest::BackupFolder(const std::string& name) {
  boost::filesystem::create_directories(DrivePath("E", name));
  return "E:\\" + name + "\\";
}

LocationAnswer PromptTest::RunLocationPrompt(UINT templateId, const std::string& script, int startCategory) {
  zd::ui::ScriptedBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  CNoCltsFoundDlg prompt(templateId);
  prompt.m_strPath = "";
  prompt.m_bFromCabinet = FALSE;
  prompt.m_nCategory = startCategory;
  LocationAnswer answer;
  answer.result = prompt.DoModal();
  answer.path = prompt.m_strPath.str();
  answer.fromCabinet = prompt.m_bFromCabinet != 0;
  answer.category = prompt.m_nCategory;
  m_transcript = backend.Transcript();
  return answer;
}

OverwriteRun PromptTest::RunOverwritePrompt(UINT templateId, const char* clientId, const std::string& script) {
  zd::ui::ScriptedBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  COverwriteDlg prompt(templateId);
  prompt.m_cid = CTaxCID(clientId);
  // The answer is a global: without this, one left by an earlier run could pass for this prompt's
  // own.
  g_overwriteAnswer = OverwriteAnswer::Cancel;
  OverwriteRun run;
  run.result = prompt.DoModal();
  run.answer = g_overwriteAnswer;
  m_transcript = backend.Transcript();
  return run;
}

}  // namespace restore_test
