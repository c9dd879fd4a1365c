// The host's own state in the profile's state folder (docs/host.md, "Host state"): per data
// location, the client list, locks, client histories, client note settings and restored exports.
#pragma once

#include <string>
#include <vector>

#include <win32/types.h>

#include "host/clients/cid.h"
#include "host/clients/events.h"

namespace host {

// Folders and files of one data location's state (Linux paths).
class StatePaths {
 public:
  // The current profile's current data location.
  static StatePaths Current();
  StatePaths(std::string stateFolder, DWORD locationId);

  std::string Folder() const { return m_folder; }
  std::string ClientList() const { return m_folder + "/clients.lst"; }
  std::string DepClientList() const { return m_folder + "/depclients.lst"; }
  std::string Locks() const { return m_folder + "/locks"; }
  std::string DepLocks() const { return m_folder + "/deplocks"; }
  std::string History(const CTaxCID& id) const { return m_folder + "/history/" + id.GetString().str() + ".txt"; }
  std::string NoteSettings(const CTaxCID& id) const { return m_folder + "/notes/" + id.GetString().str() + ".txt"; }
  std::string ExportRecord(const CTaxCID& id) const { return m_folder + "/exports/" + id.GetString().str() + ".ini"; }

 private:
  std::string m_folder;
};

// A client's history: one line per event, appended (docs/host.md, "Events").
class ClientHistory {
 public:
  static bool Append(const CTaxCID& id, const CEventData& event);
  static std::vector<CEventData> Read(const CTaxCID& id);
};

// Whole files of the state folder: written through a temporary file renamed into place.
bool WriteStateFile(const std::string& path, const std::string& data);
bool ReadStateFile(const std::string& path, std::string* data);

}  // namespace host
