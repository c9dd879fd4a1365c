/*
 * Reads and changes the attributes of files named by DOS paths, for both the Win32 calls and the C
 * run time's. Each call first turns its path into a Target through Resolve and works from the
 * status found there. The Win32 calls report failure through the last error, while the run-time
 * calls set errno as well. Read-only is stored as a missing owner write permission, the one
 * attribute that can be changed here.
 */
#include <fcntl.h>
#include <win32/errors.h>
#include <win32/files.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "result.h"
#include "file_info.h"
#include "resolve.h"

namespace {

using zd::win32::detail::Fail;
using zd::win32::detail::Resolve;
using zd::win32::detail::Target;

// Any code but ENOENT becomes ERROR_ACCESS_DENIED, which is why _access reports its EINVAL without
// this helper.
int CrtFail(int err) {
  errno = err;
  SetLastError(err == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  return -1;
}

// The attributes of a resolved path: a link's target, marked as a reparse point; a dangling
// link is a plain entry.
DWORD AttributesOfTarget(const Target& target) {
  const DWORD link = target.isLink ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
  // Without a reachable target there is no status to read attributes from.
  if (!target.reachable) return FILE_ATTRIBUTE_ARCHIVE | link;
  return zd::win32::detail::AttributesOf(target.info) | link;
}

// Sets or clears the owner's write permission; a link (which has no permissions of its own on
// Linux) is left alone, and so is what it points to.
bool ChangeMode(const Target& target, bool writable, bool readable) {
  if (target.isLink) return true;
  // The mask drops the file type and keeps the set-id and sticky bits. Only the owner's write bit
  // changes: 0664 made read-only becomes 0464.
  mode_t mode = target.info.st_mode & 07777;
  mode = writable ? (mode | S_IWUSR) : (mode & ~S_IWUSR);
  // Read permission is only ever added; asking for a file that cannot be read changes nothing
  // here.
  if (readable) mode |= S_IRUSR;
  return chmod(target.path.c_str(), mode) == 0;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  auto target = Resolve(lpFileName);
  if (!target) return INVALID_FILE_ATTRIBUTES;
  if (!target->exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOfTarget(*target);
}

BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || lpFileInformation == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  auto target = Resolve(lpFileName);
  if (!target) return FALSE;
  if (!target->exists) return Fail(ERROR_FILE_NOT_FOUND);
  using namespace zd::win32::detail;
  auto& out = *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  // Cleared first, so a dangling link reports zero times and size.
  out = {};
  out.dwFileAttributes = AttributesOfTarget(*target);
  if (target->reachable) {
    out.ftCreationTime =
        ToFileTime(target->created ? *target->created : CreationTimeOf(AT_FDCWD, target->path.c_str(), target->info));
    out.ftLastAccessTime = ToFileTime(target->info.st_atim);
    out.ftLastWriteTime = ToFileTime(target->info.st_mtim);
    // A folder's size stays 0 in the result.
    if (!target->IsDirectory()) {
      // A size of 5 GiB, 0x140000000, splits into high 1 and low 0x40000000.
      out.nFileSizeHigh = HighPart(static_cast<unsigned long long>(target->info.st_size));
      out.nFileSizeLow = LowPart(static_cast<unsigned long long>(target->info.st_size));
    }
  }
  return TRUE;
}

BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  auto target = Resolve(lpFileName);
  if (!target) return FALSE;
  if (!target->exists) return Fail(ERROR_FILE_NOT_FOUND);
  // Bits other than FILE_ATTRIBUTE_READONLY are ignored, and the call still succeeds.
  if (!ChangeMode(*target, (dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0, false))
    return Fail(zd::win32::ErrorFromErrno(errno));
  return TRUE;
}

int _chmod(const char* filename, int pmode) {
  auto target = Resolve(filename);
  // Whatever made Resolve fail, the caller sees ENOENT, and the last error is replaced to match.
  if (!target) return CrtFail(ENOENT);
  if (!target->exists) return CrtFail(ENOENT);
  if (!ChangeMode(*target, (pmode & _S_IWRITE) != 0, (pmode & _S_IREAD) != 0)) return CrtFail(errno);
  return 0;
}

int _access(const char* path, int mode) {
  // Only 0 (existence), 2 (write), 4 (read) and 6 (both) pass.
  if ((mode & ~6) != 0) {
    errno = EINVAL;
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto target = Resolve(path);
  // Goes by reachable, not exists: a dangling link counts as missing here, though
  // GetFileAttributesA reports it.
  if (!target || !target->reachable) return CrtFail(ENOENT);
  if ((mode & 2) != 0 && target->IsReadOnly()) return CrtFail(EACCES);
  if ((mode & 4) != 0 && access(target->path.c_str(), R_OK) != 0) return CrtFail(EACCES);
  return 0;
}
