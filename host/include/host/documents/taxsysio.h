// CTaxSysIO: the base folders of the firm's documents and settings, from the current profile.
#pragma once

#include <afx/string.h>

class CTaxSysIO {
 public:
  // Base folder types.
  static constexpr int kDocumentsDir = 2;  // the documents and settings folder (path id 0x12100)
  static constexpr int kOfficeDir = 3;     // the folder of the office the host works in
  static constexpr int kSysDataDir = 6;    // the "$SYSDATA" folder inside the documents folder

  // The base folder of a type, ending with a backslash; "" for another type or when the profile
  // names none. The firm keeps one set of base folders: the tax system and state (99999, "SU")
  // do not change them.
  static CString GetBaseDir(int type, int sys, LPCTSTR state);
};
