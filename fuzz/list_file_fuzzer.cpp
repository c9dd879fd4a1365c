// Bytes as the list file of a backup location, loaded by a catalogue. Whatever the bytes, the
// load ends, and a catalogue it yields keeps its rules: at most 30000 entries, every one a valid
// client ID, in strictly ascending order.
#include <cstddef>
#include <cstdint>

#include "engine/ArchCltList.h"
#include "fuzz_location.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = zd::fuzz::BackupLocation();
  zd::fuzz::WriteFile(folder + "/CltBKLst.TV9", data, size);
  CArchCltList list("B:\\", FALSE, FALSE, FALSE);
  if (!list.LoadList()) {
    if (!list.GetClients().empty()) __builtin_trap();
    return 0;
  }
  const std::deque<CCltRef>& clients = list.GetClients();
  if (clients.size() > static_cast<std::size_t>(CArchCltList::MAX_ARCH_CLIENTS)) __builtin_trap();
  for (std::size_t i = 0; i < clients.size(); ++i) {
    if (!clients[i].GetCltID().bIsValCID()) __builtin_trap();
    if (i > 0 && clients[i - 1].GetCltID().CompareID(clients[i].GetCltID()) >= 0) __builtin_trap();
    int index = -1;
    if (!list.FindClt(clients[i].GetCltID(), &index) || index != static_cast<int>(i)) __builtin_trap();
  }
  return 0;
}
