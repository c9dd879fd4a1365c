// Bytes as the host's own state files for one client of the demo firm: the client list, the
// depreciation client list, the client's session and standing locks, its depreciation lock, its
// history and its kept note settings. Whatever they hold, the host answers from them and keeps
// its rules: one entry a client in ascending order, a list saved and read again is the same list,
// a history's events read back as they are written, and a lock this process takes is its own and
// is released again.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "environment.h"
#include "host/app/app.h"
#include "host/clients/cltkey.h"
#include "host/clients/cltnotes.h"
#include "host/clients/locks.h"
#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char kClient[] = "SMITHJ";
// The files of one input, in the order of its parts, relative to the location's state folder.
constexpr const char* kFiles[] = {"clients.lst",     "depclients.lst",     "locks/SMITHJ.lck", "locks/SMITHJ.std",
                                  "history/SMITHJ.txt", "notes/SMITHJ.txt", "deplocks/SMITHJ.lck"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

void CheckClientList() {
  CCltList& list = *CTax::inst().CltList();
  const std::vector<CCltRef> clients = list.GetAll();
  for (std::size_t i = 0; i < clients.size(); ++i) {
    Require(clients[i].GetCltID().bIsValCID(), "every listed client has a valid ID");
    Require(i == 0 || clients[i - 1].GetCltID().CompareID(clients[i].GetCltID()) < 0,
            "the client list holds one entry a client, in ascending order");
  }
  if (clients.empty()) return;
  // Saving the list (as every change does) and reading it again keeps every entry as it was.
  Require(list.SetClt(clients.front()) != FALSE, "the client list can be saved");
  host::Profile::Load(host::Profile::Current().Folder());
  const std::vector<CCltRef> again = list.GetAll();
  Require(again.size() == clients.size() && std::equal(again.begin(), again.end(), clients.begin()),
          "a client list saved and read again is the same list");
}

void CheckLocks(const std::string& state) {
  host::LockStore store(state + "/locks");
  host::LockInfo info;
  (void)store.Query(kClient, &info);
  std::string owner;
  (void)store.Owner(kClient, &owner);
  ITaxApp& app = *wtxGetApp();
  CString holder;
  CString reason;
  (void)app.QueryClientLock(kClient, &holder, &reason);
  if (app.LockClient(kClient)) {
    const std::string lock = ReadFile(state + "/locks/SMITHJ.lck");
    Require(lock.find("pid=" + std::to_string(::getpid()) + "\n") != std::string::npos,
            "a session lock this process takes names this process");
    Require(app.UnlockClient(kClient) != FALSE, "a session lock this process took is released again");
  }
  IDepApp& depreciation = *wdpGetApp();
  (void)depreciation.QueryClientLock(kClient, &holder, &reason);
  (void)depreciation.GetLockOwner(kClient, &holder);
}

void CheckHistory() {
  for (const CEventData& event : host::ClientHistory::Read(CTaxCID(kClient))) {
    CEventData again;
    Require(CEventData::FromLine(event.ToLine(), &again) && again == event, "an event reads back as it is written");
  }
}

void CheckNotes() {
  CTaxClt client;
  if (!client.bAttach(CTaxCID(kClient), false)) return;
  CltNoteInterfaceWrapper notes;
  if (!notes.initialize(&client)) return;
  notes.restoreHostAppSettings();
  (void)notes.getHostAppSettings();
}

void CheckDepreciationList() {
  for (const CDepCltList::Entry& entry : CDep::DCltList().GetAll())
    Require(entry.id.bIsValCID(), "every depreciation client has a valid ID");
  (void)CDep::DCltList().IsClt(CDepCID(kClient));
}

}  // namespace

void StateFiles(const std::uint8_t* data, std::size_t size) {
  const std::string& firm = UseDemoFirm();
  const std::string state = host::StatePaths::Current().Folder();
  const std::vector<std::string> parts =
      SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), kFileCount);
  std::error_code error;
  for (const char* folder : {"locks", "deplocks", "history", "notes"}) {
    fs::remove_all(fs::path(state) / folder, error);
    fs::create_directories(fs::path(state) / folder);
  }
  for (std::size_t i = 0; i < kFileCount; ++i) {
    const fs::path file = fs::path(state) / kFiles[i];
    if (parts[i].empty())
      fs::remove(file, error);
    else
      WriteFile(file.string(), parts[i]);
  }
  host::Profile::Load(firm);  // the host reads its state again

  CheckClientList();
  CheckLocks(state);
  CheckHistory();
  CheckNotes();
  CheckDepreciationList();
}

}  // namespace zd::fuzz
