/*
 * Fills a catalogue with the clients of a backup location and runs the status dialog that restores
 * the chosen ones. The two functions share no state: the caller picks references from the
 * catalogue in between and passes them on.
 */
#include "restore/ClientRestoreStart.h"

#include <afx/exception.h>
#include <afx/waitcursor.h>

#include "engine/ArchCltList.h"
#include "host/clients/events.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "status/CltBRStatus.h"

bool ReadBackupLocation(CArchCltList& catalogue, bool* scanned) {
  bool bScanned = false;
  if (scanned != nullptr) *scanned = false;
  // A catalogue without a folder would read wherever the process is: it offers nothing.
  if (catalogue.GetPath().IsEmpty()) return false;
  bool found = catalogue.HasListFile();
  if (!found) {
    try {
      const CWaitCursor wait;
      // bScanned is assigned once the scan has returned, so an exception leaves it false.
      found = bScanned = catalogue.RebuildFromFolders();
    } catch (const CException&) {
      found = false;  // a location whose folders cannot be read offers nothing
    }
  }
  if (scanned != nullptr) *scanned = bScanned;
  return found;
}

INT_PTR RunClientRestore(const std::deque<CCltRef>& chosen, const CString& source, BRMode mode, bool bFromCabinet) {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr || chosen.empty()) return IDCANCEL;
  const CString destination = settings->GetPath(host::kPathClientData);
  CCltBRStatus dialog(chosen, source, destination, nullptr, false, mode, true, CEventIDList::Restore, bFromCabinet,
                      false, false);
  // Has to be set before DoModal, which returns after the dialog has closed.
  if (mode == MODE_RECEIVE_FROM) dialog.m_bAutoClose = true;
  return dialog.DoModal();
}
