// What the module and the cabinet exchange through the host service "SaveCltFilesToStowcase":
// the record of one client's files and the hook the service calls back while it stores them.
// The service answers 1 when the client's new version is stored (and the drawer checked in),
// 0 otherwise; its output pointer is not used.
#pragma once

#include <afx/array.h>
#include <afx/string.h>

#include "host/clients/cltkey.h"
#include "host/files/files.h"

inline constexpr char kSaveCltFilesToStowcase[] = "SaveCltFilesToStowcase";
// Input: a vek_core_library::Path, a folder the cabinet's "extractData" handed out (or the
// client folder inside it). Answers 1 when it was removed, 0 for any other folder.
inline constexpr char kCleanupGetCltFromSW[] = "CleanupGetCltFromSW";

class SvcInSaveCltToSW {
 public:
  // Progress of the service, in slot order.
  class CCltToSWHook {
   public:
    virtual ~CCltToSWHook() = default;
    // Once, before the first file: how many files the client has.
    virtual void OnStart(int nFiles) = 0;
    // Before each file is stored: its full path.
    virtual void OnFile(CString& strFileName) = 0;
  };
};

struct SaveCltFilesRec {
  CTaxCltKey* m_pClient = nullptr;  // attached to the client
  bool m_bKeepCheckedOut = false;   // false: the drawer is checked in once the version is stored
  bool m_bCreateDrawer = true;      // true: a client without a drawer gets one
  vek_core_library::Path m_destination;  // the cabinet data path of the data location
  CString m_strDescription;              // empty; kept with the version when given
  CStringArray* m_pFiles = nullptr;      // full paths of the client's files
  SvcInSaveCltToSW::CCltToSWHook* m_pHook = nullptr;  // may be null
};
