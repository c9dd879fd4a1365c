/*
 * Reads or rebuilds a backup location through a catalogue local to the call, and keeps the results
 * in members. RestoreClients takes its source from m_strLocation, so a location must have been
 * read or rebuilt first.
 */
#include "restore/LocationCommands.h"

#include <afx/exception.h>

#include "engine/ArchCltList.h"
#include "restore/ClientRestoreStart.h"

IMPLEMENT_DYNCREATE(CLocationCommands, CObject)

BOOL CLocationCommands::ReadClients(LPCTSTR location) {
  CArchCltList catalogue(location, FALSE, FALSE, FALSE);  // a restore never writes the list file
  m_strLocation = catalogue.GetPath();
  m_bHasListFile = catalogue.HasListFile();
  const bool found = ReadBackupLocation(catalogue);
  m_clients = catalogue.GetClients();
  return found ? TRUE : FALSE;
}

INT_PTR CLocationCommands::RestoreClients(const std::deque<CCltRef>& chosen) {
  return RunClientRestore(chosen, m_strLocation, MODE_RESTORE, false);
}

BOOL CLocationCommands::RebuildList(LPCTSTR location) {
  m_strError.Empty();
  CArchCltList catalogue(location, FALSE, FALSE, TRUE);
  m_strLocation = catalogue.GetPath();
  bool found = false;
  try {
    found = catalogue.RebuildFromFolders();
  } catch (const CException& error) {
    // m_clients still holds the result of an earlier call here, while m_strLocation already names
    // the new location.
    m_strError = error.What().c_str();
    return FALSE;
  }
  m_clients = catalogue.GetClients();
  return found ? TRUE : FALSE;
}
