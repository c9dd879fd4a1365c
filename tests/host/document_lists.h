// The documents of a firm or of a backup location, listed by the host the way the module's
// dialogs ask for them (docs/host.md, "Documents and settings").
#pragma once

#include <deque>

#include "host/documents/doclist.h"
#include "host/documents/taxsysio.h"
#include "host/profile/tax.h"

namespace host::test {

// A base folder of the current profile (CTaxSysIO::GetBaseDir as the module asks for it).
inline CString DocumentBase(int type) { return CTaxSysIO::GetBaseDir(type, 99999, "SU"); }

// The firm's documents of the kinds, as the Backup dialog lists them.
inline std::deque<CDocRef> FirmDocuments(DWORD mask, bool withEmpty = false, bool subfolders = false) {
  std::deque<CDocRef> documents;
  CDocList().Rebuild(documents, false, "", DocumentBase(2), DocumentBase(3),
                     CTax::inst().UsrMisc()->GetOfficeBasedir(), DocumentBase(6), nullptr, withEmpty, subfolders,
                     mask);
  return documents;
}

// The documents of a folder laid out as a backup writes it, as the Restore dialog lists them from a
// backup location, or (oneFolder) from a cabinet extraction.
inline std::deque<CDocRef> LocationDocuments(const vek_core_library::Path& location, DWORD mask, bool oneFolder) {
  std::deque<CDocRef> documents;
  CDocList list;
  list.m_bOneFolder = oneFolder;
  if (oneFolder)
    list.Rebuild(documents, false, location, location, location, location, location, nullptr, false, false, mask);
  else
    list.Rebuild(documents, false, "", location, location + "OFFICES", location + "OFFICES", location + "$SYSDATA",
                 nullptr, false, false, mask);
  return documents;
}

}  // namespace host::test
