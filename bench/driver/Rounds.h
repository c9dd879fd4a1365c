// The comparison itself: a generated firm, the page cache warmed, then rounds in which the
// module's unattended backup (zdhost backup), its backup over the existing backup and its restore
// through the status dialog alternate with cp -a and rsync -a doing the same copies. Every
// contender is a whole command, measured the same way (ChildProcess.h); what a run leaves behind
// is removed and written back (sync) before the next one starts.
#pragma once

#include <string>

#include "Legs.h"

namespace zdbench {

struct RoundsOptions {
  int clients = 1000;
  int rounds = 5;
  int smallClients = 250;  // 0: no second scale
  std::string work;        // an empty folder for the firms and the copies
  bool verbose = false;
  bool countSystemCalls = true;  // one round more under strace
};

// Throws std::runtime_error when a contender fails (the message names its log file).
Comparison RunRounds(const RoundsOptions& options);

}  // namespace zdbench
