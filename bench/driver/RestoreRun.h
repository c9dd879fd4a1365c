// A restore of every client a backup location holds, through the client status dialog in restore
// mode, as the Restore dialog starts it: the clients from the location's catalogue (which is only
// read), the location as the source, the data location as the destination, the event Restore.
// The scripted backend presses "&Done" when the run has ended.
#pragma once

#include <string>

namespace zdbench {

struct RestoreOutcome {
  int clients = 0;  // the clients catalogued in the location
  int done = 0;     // the rows that read "Done"
};

// The profile is loaded, the products started and the module taken in as zdhost does it.
RestoreOutcome RestoreAll(const std::string& profileFolder, const std::string& location);

}  // namespace zdbench
