/*
 * Opens a backup location and picks clients from it. The constructor checks the folder, then has
 * the module read its clients, and throws at the first check that fails, so a new object starts
 * with at least one client for Choose to work on. DataLocation stands apart and reads the
 * profile's client data path.
 */
#include "app/BackupLocation.h"

#include <algorithm>

#include "app/ClientChoice.h"
#include "app/ServiceSession.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace zdhost {

namespace {

constexpr const char* kNotInLocation = "not in the backup location";

}  // namespace

// m_shown is made from m_dos, so m_dos must stay declared first in the class.
BackupLocation::BackupLocation(const std::string& given) : m_dos(DosLocation(given)), m_shown(ShownPath(m_dos)) {
  if (ReachLocation(m_dos) != LocationFolder::Folder) throw SessionError("there is no backup location " + m_shown);
  if (!m_module.ReadClients(m_dos))
    throw SessionError(m_shown + " holds no backup: neither a catalogue (CltBKLst.TV9) nor client folders");
  if (m_module.Clients().empty())
    throw SessionError("the catalogue of " + m_shown +
                       " lists no clients or cannot be read ('zdhost catalogue LOCATION --rebuild' makes it anew)");
}

LocationChoice BackupLocation::Choose(const std::vector<std::string>& names) const {
  const std::deque<CCltRef>& held = m_module.Clients();
  LocationChoice choice;
  if (names.empty()) {
    choice.chosen = held;
    for (const CCltRef& ref : held) choice.asked.push_back({ref.GetCltID().GetData(), ref.GetName().str()});
    return choice;
  }
  for (const CTaxCID& id : NamedClients(names)) {
    const auto found = std::find_if(held.begin(), held.end(), [&](const CCltRef& ref) { return ref.GetCltID() == id; });
    // A client not held does not stop the others: asking for A and B where only A is held gives
    // two in asked, A in chosen and B in leftOut.
    if (found == held.end()) {
      choice.asked.push_back({id.GetData(), ""});
      choice.leftOut[id.GetData()] = kNotInLocation;
      continue;
    }
    choice.chosen.push_back(*found);
    choice.asked.push_back({id.GetData(), found->GetName().str()});
  }
  return choice;
}

std::string DataLocation() {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) throw SessionError("the profile has no user settings, so it names no data location");
  return settings->GetPath(host::kPathClientData).str();
}

}  // namespace zdhost
