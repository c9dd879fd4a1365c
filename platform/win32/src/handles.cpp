/*
 * Carries out the Win32 file-handle calls on POSIX descriptors. CreateFileA resolves a name, opens
 * it and stores a FileObject in one process-wide table; the handle it returns is only a key into
 * that table. The other calls look the object up first, some also checking the rights granted at
 * opening, and then work on its descriptor. The file pointer is the descriptor's own offset,
 * shared by reading, writing, seeking and SetEndOfFile. CloseHandle takes the object out of the
 * table, which ends the handle.
 */
#include <win32/wintime.h>
#include <win32/errors.h>
#include <win32/handles.h>
#include <win32/files.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "result.h"
#include "file_info.h"
#include "handle_table.h"
#include "open_file.h"
#include "share_modes.h"

namespace zd::win32::detail {

// Gives 0x1000, 0x1004, 0x1008 and so on. Multiples of four can never equal -1, whose bits are all
// set, and the atomic addition keeps values distinct between threads without a lock.
std::uintptr_t NextHandleValue() {
  static std::atomic<std::uintptr_t> next{0x1000};
  return next.fetch_add(4);
}

}  // namespace zd::win32::detail

namespace {

using zd::win32::detail::Fail;
using zd::win32::detail::FailErrno;
using zd::win32::detail::HandleTable;
using zd::win32::detail::kRightRead;
using zd::win32::detail::kRightWrite;

// A byte range this handle has locked (LockFileEx).
struct RangeLock {
  unsigned long long offset = 0;
  unsigned long long length = 0;
  bool exclusive = false;
};

struct FileObject {
  zd::win32::detail::UniqueFd fd;
  unsigned rights = 0;
  bool directory = false;
  // Set from FILE_FLAG_DELETE_ON_CLOSE and acted on by CloseHandle, which unlinks `path`.
  bool deleteOnClose = false;
  std::string path;
  // Ranges locked through this handle, recorded because UnlockFileEx must find an exact match and
  // know its kind.
  std::vector<RangeLock> locks;
};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. Low
// 5 and high 1 give 4294967301.
unsigned long long Join(DWORD low, DWORD high) {
  return static_cast<unsigned long long>(high) << 32 | static_cast<unsigned long long>(low);
}

HandleTable<FileObject>& Files() {
  // Built on first use, so the table is ready even for a call made while other static objects are
  // being constructed.
  static HandleTable<FileObject> table;
  return table;
}

// The open file behind a handle; null (with ERROR_INVALID_HANDLE) for anything else.
std::shared_ptr<FileObject> Lookup(HANDLE handle) {
  // The handle is used as a number and never followed, so a null, stale or made-up value simply
  // isn't found.
  auto file = Files().Get(reinterpret_cast<std::uintptr_t>(handle));
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Null when the handle is not a file or lacks the right (ERROR_ACCESS_DENIED).
std::shared_ptr<FileObject> LookupWith(HANDLE handle, unsigned right) {
  auto file = Lookup(handle);
  // Every bit of `right` must be granted. A missing file is tested first, so its
  // ERROR_INVALID_HANDLE is not replaced by ERROR_ACCESS_DENIED.
  if (file && (file->rights & right) != right) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return file;
}

// Moves the file pointer; false with the last error set.
bool Seek(const FileObject& file, LONGLONG distance, DWORD method, LONGLONG& position) {
  int whence = 0;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return false;
  }
  // The starting point is fetched as an absolute offset so that the target can be checked before
  // the final seek. A negative base means the descriptor cannot seek, as with a pipe.
  const off_t base = whence == SEEK_SET ? 0 : lseek(file.fd.Get(), 0, whence);
  if (base < 0) {
    SetLastError(zd::win32::ErrorFromErrno(errno));
    return false;
  }
  // The base is at least 0 here, so adding a negative distance cannot overflow; a positive one is
  // compared by subtraction because the sum might. Base 10 with distance -20 gives
  // ERROR_NEGATIVE_SEEK; base 10 with distance LLONG_MAX gives ERROR_INVALID_PARAMETER.
  if ((distance < 0 && base + distance < 0) || (distance > 0 && base > LLONG_MAX - distance)) {
    SetLastError(distance < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return false;
  }
  // A target beyond the end is allowed: the file grows only when something is written there or
  // SetEndOfFile is called.
  const off_t result = lseek(file.fd.Get(), base + distance, SEEK_SET);
  if (result < 0) {
    SetLastError(zd::win32::ErrorFromErrno(errno));
    return false;
  }
  position = result;
  return true;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  auto target = zd::win32::detail::Resolve(lpFileName);
  if (!target) return INVALID_HANDLE_VALUE;
  // A root or a name ending in a separator can only mean a folder. Refusing others before
  // OpenTarget runs keeps such a name from creating a file.
  if (target->dos.IsRoot() || target->dos.trailingSeparator) {
    if (!target->IsDirectory()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  auto opened = zd::win32::detail::OpenTarget(
      *target, {dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes});
  if (!opened) return INVALID_HANDLE_VALUE;
  // The last error after a successful open is part of the answer, as Win32 reports
  // ERROR_ALREADY_EXISTS for some dispositions. It is held here and set again once the handle has
  // been stored.
  const DWORD outcome = GetLastError();
  auto file = std::make_shared<FileObject>();
  file->fd = std::move(opened->fd);
  // These are the rights OpenTarget reports, not the raw dwDesiredAccess; LookupWith tests them on
  // later calls.
  file->rights = opened->rights;
  file->directory = opened->directory;
  file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  file->path = target->path;
  HANDLE handle = reinterpret_cast<HANDLE>(Files().Add(std::move(file)));
  SetLastError(outcome);
  return handle;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  // Overlapped requests are refused, not run at the wrong offset. A null buffer is accepted for
  // zero bytes, in which case the loop is skipped and the call succeeds.
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  auto file = LookupWith(hFile, kRightRead);
  if (!file) return FALSE;
  auto* out = static_cast<char*>(lpBuffer);
  DWORD done = 0;
  // One read may return less than asked, so reading goes on until the buffer is full or the file
  // ends. With 100 bytes asked and 30 left, the first read gives 30, the second 0, and the count
  // is 30. At the end of the file the result is TRUE with a count of 0.
  while (done < nNumberOfBytesToRead) {
    const ssize_t got = ::read(file->fd.Get(), out + done, nNumberOfBytesToRead - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailErrno();
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  auto file = LookupWith(hFile, kRightWrite);
  if (!file) return FALSE;
  const auto* in = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    const ssize_t put = ::write(file->fd.Get(), in + done, nNumberOfBytesToWrite - done);
    // Interrupted by a signal before anything was written, so the same piece is tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // Bytes already written stay in the file, so the caller learns how many: if 4096 of 10000
      // were written before the error, the count is 4096.
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
      return FailErrno();
    }
    done += static_cast<DWORD>(put);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = Lookup(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  LONGLONG distance = lDistanceToMove;
  // With a high part, the low part counts as unsigned; without the DWORD cast its sign would
  // spread over the high half. High 0 and low -1 mean 4294967295 forward, high -1 and low -1 mean
  // one byte back. Without a high part, low -1 alone is one byte back.
  if (lpDistanceToMoveHigh != nullptr)
    distance = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                     static_cast<DWORD>(lDistanceToMove));
  LONGLONG position = 0;
  if (!Seek(*file, distance, dwMoveMethod, position)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh != nullptr) {
    *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
  } else if (position > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // 0xFFFFFFFF is both INVALID_SET_FILE_POINTER and a valid low half, for example of position
  // 0x1FFFFFFFF. The cleared last error lets callers tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  LONGLONG position = 0;
  if (!Seek(*file, liDistanceToMove.QuadPart, dwMoveMethod, position)) return FALSE;
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  if (lpFileSize == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  struct stat info {};
  if (fstat(file->fd.Get(), &info) != 0) return FailErrno();
  // What stat gives as a folder's size depends on the file system, so folders report 0.
  lpFileSize->QuadPart = file->directory ? 0 : info.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = zd::win32::detail::HighPart(size.QuadPart);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so success must clear the
  // last error.
  SetLastError(ERROR_SUCCESS);
  return zd::win32::detail::LowPart(size.QuadPart);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto file = LookupWith(hFile, kRightWrite);
  if (!file) return FALSE;
  // The file is cut or extended to the current pointer, so callers seek first. With the pointer at
  // 100, a 40-byte file grows to 100 bytes, the new ones reading as zero.
  const off_t position = lseek(file->fd.Get(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd.Get(), position) != 0) return FailErrno();
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto file = LookupWith(hFile, kRightWrite);
  if (!file) return FALSE;
  if (fsync(file->fd.Get()) != 0) return FailErrno();
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  struct stat info {};
  if (fstat(file->fd.Get(), &info) != 0) return FailErrno();
  using zd::win32::detail::ToFileTime;
  if (lpCreationTime != nullptr)
    *lpCreationTime = ToFileTime(zd::win32::detail::CreationTimeOf(file->fd.Get(), "", info));
  if (lpLastAccessTime != nullptr) *lpLastAccessTime = ToFileTime(info.st_atim);
  if (lpLastWriteTime != nullptr) *lpLastWriteTime = ToFileTime(info.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* /*lpCreationTime*/, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  // Folders are exempt because POSIX does not let a directory be opened for writing, so the write
  // right cannot be asked of them.
  if (!file->directory && (file->rights & kRightWrite) == 0) return Fail(ERROR_ACCESS_DENIED);
  // UTIME_OMIT leaves a time as it is, so a null argument means no change.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (lpLastAccessTime != nullptr) times[0] = zd::win32::UnixFromFileTime(*lpLastAccessTime);
  if (lpLastWriteTime != nullptr) times[1] = zd::win32::UnixFromFileTime(*lpLastWriteTime);
  if (futimens(file->fd.Get(), times) != 0) return FailErrno();
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  if (lpFileInformation == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  struct stat info {};
  if (fstat(file->fd.Get(), &info) != 0) return FailErrno();
  using namespace zd::win32::detail;
  BY_HANDLE_FILE_INFORMATION& out = *lpFileInformation;
  out.dwFileAttributes = AttributesOf(info);
  out.ftCreationTime = ToFileTime(CreationTimeOf(file->fd.Get(), "", info));
  out.ftLastAccessTime = ToFileTime(info.st_atim);
  out.ftLastWriteTime = ToFileTime(info.st_mtim);
  // Device and inode number identify the file, so handles opened through two hard links to it
  // report the same volume and index.
  out.dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
  const unsigned long long size = file->directory ? 0 : static_cast<unsigned long long>(info.st_size);
  out.nFileSizeHigh = HighPart(size);
  out.nFileSizeLow = LowPart(size);
  out.nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  out.nFileIndexHigh = HighPart(info.st_ino);
  out.nFileIndexLow = LowPart(info.st_ino);
  return TRUE;
}

BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  // Here the OVERLAPPED is required, since it carries the offset of the range.
  if (dwReserved != 0 || lpOverlapped == nullptr || file->directory) return Fail(ERROR_INVALID_PARAMETER);
  const RangeLock range{Join(lpOverlapped->Offset, lpOverlapped->OffsetHigh),
                        Join(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh),
                        (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) != 0};
  const int mode = fcntl(file->fd.Get(), F_GETFL);
  // The access mode is a value under a mask, not separate bits: O_RDONLY is 0 and could not be
  // tested with a plain AND.
  const bool readable = mode >= 0 && (mode & O_ACCMODE) != O_WRONLY;
  while (!zd::win32::detail::PlaceRangeLock(file->fd.Get(), readable, range.offset, range.length, range.exclusive)) {
    // Only a conflict with another lock is worth waiting for; other errors return at once. Waiting
    // is done by trying again every 20 ms, so waiters are not served in order of arrival.
    if ((dwFlags & LOCKFILE_FAIL_IMMEDIATELY) != 0 || GetLastError() != ERROR_LOCK_VIOLATION) return FALSE;
    const struct timespec pause {0, 20000000L};
    nanosleep(&pause, nullptr);
  }
  file->locks.push_back(range);
  // Earlier failed tries left ERROR_LOCK_VIOLATION behind.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh,
                  LPOVERLAPPED lpOverlapped) {
  auto file = Lookup(hFile);
  if (!file) return FALSE;
  if (dwReserved != 0 || lpOverlapped == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const unsigned long long offset = Join(lpOverlapped->Offset, lpOverlapped->OffsetHigh);
  const unsigned long long length = Join(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh);
  // Offset and length must both match. A lock on bytes 0 to 99 cannot be released as 0 to 49, and
  // a range locked twice needs two unlocks.
  const auto held = std::find_if(file->locks.begin(), file->locks.end(), [&](const RangeLock& lock) {
    return lock.offset == offset && lock.length == length;
  });
  if (held == file->locks.end()) return Fail(ERROR_NOT_LOCKED);
  // Comes before the erase, which invalidates `held`.
  zd::win32::detail::RemoveRangeLock(file->fd.Get(), offset, length, held->exclusive);
  file->locks.erase(held);
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  // Lookup and removal happen under one lock, so of two threads closing the same handle only one
  // gets the object; the other gets ERROR_INVALID_HANDLE.
  auto file = Files().Take(reinterpret_cast<std::uintptr_t>(hObject));
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (file->deleteOnClose) {
    // Constructed before the unlink and alive until the block ends, so it spans the change to the
    // folder. The descriptor may still be open: POSIX removes the name at once and frees the data
    // after the last close.
    const zd::win32::EntryChange change({file->path});
    ::unlink(file->path.c_str());
  }
  if (!file->fd.Close()) return FailErrno();
  return TRUE;
}
