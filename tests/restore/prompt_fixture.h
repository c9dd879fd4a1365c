// The small prompts on the demo firm's real profile with the real cabinet product, driven by the
// scripted backend. Runs of the prompts are made the way their creators make them.
#pragma once

#include <string>
#include <vector>

#include <ui/scripted.h>

#include "firm_fixture.h"
#include "restore/OverwriteAnswer.h"

namespace restore_test {

// What a Clients Not Found or Cannot Access Drive prompt gave its creator.
struct LocationAnswer {
  INT_PTR result = 0;
  std::string path;
  bool fromCabinet = false;
  int category = 0;
};

// What an Overwrite Client Data or Check Client Drawer In prompt gave its creator.
struct OverwriteRun {
  INT_PTR result = 0;
  OverwriteAnswer answer = OverwriteAnswer::Cancel;
};

class PromptTest : public host::test::FirmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Switches the cabinet product on or off (and starts the products again).
  void SetCabinetInstalled(bool installed);
  // A folder of the backup disk E: (made when missing): its DOS path with a trailing backslash.
  std::string BackupFolder(const std::string& name);

  // The prompt on the template, set up as its creators do (m_nCategory may start elsewhere to show
  // that a prompt without category radios leaves it alone).
  LocationAnswer RunLocationPrompt(UINT templateId, const std::string& script, int startCategory = 0);
  OverwriteRun RunOverwritePrompt(UINT templateId, const char* clientId, const std::string& script);

  std::vector<std::string> Transcript() const { return m_transcript; }

 private:
  std::vector<std::string> m_transcript;
};

}  // namespace restore_test
