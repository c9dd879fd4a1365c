// The records of the services that other host components call without a dialog: the unattended
// backup's input (RunBackupClientsNoDialog; its output is one 32-bit failure count) and the file
// listing's input and output (GetListOfClientFiles: a CTaxCltKey, which may be a whole CTaxClt, and
// a std::deque<std::string> of paths).
#pragma once

#include <deque>
#include <string>

#include "host/clients/cid.h"
#include "host/clients/taxsys.h"

// One client to back up: its ID and its federal entity (which names its tax system).
struct BackupNoDlgClt {
  CTaxCID id;
  TaxEnt entity = teNone;
};

struct BackupNoDlgIn {
  std::deque<BackupNoDlgClt> clients;  // in the order to process
  std::string destination;             // the backup folder (a DOS path)
};
