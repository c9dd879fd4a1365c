// BRJob: the part of the client status dialog that its worker reads for the client being
// processed, and BRMode, what a run of the status dialog does.
#pragma once

#include <cstdint>

#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/vekdate.h"

enum BRMode : std::int32_t {
  MODE_BACKUP = 0,         // clients to a backup location (folder or cabinet)
  MODE_SEND_TO_EMAIL = 1,  // clients to an e-mail recipient
  MODE_SEND_TO_FILE = 2,   // clients to a data file
  MODE_RESTORE = 3,        // clients from a backup location or the cabinet
  MODE_RECEIVE_FROM = 4,   // clients from a send-to data file
  MODE_XML_EXPORT = 5,     // an encrypted XML export of each client
};

// Whether a mode copies from the data location outwards.
constexpr bool IsBackupMode(BRMode mode) {
  return mode == MODE_BACKUP || mode == MODE_SEND_TO_EMAIL || mode == MODE_SEND_TO_FILE || mode == MODE_XML_EXPORT;
}

struct BRJob {
  CTaxCID m_cid;                 // the current client (set per client)
  CString m_strSrcPath;          // the run's source base folder
  CString m_strDstPath;          // the run's destination (the XML folder in MODE_XML_EXPORT)
  CString m_strDepPath;          // the second data path, read when the dialog initialises
  VEKDataType::CVekDate m_fye;   // the current client's fiscal year end (set per client)
  bool m_bBackup = false;        // backup direction
  bool m_bCabinet = false;       // to or from the cabinet Stowcase
  BRMode m_mode = MODE_BACKUP;
};
