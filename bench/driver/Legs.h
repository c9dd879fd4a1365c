// The measured runs of one contender over the rounds, and what the table shows of them.
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace zdbench {

struct Leg {
  std::string name;
  std::vector<ChildRun> runs;
  long systemCalls = -1;  // of the whole command in one more run under strace; -1: not counted

  double MedianSeconds() const;
  long MedianPeakKiB() const;
};

// The figures of a whole comparison.
struct Comparison {
  int clients = 0;
  int rounds = 0;
  unsigned long long bytes = 0;  // in the client folders (data location and second data path)
  int files = 0;
  unsigned long long backupBytes = 0;  // in the backup location after the first backup
  int backupFiles = 0;
  double firmSeconds = 0;  // building the firm

  Leg backup{"backup to an empty location", {}};
  Leg cp{"cp -a to an empty folder", {}};
  Leg rsync{"rsync -a to an empty folder", {}};
  Leg backupOver{"backup over the existing backup", {}};
  Leg rsyncOver{"rsync -a onto the existing copy", {}};
  Leg restore{"restore through the status dialog", {}};
  Leg cpBack{"cp -a back", {}};

  // The backups at a second, smaller scale: their peak memory and time per client.
  int smallClients = 0;
  Leg smallBackup{"backup to an empty location", {}};
  Leg smallBackupOver{"backup over the existing backup", {}};
};

// The table of medians, the ratio of the module to each peer and the goals.
void PrintTable(const Comparison& figures, bool everyRound);

}  // namespace zdbench
