// The records that cross the service boundary: the unattended backup's input
// (RunBackupClientsNoDialog; its output is one 32-bit failure count), the file listing's input and
// output (GetListOfClientFiles: a CTaxCltKey, which may be a whole CTaxClt, and a
// std::deque<std::string> of paths) and the Send To record (RunSendToClientsDialog; Receive From
// takes the received folder's path alone).
#pragma once

#include <deque>
#include <string>

#include <afx/string.h>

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

// What the host gives RunSendToClientsDialog and what it gets back once the person pressed OK. The
// members keep their order: the fifth is a slot that neither side uses.
struct SendToSvcRec {
  const char* sendToFolder = nullptr;  // in: the working folder that the copies go into
  bool toFile = false;                 // in: true a data file, false an e-mail recipient
  CString description;                 // out: "Zandrel 2019 clients: A1 (Smith), ..."
  CString dataFile;                    // out: the data file's name (a full path when sent to a file)
  void* unused = nullptr;              // neither read nor written
  CString password;                    // out: the password the person gave; empty for none
  CString category;                    // out: the category's text ("Clients", "Documents", ...)
};
