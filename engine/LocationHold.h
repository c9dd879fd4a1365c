// CLocationHold: a backup location held by the one run that writes it. The run keeps the
// location's lock file ".zdbr-location.lck" open (reading only, sharing everything) with an
// exclusive lock on its first byte (LockFileEx). A second run that finds the byte locked is told
// that the location's list file is in use by another run, before it writes anything; a run killed
// in the middle lets go with its process, and its lock file is taken over by the next run. The
// list file itself is never held open, so it can be replaced on any file server.
//
// Invariant: while Held(), no other run of this program on a file system with byte-range locks
// holds the location, and the handle is the lock file the location's path names now: Take makes
// sure that the file it locked was not removed and made anew in the meantime.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

class CLocationHold {
 public:
  static constexpr const char* kLockFileName = ".zdbr-location.lck";

  CLocationHold() = default;
  ~CLocationHold() { Release(); }
  CLocationHold(const CLocationHold&) = delete;
  CLocationHold& operator=(const CLocationHold&) = delete;

  // Holds the location folder (with a terminating backslash). False, with the last error set, when
  // another run holds it (ERROR_LOCK_VIOLATION) or the lock file cannot be made.
  bool Take(const CString& folder);
  bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }
  // Lets the location go and removes the lock file.
  void Release();

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  CString m_strLockFile;
};
