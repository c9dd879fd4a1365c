#include "engine/LocationHold.h"

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>

#include "host/files/files.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kAttempts = 5;

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

bool CLocationHold::Take(const CString& folder) {
  Release();
  CString location = folder;
  TermPath(location, 1);
  const CString lockFile = location + kLockFileName;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const HANDLE handle =
        CreateFileA(lockFile, GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED at;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = GetLastError();
      CloseHandle(handle);
      SetLastError(error);
      return false;
    }
    // The file locked must still be the one the name stands for: the run that held the location
    // before may have removed it between the open and the lock.
    const HANDLE now = CreateFileA(lockFile, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool current = now != INVALID_HANDLE_VALUE && SameFile(handle, now);
    if (now != INVALID_HANDLE_VALUE) CloseHandle(now);
    if (current) {
      m_handle = handle;
      m_strLockFile = lockFile;
      return true;
    }
    CloseHandle(handle);
  }
  SetLastError(ERROR_LOCK_VIOLATION);
  return false;
}

void CLocationHold::Release() {
  if (!Held()) return;
  // Removed while still held, so that the name is never taken from a run that holds it next. A
  // file server that will not remove a file while it is open (an SMB share through a FUSE client)
  // will not remove it while another run has it open either, so there it goes once closed.
  const bool removed = DeleteFileA(m_strLockFile) != FALSE;
  CloseHandle(m_handle);
  if (!removed) DeleteFileA(m_strLockFile);
  m_handle = INVALID_HANDLE_VALUE;
  m_strLockFile.Empty();
}
