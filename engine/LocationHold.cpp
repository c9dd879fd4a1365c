#include "engine/LocationHold.h"

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>

#include <utility>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kAttempts = 5;

OVERLAPPED LockPosition() {
  OVERLAPPED at;
  at.Offset = static_cast<DWORD>(CLocationHold::kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(CLocationHold::kLockOffset >> 32);
  return at;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

HANDLE CLocationHold::OpenLocked(const CString& path, bool create, bool* created) {
  const HANDLE handle =
      CreateFileA(path, GENERIC_READ, kShareAll, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (created != nullptr) *created = create && GetLastError() != ERROR_ALREADY_EXISTS;
  OVERLAPPED at = LockPosition();
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

bool CLocationHold::Take(const CString& listFile, bool* created) {
  Release();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool made = false;
    const HANDLE handle = OpenLocked(listFile, true, &made);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // The file locked must still be the one the name stands for: another run's save may have put
    // a new file in its place between the open and the lock.
    const HANDLE now = CreateFileA(listFile, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool current = now != INVALID_HANDLE_VALUE && SameFile(handle, now);
    if (now != INVALID_HANDLE_VALUE) CloseHandle(now);
    if (current) {
      m_handle = handle;
      m_strListFile = listFile;
      if (created != nullptr) *created = made;
      return true;
    }
    CloseHandle(handle);
  }
  SetLastError(ERROR_LOCK_VIOLATION);
  return false;
}

bool CLocationHold::ReplaceWith(const CString& replacement) {
  if (!Held()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // The new file is held before it takes the name, so the location is never free in between.
  const HANDLE next = OpenLocked(replacement, false, nullptr);
  if (next == INVALID_HANDLE_VALUE) return false;
  if (!MoveFileExA(replacement, m_strListFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    CloseHandle(next);
    SetLastError(error);
    return false;
  }
  CloseHandle(m_handle);
  m_handle = next;
  return true;
}

void CLocationHold::Release() {
  if (!Held()) return;
  LARGE_INTEGER size;
  size.QuadPart = 0;
  // Removed while still held, so that the name is never taken from a run that holds it next.
  if (GetFileSizeEx(m_handle, &size) && size.QuadPart == 0) DeleteFileA(m_strListFile);
  CloseHandle(m_handle);
  m_handle = INVALID_HANDLE_VALUE;
  m_strListFile.Empty();
}

void CLocationHold::Swap(CLocationHold& other) {
  std::swap(m_handle, other.m_handle);
  std::swap(m_strListFile, other.m_strListFile);
}
