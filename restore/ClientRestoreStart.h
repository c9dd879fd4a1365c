// How a client restore from a folder backup location starts once the clients are chosen, in the
// order the Restore dialog's Restore button does it: the clients the location offers (its list
// file, or else a scan of its client folders, which writes nothing), then the client status dialog
// in restore mode on the chosen ones, from the location into the current data location. The
// Restore dialog and the host's command line start a restore here, so that both do the same.
#pragma once

#include <deque>

#include <afx/string.h>
#include <win32/types.h>

#include "host/clients/cltref.h"
#include "status/BRJob.h"

class CArchCltList;

// Makes the catalogue (built on the location with saving off) hold the location's clients: the
// list file when it exists and is not empty, else a scan of the client folders under the wait
// cursor. True when the location has a list file (which may yet list nothing or be unreadable:
// the catalogue is then empty) or the scan found clients; *scanned tells whether they came from
// the scan. An MFC exception during the scan is dropped and counts as nothing found; a catalogue
// without a folder offers nothing.
bool ReadBackupLocation(CArchCltList& catalogue, bool* scanned = nullptr);

// Runs the client status dialog on the chosen clients, from source (a backup location, or the
// folder holding a client extracted from the cabinet) into the data location (user path
// 0x82100), for MODE_RESTORE or MODE_RECEIVE_FROM; a receive-from run closes by itself. The
// dialog's result, or IDCANCEL without anything shown when the host has no user settings (and so
// no data location) or nothing is chosen.
INT_PTR RunClientRestore(const std::deque<CCltRef>& chosen, const CString& source, BRMode mode, bool bFromCabinet);
