/*
 * Turns a resolved target and a Win32 open request into an owned descriptor. The request is
 * checked against the target's recorded status first, then the file is opened, then share marks
 * are placed, and only then is existing content cut. Directories leave early on a path of their
 * own, without share marks. Failures set the last error and return nothing, and the descriptor
 * closes itself on the way out.
 */
#include "open_file.h"

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "share_modes.h"

namespace zd::win32::detail {
namespace {

// GENERIC_ALL gives all three rights. An access of 0 gives none, yet the file is still opened,
// read-only, and its share mode still applies.
unsigned RightsOf(DWORD access) {
  unsigned rights = 0;
  if ((access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0) rights |= kRightRead;
  if ((access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0) rights |= kRightWrite;
  if ((access & (DELETE | GENERIC_ALL)) != 0) rights |= kRightDelete;
  return rights;
}

// A bit missing here becomes a deny mark in PlaceShareMarks, so a share of 0 denies reading,
// writing and deleting to other opens.
unsigned SharedOf(DWORD share) {
  unsigned shared = 0;
  if ((share & FILE_SHARE_READ) != 0) shared |= kRightRead;
  if ((share & FILE_SHARE_WRITE) != 0) shared |= kRightWrite;
  if ((share & FILE_SHARE_DELETE) != 0) shared |= kRightDelete;
  return shared;
}

std::optional<OpenedFile> Fail(unsigned long code) {
  SetLastError(static_cast<DWORD>(code));
  return std::nullopt;
}

}  // namespace

UniqueFd OpenForShareQuery(const std::string& path) {
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; O_NOFOLLOW makes it fail when
  // the last component is a symbolic link.
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

std::optional<OpenedFile> OpenTarget(const Target& target, const OpenRequest& request) {
  const DWORD disposition = request.disposition;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
  if ((request.share & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) != 0)
    return Fail(ERROR_INVALID_PARAMETER);

  OpenedFile opened;
  opened.rights = RightsOf(request.access);
  const bool write = (opened.rights & kRightWrite) != 0;
  if (disposition == TRUNCATE_EXISTING && !write) return Fail(ERROR_INVALID_PARAMETER);
  // A pipe or socket would block an open that expects a file.
  if (target.reachable && (S_ISFIFO(target.info.st_mode) || S_ISSOCK(target.info.st_mode)))
    return Fail(ERROR_ACCESS_DENIED);

  if (target.IsDirectory()) {
    if ((request.flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || disposition == CREATE_NEW)
      return Fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    opened.fd = UniqueFd(::open(target.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.fd.Valid()) return Fail(ErrorFromErrno(errno));
    opened.existed = true;
    opened.directory = true;
    SetLastError(disposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return opened;
  }

  // `reachable` rather than `exists`: a dangling link counts as absent, so OPEN_EXISTING on one
  // reports ERROR_FILE_NOT_FOUND.
  opened.existed = target.reachable;
  if (opened.existed && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
  if (!opened.existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return Fail(ERROR_FILE_NOT_FOUND);
  // Checked here rather than left to the kernel, which lets a privileged user write anyway.
  const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  if (opened.existed && (write || truncates) && target.IsReadOnly()) return Fail(ERROR_ACCESS_DENIED);

  // Writing asks for O_RDWR even when reading was not requested, because the share marks are read
  // locks where possible and those need a readable descriptor.
  int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY);
  // Only CREATE_NEW adds O_EXCL, so it fails if the name appears after the target was resolved;
  // the other creating dispositions then open the file that appeared.
  if (!opened.existed) flags |= O_CREAT | (disposition == CREATE_NEW ? O_EXCL : 0);
  // The mode matters only when this open creates the file. Even with 0444 the creating descriptor
  // itself can write.
  const mode_t mode = (request.flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  bool readable = true;
  int fd = -1;
  {
    const EntryChange change({(flags & O_CREAT) != 0 ? std::string_view(target.path) : std::string_view()});
    fd = ::open(target.path.c_str(), flags, mode);
    if (fd < 0 && errno == EACCES && write && (opened.rights & kRightRead) == 0) {
      // A file that may be written but not read: a write-only descriptor will do.
      fd = ::open(target.path.c_str(), (flags & ~O_RDWR) | O_WRONLY, mode);
      readable = false;
    }
  }
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  // Owned before the marks are placed, so each return below closes the descriptor, which also
  // drops its marks.
  opened.fd = UniqueFd(fd);

  if (!PlaceShareMarks(fd, readable, opened.rights, SharedOf(request.share))) return std::nullopt;
  // Truncation waits for the share check, so a file open elsewhere is never cut short.
  if (truncates && opened.existed && ::ftruncate(fd, 0) != 0) return Fail(ErrorFromErrno(errno));

  const bool reportsExisting = disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS;
  SetLastError(reportsExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return opened;
}

}  // namespace zd::win32::detail
