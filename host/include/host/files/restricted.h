// Names that Windows reserves for devices: a file or folder may not be called by them.
#pragma once

#include <win32/types.h>

class CRestrictedDirs {
 public:
  // CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case. With bIgnoreExtension the
  // part before the first '.' is tested ("CON.TXT" is restricted, as on Windows); without it the
  // whole name is.
  static bool bIsRestricted(LPCSTR name, bool bIgnoreExtension);
};
