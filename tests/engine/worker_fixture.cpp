/*
 * Runs real backups and restores through the status dialog with a scripted user, and gathers what
 * a test can check afterwards. Backup and Restore both end in Run, which installs a recording
 * backend, shows the dialog modally and turns the texts of its list back into codes. The overwrite
 * answer is a global that outlives a run, so SetUp resets it. Other helpers read files, trees and
 * archives by DOS path, hold a client's lock from a second process, and compare clients captured
 * earlier with the same clients after a restore.
 */
#include "worker_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <afx/exception.h>
#include <win32/paths.h>

#include "engine/ArchCltList.h"
#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/files/cltzip.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "products/start.h"
#include "resources/resource.h"
#include "status/CltBRStatus.h"

namespace worker_test {

namespace fs = std::filesystem;

namespace {

std::string TextOf(HWND dialog, int id) { return zd::ui::Inspect(zd::ui::FindControl(dialog, id)).text; }

// Codes are recovered from the text shown, trying 1 to 14 in order; an empty text matches none and
// throws like an unknown one.
StatusCode CodeOfText(const CString& text) {
  for (int code = 1; code <= 14; ++code)
    if (StatusText(static_cast<StatusCode>(code)) == text && !text.IsEmpty()) return static_cast<StatusCode>(code);
  throw std::runtime_error("not a completion text: " + text.str());
}

}  // namespace

// Each pump of the status dialog stores one view and then calls betweenClients, so the hook runs
// at every pump and comes after the view is taken. Other dialogs go straight to the script.
std::vector<zd::ui::Action> RecordingBackend::WhilePumping(HWND dialog) {
  const zd::ui::DialogInfo info = zd::ui::InspectDialog(dialog);
  if (info.templateId == IDD_BACKUP_STATUS) {
    PumpView view;
    view.title = info.title;
    view.header = TextOf(dialog, IDC_CLIENT_HEADER);
    view.clientOf = TextOf(dialog, IDC_CLIENT_OF);
    view.source = TextOf(dialog, IDC_SOURCE_FILE);
    view.destination = TextOf(dialog, IDC_DESTINATION_FILE);
    view.progress = zd::ui::Inspect(zd::ui::FindControl(dialog, IDC_PROGRESS)).position;
    view.rows = zd::ui::Inspect(zd::ui::FindControl(dialog, IDC_STATUS_LIST)).rowCount;
    const zd::ui::ControlInfo animation = zd::ui::Inspect(zd::ui::FindControl(dialog, IDC_ANIMATION));
    view.clip = animation.clip;
    view.playing = animation.playing;
    views.push_back(view);
    if (betweenClients) betweenClients();
  }
  return ScriptedBackend::WhilePumping(dialog);
}

int RecordingBackend::MessageBox(const zd::ui::MessageBoxRequest& request) {
  // Recorded before the hook and the script, so a message is kept even when no rule answers it.
  messages.push_back(request.text);
  if (beforeAnswer) beforeAnswer(request);
  return ScriptedBackend::MessageBox(request);
}

void WorkerTest::SetUp() {
  FirmTest::SetUp();
  products::StartProducts(host::Profile::Current());
  host::DebugLog::Attach(&m_log);
  g_overwriteAnswer = OverwriteAnswer::Cancel;
  fs::create_directories(Linux(kBackup));
}

// Undoes SetUp in reverse; the log stream is a member and must be detached before the test object
// goes.
void WorkerTest::TearDown() {
  host::DebugLog::Detach(&m_log);
  products::StopProducts();
  FirmTest::TearDown();
}

std::deque<CCltRef> WorkerTest::DataClients(const std::vector<std::string>& ids) {
  std::deque<CCltRef> clients;
  for (const std::string& id : ids) {
    CTaxCltKey key;
    if (!key.bAttach(CTaxCID(id.c_str()), false)) throw std::runtime_error("no client " + id + " in the data location");
    clients.push_back(key);
  }
  return clients;
}

RunResult WorkerTest::Backup(const std::vector<std::string>& ids, const std::string& folder, const std::string& script,
                             RunOptions options) {
  // Stays open until Run has returned, since the dialog is given a pointer to it.
  CArchCltList catalogue(folder.c_str(), FALSE, FALSE, TRUE);
  return Run(DataClients(ids), kData, folder, &catalogue, script, options);
}

RunResult WorkerTest::Restore(const std::deque<CCltRef>& clients, const std::string& folder, const std::string& script,
                              RunOptions options) {
  options.backup = false;
  // Only MODE_BACKUP is replaced; any other mode in the options reaches the dialog as given.
  if (options.mode == MODE_BACKUP) options.mode = MODE_RESTORE;
  return Run(clients, folder, kData, nullptr, script, options);
}

RunResult WorkerTest::Run(const std::deque<CCltRef>& clients, const std::string& source, const std::string& destination,
                          CArchCltList* archList, const std::string& script, RunOptions options) {
  RecordingBackend backend(script);
  backend.beforeAnswer = options.beforeAnswer;
  backend.betweenClients = options.betweenClients;
  // Without auto-close the dialog waits for the user. The rule checks the caption so that button 2
  // is not clicked before it reads Done.
  if (!options.autoClose) backend.Add("when dialog 5444 waits and button 2 reads \"&Done\": click 2");
  // Declared after the backend and before the dialog, so it is removed after the dialog is
  // destroyed and while the backend still exists.
  zd::ui::ScopedBackend scoped(backend);
  const CEventID event = options.backup ? CEventIDList::Backup : CEventIDList::Restore;
  CCltBRStatus dialog(clients, source.c_str(), destination.c_str(), archList, options.backup, options.mode,
                      options.openRestored, event, options.cabinet, options.checkOut, options.encrypt);
  dialog.m_bAutoClose = options.autoClose;
  if (options.answerPreset) {
    g_overwriteAnswer = options.answer;
    dialog.m_bAnswerPreset = true;
  }
  RunResult run;
  run.result = dialog.DoModal();
  for (int row = 0; row < static_cast<int>(dialog.m_clients.size()); ++row) {
    try {
      // A run that ends early has fewer rows than clients: with two clients and a failure at the
      // first, row 0 gives a code and row 1 throws, which ends the loop.
      run.codes.push_back(CodeOfText(dialog.GetStatusList().GetStatusText(row)));
    } catch (const CInvalidArgException&) {
      break;  // no more rows
    }
  }
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  run.views = backend.views;
  run.answerAfter = g_overwriteAnswer;
  return run;
}

std::deque<CCltRef> WorkerTest::Catalogued(const std::string& folder) {
  CArchCltList catalogue(folder.c_str(), FALSE, FALSE, FALSE);
  return catalogue.GetClients();
}

void WorkerTest::RemoveFromDataLocation(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    for (const char* root : {kData, kSecond}) {
      std::error_code error;
      const fs::path folder = Linux(root + id);
      // Write permission is added first, as remove_all cannot empty a read-only directory. Errors
      // are ignored because a client may lack one of the folders.
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
      fs::remove_all(folder, error);
    }
    CTax::inst().CltList()->RemoveClt(CTaxCID(id.c_str()));
  }
}

std::vector<std::string> WorkerTest::LogLines(const std::string& channel) const {
  std::vector<std::string> lines;
  std::istringstream in(m_log.str());
  // For channel ::zdbrImport a line containing [::zdbrImport] Overwriting client: KLEIN yields
  // Overwriting client: KLEIN; what precedes the marker is dropped.
  const std::string marker = "[" + channel + "] ";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(marker);
    if (at != std::string::npos) lines.push_back(line.substr(at + marker.size()));
  }
  return lines;
}

bool WorkerTest::Logged(const std::string& channel, const std::string& text) const {
  for (const std::string& line : LogLines(channel))
    if (line == text) return true;
  return false;
}

std::string Linux(const std::string& dosPath) {
  std::string dos = dosPath;
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  if (const std::optional<std::string> path = zd::win32::DosToLinuxPath(dos)) return *path;
  const std::size_t cut = dos.rfind('\\');
  if (cut == std::string::npos || cut < 2) throw std::runtime_error("not a mapped path: " + dosPath);
  return Linux(dos.substr(0, cut + 1)) + "/" + dos.substr(cut + 1);
}

std::string ReadFile(const std::string& dosPath) {
  std::ifstream in(Linux(dosPath), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& dosPath, const std::string& bytes) {
  const fs::path path(Linux(dosPath));
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& dosPath) {
  std::error_code error;
  // The link itself is looked at, so one with a missing target still counts as existing.
  return fs::exists(fs::symlink_status(Linux(dosPath), error));
}

Tree Snapshot(const std::string& linuxFolder) {
  Tree tree;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(linuxFolder, error)) {
    // Links must be tested first, because is_regular_file follows them; a link is stored by its
    // target's path.
    if (entry.is_symlink()) {
      tree[fs::relative(entry.path(), linuxFolder).string()] = "-> " + fs::read_symlink(entry.path()).string();
      continue;
    }
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    tree[fs::relative(entry.path(), linuxFolder).string()] = bytes.str();
  }
  return tree;
}

// Unpacks a copy in a work folder named after the process ID, so the original stays untouched and
// parallel test processes do not collide.
Tree ArchiveEntries(const std::string& dosPath) {
  const std::string name = fs::path(Linux(dosPath)).filename().string();
  const fs::path work = fs::path(::testing::TempDir()) / ("zdworker-zip-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(Linux(dosPath), work / name);
  const std::optional<std::string> dosWork = zd::win32::LinuxToDosPath(work.string());
  if (!dosWork) throw std::runtime_error("no drive for " + work.string());
  // 0SMITHJ.ZIP has its dot at 7, so six characters from position 1 give SMITHJ.
  const CTaxCID id(name.substr(1, name.find('.') - 1).c_str());
  if (!CTaxCIDZip((*dosWork + "\\").c_str(), id, 0).Decompress()) throw std::runtime_error("cannot unpack " + dosPath);
  // The archive itself is no entry and must be gone before the snapshot.
  fs::remove(work / name);
  Tree entries = Snapshot(work.string());
  fs::remove_all(work);
  return entries;
}

// Starts the holder program and returns only once it has reported the lock, so the test can rely
// on it from the next line.
LockHolder::LockHolder(const std::string& profileFolder, const std::string& clientId) {
  int input[2];
  int output[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("no pipe for the lock holder");
  m_pid = ::fork();
  if (m_pid == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::close(input[1]);
    ::close(output[0]);
    ::execl(WORKER_LOCK_HOLDER, WORKER_LOCK_HOLDER, profileFolder.c_str(), clientId.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  m_input = input[1];
  char answer[16] = {};
  // Blocks until the child writes or ends. The parent has closed its own write end, otherwise a
  // child that died silently would never bring this read to 0.
  const ssize_t got = ::read(output[0], answer, sizeof answer - 1);
  ::close(output[0]);
  if (got <= 0 || std::string(answer).rfind("locked", 0) != 0) throw std::runtime_error("the lock holder did not lock");
}

LockHolder::~LockHolder() {
  // End of input is the signal to finish, so the close must come before the wait, or both
  // processes would wait for each other.
  if (m_input >= 0) ::close(m_input);
  if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
}

}  // namespace worker_test

namespace worker_test {

namespace {

bool IsArchive(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".ZIP"; }

// True for a .MAP file and for a file lying directly in Inventry: Inventry/A.TXT is left out,
// Inventry/B/A.TXT is not. The second test keeps a folder Inventry inside Inventry from counting
// as the top one.
bool LeftOutByRestore(const std::string& relative) {
  const fs::path path(relative);
  if (path.extension().string() == ".MAP") return true;
  const fs::path parent = path.parent_path();
  return parent.filename() == "Inventry" && parent.parent_path().filename() != "Inventry";
}

}  // namespace

// Call it before the run: archives are also kept unpacked, as a restored archive may hold the same
// entries in different bytes.
ClientFiles CaptureClients(const std::vector<std::string>& ids) {
  ClientFiles captured;
  for (const std::string& id : ids)
    for (const char* root : {kData, kSecond}) {
      const std::string folder = root + id;
      if (!Exists(folder)) continue;
      captured.folders[folder] = Snapshot(Linux(folder));
      for (const auto& [relative, bytes] : captured.folders[folder])
        if (IsArchive(relative)) captured.archives[folder + "\\" + relative] = ArchiveEntries(folder + "\\" + relative);
    }
  return captured;
}

void ExpectRestoredAsCaptured(const ClientFiles& before) {
  for (const auto& [folder, files] : before.folders) {
    const Tree after = Snapshot(Linux(folder));
    std::size_t missing = 0;
    for (const auto& [relative, bytes] : files) {
      const auto restored = after.find(relative);
      if (restored == after.end()) {
        ++missing;
        EXPECT_TRUE(LeftOutByRestore(relative)) << folder << "\\" << relative << " was not restored";
        continue;
      }
      const std::string path = folder + "\\" + relative;
      if (IsArchive(relative)) {
        EXPECT_FALSE(CTaxCltZip::IsUnencryptedZipFile(path.c_str())) << path;
        EXPECT_EQ(ArchiveEntries(path), before.archives.at(path)) << path;
      } else {
        EXPECT_EQ(restored->second, bytes) << path;
      }
    }
    // Catches extra files: with 10 captured and 1 left out, exactly 9 may be there.
    EXPECT_EQ(after.size() + missing, files.size()) << folder;
  }
}

}  // namespace worker_test
