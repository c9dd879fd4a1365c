// The firm the comparison works on: a profile made by the host's firm builder with generated
// clients (realistic return files, a third with depreciation data, an encrypted archive each),
// and the Linux folders that hold the clients' files, which the peers copy.
#pragma once

#include <string>
#include <vector>

namespace zdbench {

struct FirmFolders {
  std::string profile;  // the profile folder
  std::string data;     // the data location's client folders
  std::string second;   // the second data path: depreciation data and inventories
};

// Builds a firm of n generated clients in the profile folder (which must not hold a profile).
FirmFolders BuildFirm(const std::string& profileFolder, int clients);
// The folders of a firm the builder made.
FirmFolders FoldersOf(const std::string& profileFolder);

// Takes every client of the host's client list out of the data location: its folders in the data
// location and the second data path and, unless keepList, its entry in the list (a restore then
// finds none of them there). Returns the number of clients taken out.
int EmptyDataLocation(const std::string& profileFolder, bool keepList);

// Bytes and files under a folder (symbolic links not followed).
struct TreeSize {
  unsigned long long bytes = 0;
  int files = 0;
};
TreeSize SizeOf(const std::string& folder);

// Reads every file under the folders once, so that the first timed run does not pay for the disk.
void WarmPageCache(const std::vector<std::string>& folders);

}  // namespace zdbench
