// Runs of the Backup dialog on a fresh copy of the demo firm with the real products, driven by the
// scripted backend: the Backup command through the host's service container, and the Send To
// modes the way the Send To service runs the dialog. What the person saw is kept at each of the
// dialog's waits; what the run left behind is read from the dialog, the records and the disk.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <afx/inspect.h>
#include <afx/messages.h>

#include "status/BRJob.h"
#include "worker_fixture.h"

namespace backup_test {

using worker_test::Exists;
using worker_test::Linux;
using worker_test::ReadFile;
using worker_test::Snapshot;
using worker_test::Tree;
using worker_test::WriteFile;

inline constexpr const char* kData = worker_test::kData;
inline constexpr const char* kDocuments = "C:\\ZANDREL\\DOCS\\";
inline constexpr const char* kCabinet = "C:\\STOWCASE\\LOC1\\";

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A dialog as the person saw it when the script answered it.
struct Screen {
  UINT templateId = 0;
  std::string title;
  int defaultId = 0;
  std::map<int, zd::ui::ControlInfo> controls;
  std::map<int, std::vector<std::string>> column0, column1;  // the list views' rows
  const zd::ui::ControlInfo& operator[](int id) const { return controls.at(id); }
};

// The scripted backend, keeping each dialog's screen at each of its waits.
class ScreenBackend : public worker_test::RecordingBackend {
 public:
  using worker_test::RecordingBackend::RecordingBackend;
  std::vector<zd::ui::Action> NextActions(HWND dialog) override;
  std::vector<Screen> screens;
};

struct DialogRun {
  ULONG answer = 0;             // the service's answer (the Backup command)
  INT_PTR result = 0;           // the dialog's (the Send To modes)
  std::vector<Screen> screens;  // of every dialog, in order
  std::vector<std::string> transcript;
  std::vector<std::string> messages;
  // The screens of one dialog, in order.
  std::vector<Screen> Of(UINT templateId) const;
  bool Opened(UINT templateId) const { return !Of(templateId).empty(); }
  // What the Send To service reads after IDOK.
  std::string description, dataFile, password, category;
  UINT helpId = 0;
  UINT categoryHelpId = 0;  // of the category combo
};

class BackupDialogTest : public worker_test::WorkerTest {
 protected:
  void SetUp() override;

  // The Backup command: RunBackupClientsDialog, as the host invokes it.
  DialogRun RunBackupCommand(const std::string& script);
  // The Backup dialog in MODE_SEND_TO_EMAIL or MODE_SEND_TO_FILE with the working folder.
  DialogRun RunSendTo(BRMode mode, const std::string& folder, const std::string& script);

  // The folders the user has remembered under a key ("userPaths1", "UserSendtoPaths").
  static void RememberFolders(const std::string& key, const std::vector<std::string>& folders);
  // The module's switch that offers the XML destination outside a virtual office.
  static void OfferXml(const std::string& forceOn, const std::string& forceOff = "");
  // A client the host lists that has no data in the data location.
  static void ListClient(const std::string& id, const std::string& name, TaxSys sys);
  // The client's history, one "<event> <what>" line per event.
  static std::vector<std::string> Events(const std::string& id);
};

}  // namespace backup_test
