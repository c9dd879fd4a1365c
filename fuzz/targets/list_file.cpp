// Bytes as the list file of a backup location, loaded by a catalogue. Whatever the bytes, the
// load ends, and a catalogue it yields keeps its rules: at most 30000 entries, every one a valid
// client ID, in strictly ascending order, each found where it stands.
#include "engine/ArchCltList.h"
#include "environment.h"
#include "targets.h"

namespace zd::fuzz {

void ListFile(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = BackupLocation();
  WriteFile(folder + "/CltBKLst.TV9", std::string_view(reinterpret_cast<const char*>(data), size));
  CArchCltList list("B:\\", FALSE, FALSE, FALSE);
  if (!list.LoadList()) {
    Require(list.GetClients().empty(), "a list file that does not load leaves the catalogue empty");
    return;
  }
  const std::deque<CCltRef>& clients = list.GetClients();
  Require(clients.size() <= static_cast<std::size_t>(CArchCltList::MAX_ARCH_CLIENTS), "at most 30000 clients");
  for (std::size_t i = 0; i < clients.size(); ++i) {
    Require(clients[i].GetCltID().bIsValCID(), "every client ID is valid");
    Require(i == 0 || clients[i - 1].GetCltID().CompareID(clients[i].GetCltID()) < 0, "the IDs ascend strictly");
    int index = -1;
    Require(list.FindClt(clients[i].GetCltID(), &index) && index == static_cast<int>(i), "each client is found in place");
  }
}

}  // namespace zd::fuzz
