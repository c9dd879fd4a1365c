/*
 * Converts names to client IDs in order; one bad name throws and yields no IDs at all, and a
 * repeated one is skipped.
 */
#include "app/ClientChoice.h"

#include <algorithm>

#include "app/ServiceSession.h"

namespace zdhost {

std::vector<CTaxCID> NamedClients(const std::vector<std::string>& names) {
  std::vector<CTaxCID> ids;
  for (const std::string& name : names) {
    const CTaxCID id(name.c_str());
    if (!id.bIsValCID()) throw SessionError("'" + name + "' is not a client ID");
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

}  // namespace zdhost
