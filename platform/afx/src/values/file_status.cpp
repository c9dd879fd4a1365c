// The status, attribute and naming operations of CFile that work on paths.
#include <cstring>

#include <afx/file.h>
#include <afx/pathutil.h>
#include <win32/win32.h>

#include "file_errors.h"

namespace {

// The attributes SetFileAttributesA can change; directory and volume are what a file is.
constexpr DWORD kSettableAttributes = CFile::readOnly | CFile::hidden | CFile::system | CFile::archive;

// strncpy writes no terminator when the name fills the space, hence the explicit one; a longer
// name is cut to MAX_PATH - 1 characters.
void CopyName(char (&out)[MAX_PATH], LPCTSTR name) {
  std::strncpy(out, name != nullptr ? name : "", MAX_PATH - 1);
  out[MAX_PATH - 1] = '\0';
}

CTime TimeOrZero(const FILETIME& time) { return CTime::IsValidFILETIME(time) ? CTime(time) : CTime(); }

void SetAttributes(LPCTSTR fileName, DWORD attributes) {
  // FILE_ATTRIBUTE_NORMAL is how Win32 spells the absence of other attributes, so 0 is passed on
  // as that.
  const DWORD value = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  if (!SetFileAttributesA(fileName, value)) zd::afx::ThrowLastFileError(fileName);
}

void SetTimes(LPCTSTR fileName, const CFileStatus& status) {
  HANDLE handle = CreateFileA(fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) zd::afx::ThrowLastFileError(fileName);
  // A time of 0 means unset: its pointer is passed as null below, which makes SetFileTime leave
  // that time as it is.
  const FILETIME modified = status.m_mtime.GetAsFileTime();
  const FILETIME accessed = status.m_atime.GetAsFileTime();
  // The creation time cannot be set on Linux file systems, so it is left alone.
  const BOOL done = SetFileTime(handle, nullptr, status.m_atime.GetTime() != 0 ? &accessed : nullptr,
                                status.m_mtime.GetTime() != 0 ? &modified : nullptr);
  // CloseHandle may overwrite the last error, so it is saved here and put back for
  // ThrowLastFileError to read.
  const DWORD osError = GetLastError();
  CloseHandle(handle);
  if (!done) {
    SetLastError(osError);
    zd::afx::ThrowLastFileError(fileName);
  }
}

}  // namespace

BOOL CFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus();
  CopyName(status.m_szFullName, m_strFileName);
  // Without an open handle the call still succeeds, with just the name filled in.
  if (m_hFile == hFileNull) return TRUE;
  FILETIME created;
  FILETIME accessed;
  FILETIME modified;
  if (!GetFileTime(m_hFile, &created, &accessed, &modified)) return FALSE;
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_hFile, &size)) return FALSE;
  status.m_size = static_cast<ULONGLONG>(size.QuadPart);
  if (!m_strFileName.IsEmpty()) {
    // The attributes are looked up by name, not through the handle, and a failed look-up is
    // tolerated: m_attribute then keeps its initial value.
    const DWORD attributes = GetFileAttributesA(m_strFileName);
    if (attributes != INVALID_FILE_ATTRIBUTES) status.m_attribute = static_cast<BYTE>(attributes & 0xFF & ~FILE_ATTRIBUTE_NORMAL);
  }
  status.m_mtime = TimeOrZero(modified);
  // When there is no valid creation or access time, the modification time takes its place.
  status.m_ctime = CTime::IsValidFILETIME(created) ? CTime(created) : status.m_mtime;
  status.m_atime = CTime::IsValidFILETIME(accessed) ? CTime(accessed) : status.m_mtime;
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
  status = CFileStatus();
  // FindFirstFileA expands wildcards and would report on some matching file, so such names are
  // turned away first.
  if (fileName == nullptr || std::strpbrk(fileName, "*?") != nullptr) return FALSE;
  if (!AfxFullPath(status.m_szFullName, fileName)) {
    status.m_szFullName[0] = '\0';
    return FALSE;
  }
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(fileName, &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(search);
  status.m_attribute = static_cast<BYTE>(found.dwFileAttributes & 0xFF & ~FILE_ATTRIBUTE_NORMAL);
  // The high half must be widened before the shift: halves 1 and 5 make 4294967301.
  status.m_size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  status.m_mtime = TimeOrZero(found.ftLastWriteTime);
  status.m_ctime = CTime::IsValidFILETIME(found.ftCreationTime) ? CTime(found.ftCreationTime) : status.m_mtime;
  status.m_atime = CTime::IsValidFILETIME(found.ftLastAccessTime) ? CTime(found.ftLastAccessTime) : status.m_mtime;
  return TRUE;
}

// Applies the times first, then the attributes; size, creation time and name in status are
// ignored. current follows what the file has now: if a read-only file is to stay read-only, the
// attribute is lifted, the times are set and, as current then differs from wanted, the attribute
// is put back.
void CFile::SetStatus(LPCTSTR fileName, const CFileStatus& status) {
  if (fileName == nullptr) AfxThrowInvalidArgException();
  const DWORD original = GetFileAttributesA(fileName);
  if (original == INVALID_FILE_ATTRIBUTES) zd::afx::ThrowLastFileError(fileName);
  DWORD current = original & kSettableAttributes;
  const DWORD wanted = status.m_attribute & kSettableAttributes;
  if (status.m_mtime.GetTime() != 0 || status.m_atime.GetTime() != 0) {
    // A read-only file cannot be opened to set its times: lift the attribute for the moment.
    if ((current & readOnly) != 0) {
      SetAttributes(fileName, current & ~readOnly);
      current &= ~readOnly;
    }
    try {
      SetTimes(fileName, status);
    } catch (CFileException&) {
      // The plain Win32 call is used because SetAttributes could throw and replace the exception
      // being passed on.
      if ((original & readOnly) != 0) SetFileAttributesA(fileName, original & kSettableAttributes);
      throw;
    }
  }
  if (current != wanted) SetAttributes(fileName, wanted);
}

void CFile::Remove(LPCTSTR fileName) {
  if (fileName == nullptr) AfxThrowInvalidArgException();
  if (!DeleteFileA(fileName)) zd::afx::ThrowLastFileError(fileName);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
  if (oldName == nullptr || newName == nullptr) AfxThrowInvalidArgException();
  // A failure is reported under oldName, even when newName is what caused it.
  if (!MoveFileA(oldName, newName)) zd::afx::ThrowLastFileError(oldName);
}
