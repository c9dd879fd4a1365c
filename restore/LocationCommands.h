// CLocationCommands: what the host's command line does with a folder backup location through the
// module, beside the services: read the clients the location offers, restore chosen ones into the
// data location (both as the Restore dialog does, ClientRestoreStart.h), and rebuild the
// location's list file from its client folders (the catalogue's own rebuild). The host makes it
// by its run-time class name and calls only its virtual operations, so that it needs no link to
// the module.
#pragma once

#include <deque>

#include <afx/object.h>
#include <afx/string.h>

#include "host/clients/cltref.h"

class CLocationCommands : public CObject {
  DECLARE_DYNCREATE(CLocationCommands)

 public:
  CLocationCommands() = default;
  ~CLocationCommands() override = default;

  // The location's clients into m_clients, in client-ID order; nothing is written. FALSE when the
  // location has neither a list file nor client folders.
  virtual BOOL ReadClients(LPCTSTR location);
  // Restores the chosen clients from the location ReadClients read into the data location, in
  // MODE_RESTORE through the client status dialog; the dialog's result.
  virtual INT_PTR RestoreClients(const std::deque<CCltRef>& chosen);
  // Catalogues every client folder of the location in its list file and saves it; m_clients then
  // holds the catalogue. FALSE when no client folder was found (nothing is written) or the list
  // file could not be opened (m_strError says why).
  virtual BOOL RebuildList(LPCTSTR location);

  std::deque<CCltRef> m_clients;
  BOOL m_bHasListFile = FALSE;  // ReadClients found a list file (else it scanned the folders)
  CString m_strLocation;        // the location last read, ending with a backslash
  CString m_strError;
};
