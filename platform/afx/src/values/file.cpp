/*
 * Wraps a Win32 file handle: Open turns the mode flags into CreateFileA arguments, and the other
 * methods work on the handle in m_hFile, where hFileNull means closed. Failed system calls on an
 * open file go through ThrowLastError, which joins the name stored by Open to the thread's last
 * error. Open itself instead fills the caller's CFileException, if there is one, and returns
 * FALSE. Reading, writing, seeking and asking for the length need an open handle.
 */
#include <afx/file.h>

#include <cstring>

#include <afx/pathutil.h>
#include <win32/win32.h>

#include "file_errors.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;

// Open calls ValidFlags first, which refuses both access bits together, so default meets only the
// one value left, read and write.
DWORD DesiredAccess(UINT openFlags) {
  switch (openFlags & kAccessMask) {
    case CFile::modeRead:
      return GENERIC_READ;
    case CFile::modeWrite:
      return GENERIC_WRITE;
    default:
      return GENERIC_READ | GENERIC_WRITE;
  }
}

// The flags name what others are denied and Win32 wants what they are allowed, so denying writes
// becomes FILE_SHARE_READ.
DWORD ShareMode(UINT openFlags) {
  switch (openFlags & kShareMask) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:  // shareCompat and shareExclusive
      return 0;
  }
}

// Without modeCreate the file must exist and modeNoTruncate has no effect. With both flags an
// existing file keeps its contents; modeCreate alone empties it.
DWORD CreationDisposition(UINT openFlags) {
  if ((openFlags & CFile::modeCreate) == 0) return OPEN_EXISTING;
  return (openFlags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

BOOL ValidFlags(UINT openFlags) {
  return (openFlags & kAccessMask) != kAccessMask && (openFlags & kShareMask) <= CFile::shareDenyNone;
}

void Fail(CFileException* error, int cause, LONG osError, LPCTSTR fileName) {
  if (error == nullptr) return;
  error->m_cause = cause;
  error->m_lOsError = osError;
  error->m_strFileName = fileName;
}

}  // namespace

void zd::afx::ThrowLastFileError(LPCTSTR fileName) {
  const auto osError = static_cast<LONG>(GetLastError());
  // OsErrorToException maps 0 to none, so 0 has to branch off before the look-up.
  if (osError == 0) AfxThrowFileException(CFileException::genericException, 0, fileName);
  AfxThrowFileException(CFileException::OsErrorToException(osError), osError, fileName);
}

CFile::CFile(HANDLE hFile) : m_hFile(hFile) {}

CFile::CFile(LPCTSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() {
  // Abort ignores a failed CloseHandle where Close throws, and an exception leaving a destructor
  // would end the program.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// The members change only once CreateFileA has succeeded, so a failed call leaves the object as it
// was. An object that already holds a handle is refused.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (fileName == nullptr || *fileName == '\0') {
    Fail(error, CFileException::badPath, ERROR_INVALID_PARAMETER, fileName);
    return FALSE;
  }
  if (m_hFile != hFileNull || !ValidFlags(openFlags)) {
    Fail(error, CFileException::genericException, ERROR_INVALID_PARAMETER, fileName);
    return FALSE;
  }
  char fullPath[MAX_PATH];
  if (!AfxFullPath(fullPath, fileName)) {
    // A name that does not fit the path buffer is said to be too long, not missing.
    const DWORD needed = GetFullPathNameA(fileName, 0, nullptr, nullptr);
    Fail(error, CFileException::badPath, needed >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : ERROR_PATH_NOT_FOUND,
         fileName);
    return FALSE;
  }
  HANDLE handle = CreateFileA(fileName, DesiredAccess(openFlags), ShareMode(openFlags), nullptr,
                              CreationDisposition(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const auto osError = static_cast<LONG>(GetLastError());
    Fail(error, osError == 0 ? CFileException::genericException : CFileException::OsErrorToException(osError),
         osError, fileName);
    return FALSE;
  }
  m_hFile = handle;
  m_bCloseOnDelete = TRUE;
  m_strFileName = fullPath;
  return TRUE;
}

void CFile::Close() {
  BOOL closed = TRUE;
  if (m_hFile != hFileNull) closed = CloseHandle(m_hFile);
  // The handle is forgotten before a failure is thrown, so the destructor does not close it again.
  // The name is cleared last because ThrowLastError still needs it.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  if (!closed) ThrowLastError();
  m_strFileName.Empty();
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CFile* CFile::Duplicate() const { AfxThrowNotSupportedException(); }

// May return fewer bytes than asked for, and returns 0 at the end of the file.
UINT CFile::Read(void* buffer, UINT count) {
  ThrowIfClosed();
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) ThrowLastError();
  return read;
}

void CFile::Write(const void* buffer, UINT count) {
  ThrowIfClosed();
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) ThrowLastError();
  // WriteFile reported success here, so there is no system error to pass on and -1 is recorded
  // instead.
  if (written < count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  ThrowIfClosed();
  if (from != begin && from != current && from != end) AfxThrowInvalidArgException();
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  // from goes to Win32 unchanged, so begin, current and end must equal FILE_BEGIN, FILE_CURRENT
  // and FILE_END.
  if (!SetFilePointerEx(m_hFile, distance, &position, from)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
  ThrowIfClosed();
  LARGE_INTEGER distance;
  distance.QuadPart = 0;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  // Moving by 0 from the current place reports the position without changing it.
  if (!SetFilePointerEx(m_hFile, distance, &position, FILE_CURRENT)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  ThrowIfClosed();
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG newLength) {
  // SetEndOfFile cuts or extends at the file pointer, so the seek comes first; the position is
  // left at newLength.
  Seek(static_cast<LONGLONG>(newLength), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

CString CFile::GetFileName() const {
  char name[MAX_PATH] = {};
  AfxGetFileName(GetFilePath(), name, MAX_PATH);
  return name;
}

CString CFile::GetFileTitle() const {
  char title[MAX_PATH] = {};
  AfxGetFileTitle(GetFilePath(), title, MAX_PATH);
  return title;
}

void CFile::ThrowLastError() const { zd::afx::ThrowLastFileError(m_strFileName); }

void CFile::ThrowIfClosed() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
}
