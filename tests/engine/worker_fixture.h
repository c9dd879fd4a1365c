// Runs of the client status dialog and its worker on a fresh copy of the demo firm, with the real
// products, driven by the scripted backend. A run is made the way the module's callers make it;
// what it left behind is read from the dialog, the backend's records, the debug log and the disk.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <afx/inspect.h>
#include <ui/scripted.h>

#include "firm_fixture.h"
#include "host/clients/cltref.h"
#include "restore/OverwriteAnswer.h"
#include "status/BRJob.h"
#include "status/StatusCode.h"

class CArchCltList;
class CCltBRStatus;

namespace worker_test {

// The demo firm's data location and backup disk.
inline constexpr const char* kData = "C:\\ZANDREL\\DATA\\";
inline constexpr const char* kSecond = "C:\\ZANDREL\\DEPDATA\\";
inline constexpr const char* kBackup = "E:\\BACKUP\\";

// What a person sees of the status dialog each time the run pumps messages between clients.
struct PumpView {
  std::string title;
  std::string header;    // 9142
  std::string clientOf;  // 9147
  std::string source;    // 9144
  std::string destination;  // 9145
  int progress = 0;
  int rows = 0;
  std::string clip;
  bool playing = false;
};

// The scripted backend, also recording what the status dialog shows while the run pumps.
class RecordingBackend : public zd::ui::ScriptedBackend {
 public:
  using zd::ui::ScriptedBackend::ScriptedBackend;
  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override;
  int MessageBox(const zd::ui::MessageBoxRequest& request) override;
  // Called before a message box is answered (a person doing something first: a new disk).
  std::function<void(const zd::ui::MessageBoxRequest&)> beforeAnswer;
  // Called each time the status dialog pumps between two clients (another program doing
  // something meanwhile).
  std::function<void()> betweenClients;
  std::vector<PumpView> views;
  std::vector<std::string> messages;  // texts of the message boxes, in order
};

struct RunOptions {
  bool backup = true;
  BRMode mode = MODE_BACKUP;
  bool cabinet = false;
  bool checkOut = false;
  bool encrypt = false;
  bool openRestored = true;
  bool autoClose = false;
  bool answerPreset = false;  // with the answer below
  OverwriteAnswer answer = OverwriteAnswer::Cancel;
  // What the person does before answering a message box (such as putting a new disk in).
  std::function<void(const zd::ui::MessageBoxRequest&)> beforeAnswer;
  // What another program does between two clients.
  std::function<void()> betweenClients;
};

struct RunResult {
  INT_PTR result = 0;
  std::vector<StatusCode> codes;    // per row, in processing order
  std::vector<std::string> transcript;
  std::vector<std::string> messages;
  std::vector<PumpView> views;
  OverwriteAnswer answerAfter = OverwriteAnswer::Cancel;
};

class WorkerTest : public host::test::FirmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The data location's clients as the host lists them (attached references).
  static std::deque<CCltRef> DataClients(const std::vector<std::string>& ids);
  // Backs the clients up into the folder through the status dialog, with a catalogue made as the
  // Backup dialog makes it; the script answers what the run asks.
  RunResult Backup(const std::vector<std::string>& ids, const std::string& folder, const std::string& script = "",
                   RunOptions options = {});
  // Restores the references from the backup folder into the data location.
  RunResult Restore(const std::deque<CCltRef>& clients, const std::string& folder, const std::string& script = "",
                    RunOptions options = {});
  // Any run of the status dialog. A rule closes a finished dialog unless it closes by itself.
  RunResult Run(const std::deque<CCltRef>& clients, const std::string& source, const std::string& destination,
                CArchCltList* archList, const std::string& script, RunOptions options);

  // The clients' references from a backup location's catalogue.
  static std::deque<CCltRef> Catalogued(const std::string& folder);
  // Removes clients from the data location: their folders in both data paths and their entries in
  // the host's client list.
  static void RemoveFromDataLocation(const std::vector<std::string>& ids);

  // Lines of the debug log on a channel since the test began, without time and channel.
  std::vector<std::string> LogLines(const std::string& channel) const;
  bool Logged(const std::string& channel, const std::string& text) const;

 private:
  std::ostringstream m_log;
};

// The Linux path of a DOS path of the current drive table (the folder need not exist).
std::string Linux(const std::string& dosPath);
std::string ReadFile(const std::string& dosPath);
void WriteFile(const std::string& dosPath, const std::string& bytes);
bool Exists(const std::string& dosPath);

// Every regular file below a Linux folder, by relative path, with its bytes.
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const std::string& linuxFolder);

// The entries of a client archive: names and bytes, read by unpacking a copy of it.
Tree ArchiveEntries(const std::string& dosPath);

// Clients' folders in both data paths as they are now: every file, and each client archive's
// entries (an archive is encrypted anew on every copy, so its bytes never compare).
struct ClientFiles {
  std::map<std::string, Tree> folders;   // by the folder's DOS path
  std::map<std::string, Tree> archives;  // by the archive's DOS path
};
ClientFiles CaptureClients(const std::vector<std::string>& ids);
// Every file of the captured folders is there again byte for byte, each archive encrypted with the
// entries it had; only what a restore leaves out by design (asset maps, files lying right inside
// Inventry) may be missing, and nothing was added.
void ExpectRestoredAsCaptured(const ClientFiles& before);

// Holds a client's lock from another process until the object goes.
class LockHolder {
 public:
  LockHolder(const std::string& profileFolder, const std::string& clientId);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  int m_pid = -1;
  int m_input = -1;  // the holder's standard input: closing it lets the holder go
};

}  // namespace worker_test
