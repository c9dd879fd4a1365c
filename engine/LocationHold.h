// CLocationHold: a backup location held by one run. The run that writes a location's catalogue
// holds its list file open (reading only, sharing everything, so that readers and the list file's
// replacement are never held off) with an exclusive lock on one byte far beyond its data
// (LockFileEx). A second run that finds the byte locked is told the list file is in use by another
// run, before it writes anything; a run killed in the middle lets go with its process.
//
// Invariant: while Held(), no other run of this program holds the location, and the handle is
// the list file that the location's path names now: a save moves the hold to the new file before
// the new file takes the old one's name (ReplaceWith), and Take makes sure that the file it locked
// was not replaced in the meantime.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

class CLocationHold {
 public:
  static constexpr ULONGLONG kLockOffset = 1ULL << 40;

  CLocationHold() = default;
  ~CLocationHold() { Release(); }
  CLocationHold(const CLocationHold&) = delete;
  CLocationHold& operator=(const CLocationHold&) = delete;

  // Holds the list file (made empty when it is absent; *created then says so). False, with the
  // last error set, when another run holds it (ERROR_LOCK_VIOLATION), another writer has it open
  // (ERROR_SHARING_VIOLATION) or it cannot be opened.
  bool Take(const CString& listFile, bool* created = nullptr);
  bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return m_handle; }
  // Puts the finished file `replacement` in the place of the held list file in one step, the hold
  // going with it; false with the last error set (the held file is then unchanged).
  bool ReplaceWith(const CString& replacement);
  // Lets the location go; a list file that is still empty is removed, as the catalogue removes
  // one it left empty.
  void Release();
  void Swap(CLocationHold& other);

 private:
  static HANDLE OpenLocked(const CString& path, bool create, bool* created);

  HANDLE m_handle = INVALID_HANDLE_VALUE;
  CString m_strListFile;
};
