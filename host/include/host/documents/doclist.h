// CDocList: finds the documents of a kind mask in a documents folder and its companions (the
// firm's own folders, a backup location, a cabinet extraction). docs/host.md ("Documents and
// settings") gives the layout and what each kind's documents are.
#pragma once

#include <deque>

#include "host/documents/docref.h"
#include "host/files/files.h"

class CProgressCtrl;

class CDocList {
 public:
  // The documents come from one folder laid out as a backup writes it (a cabinet extraction, a
  // received folder): the system settings and the office files are then read from its
  // "$SYSDATA" and "OFFICES" folders, whatever other folders are given.
  bool m_bOneFolder = false;

  // Lists the documents of the kinds in the mask, kind by kind in mask order, each kind's
  // documents in name order:
  //   xmlFolder         the client XML exports ("" : the documents folder)
  //   documentsFolder   LETTERS, PRODUCTS, MINING and UPDATES are found in it
  //   officeFolder, officeBaseFolder   the files of "Office listing" (both, each file once)
  //   sysDataFolder     the system settings
  //   progress          when given, steps once per kind
  //   bAppend           false: the list is emptied first
  //   bWithEmpty        also list "Office listing" and "Updates" when their folders hold no file
  //   bSubfolders       also take the files of subfolders (otherwise a kind's folder only)
  // Names found on disk that are not plain names, and symbolic links, are left out. Returns the
  // number of documents added.
  int Rebuild(std::deque<CDocRef>& documents, bool bAppend, const vek_core_library::Path& xmlFolder,
              const vek_core_library::Path& documentsFolder, const vek_core_library::Path& officeFolder,
              const vek_core_library::Path& officeBaseFolder, const vek_core_library::Path& sysDataFolder,
              CProgressCtrl* progress, bool bWithEmpty, bool bSubfolders, DWORD kindMask) const;
};
