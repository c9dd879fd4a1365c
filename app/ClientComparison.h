// One client's copy in a backup location set against the client in the data location, file by
// file through content hashes (SHA-256). The data location's side is what a backup of the client
// copies now: the module's list of the client's files (GetListOfClientFiles) and its inventory
// files. The backup's side is every file of the client's folder in the location and of its
// inventory subfolders. A client archive is compared by its unpacked entries, since the data
// location keeps it encrypted and a backup unencrypted. An asset map (a depreciation file ending
// in "MAP") that only the backup holds is not missed: a restore leaves asset maps out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/clients/cid.h"

namespace zdhost {

class ServiceSession;

struct FileDifference {
  enum class Kind {
    Differs,  // both hold it, with other content
    Missing,  // the backup holds it, the data location does not
    Extra,    // the data location holds it, the backup does not
  };
  Kind kind = Kind::Differs;
  std::string dataPath;    // DOS path in the data location: where it is, or where a restore puts it
  std::string backupPath;  // DOS path in the backup location
  std::string detail;      // for an archive: which entries differ; for a file that cannot be read: why
};

struct ClientComparison {
  bool inDataLocation = false;  // the host can attach the client
  bool inBackup = false;        // the location has the client's folder
  std::size_t files = 0;        // files compared in both places
  std::vector<FileDifference> differences;
};

// Where a comparison unpacks client archives: a new folder of its own on a mapped drive, removed
// with everything in it when the comparison ends.
class ScratchFolder {
 public:
  // Throws SessionError when the temporary folder lies on no drive of the profile.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Dos() const { return m_dos; }  // ends with a backslash

 private:
  std::string m_linux;
  std::string m_dos;
};

// location: the backup location (DOS, ending with a backslash). The module must be loaded and
// the profile's data location current.
ClientComparison CompareClient(const ServiceSession& session, const CTaxCID& id, const std::string& location,
                               const ScratchFolder& scratch);

}  // namespace zdhost
