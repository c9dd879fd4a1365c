#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "result.h"
#include "copy_content.h"
#include "folder_listings.h"
#include "open_file.h"
#include "resolve.h"
#include "linux_path.h"
#include "share_modes.h"
#include "space.h"
#include "text.h"

namespace {

using zd::win32::detail::Fail;
using zd::win32::detail::FailErrno;
using zd::win32::detail::Resolve;
using zd::win32::detail::Target;

// The C run-time form of a Win32 result.
int CrtResult(BOOL ok) {
  if (ok) return 0;
  errno = zd::win32::ErrnoFromError(GetLastError());
  return -1;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `to` names the entry `from` under another case: the same file, or, on a server that
// folds case itself (whose client may number each spelling apart), a name equal ignoring case in
// the same folder that the folder does not list as it is spelt.
bool SameEntryOtherCase(const std::string& from, const std::string& to) {
  struct stat a {};
  struct stat b {};
  if (lstat(from.c_str(), &a) == 0 && lstat(to.c_str(), &b) == 0 && SameFile(a, b)) return true;
  const std::string folder = zd::win32::detail::ParentOf(from);
  if (folder != zd::win32::detail::ParentOf(to)) return false;
  const std::string_view name = std::string_view(to).substr(to.rfind('/') + 1);
  if (!zd::win32::detail::EqualsNoCase(std::string_view(from).substr(from.rfind('/') + 1), name)) return false;
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(folder.c_str()), closedir);
  if (!stream) return false;
  while (const dirent* entry = readdir(stream.get()))
    if (name == entry->d_name) return false;
  return true;
}

// Whether another open of the file refuses to share `rights` (a file that cannot even be opened
// to ask is taken as not shared with anyone).
bool DeniedElsewhere(const Target& target, unsigned rights) {
  auto probe = zd::win32::detail::OpenForShareQuery(target.path);
  return probe.Valid() && zd::win32::detail::OthersDeny(probe.Get(), rights);
}

// Copies an open source file onto a resolved destination; the checks Windows makes first.
BOOL CopyOpenFile(int sourceFd, const struct stat& sourceInfo, const Target& destination, bool failIfExists) {
  ULONGLONG replaced = 0;
  if (destination.exists) {
    if (destination.reachable && SameFile(destination.info, sourceInfo)) return Fail(ERROR_SHARING_VIOLATION);
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (destination.IsDirectory() || destination.IsReadOnly()) return Fail(ERROR_ACCESS_DENIED);
    if (DeniedElsewhere(destination, zd::win32::detail::kRightWrite)) return Fail(ERROR_SHARING_VIOLATION);
    replaced = static_cast<ULONGLONG>(destination.info.st_size);
  }
  if (!zd::win32::detail::HasRoom(destination.volume, static_cast<ULONGLONG>(sourceInfo.st_size), replaced))
    return FALSE;
  // In a folder no one reads yet a new file needs no temporary name.
  std::optional<bool> written;
  if (!destination.exists && zd::win32::IsBelowUnpublishedFolder(destination.path))
    written = zd::win32::detail::WriteCopyUnderName(sourceFd, sourceInfo, destination.path, failIfExists);
  if (!written) written = zd::win32::detail::WriteCopy(sourceFd, sourceInfo, destination.path, failIfExists);
  if (!*written) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  auto source = Resolve(lpExistingFileName);
  if (!source) return FALSE;
  if (!source->reachable) return Fail(ERROR_FILE_NOT_FOUND);
  if (source->IsDirectory()) return Fail(ERROR_ACCESS_DENIED);
  // The source is opened as Windows opens it, so a file open elsewhere without read sharing
  // cannot be copied.
  auto opened = zd::win32::detail::OpenTarget(*source, {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0});
  if (!opened) return FALSE;
  struct stat info {};
  if (fstat(opened->fd.Get(), &info) != 0) return FailErrno();
  auto destination = Resolve(lpNewFileName);
  if (!destination) return FALSE;
  return CopyOpenFile(opened->fd.Get(), info, *destination, bFailIfExists != FALSE);
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  auto source = Resolve(lpExistingFileName);
  if (!source) return FALSE;
  if (!source->exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (source->dos.IsRoot()) return Fail(ERROR_ACCESS_DENIED);
  if (!source->isLink && !source->IsDirectory() && DeniedElsewhere(*source, zd::win32::detail::kRightDelete))
    return Fail(ERROR_SHARING_VIOLATION);
  auto destination = Resolve(lpNewFileName);
  if (!destination) return FALSE;

  std::string to = destination->path;
  bool replacing = false;
  if (destination->exists) {
    if (SameEntryOtherCase(source->path, destination->path)) {
      // The same entry under another case: rename to the name as given. A server that folds case
      // sees the new name taken by the entry itself, so the rename may replace.
      to = destination->GivenPath();
      if (to == source->path) return TRUE;
      const zd::win32::EntryChange change({source->path, to});
      if (rename(source->path.c_str(), to.c_str()) == 0) return TRUE;
      return FailErrno(zd::win32::ExistsError::kAlreadyExists);
    }
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    // Only a file replaces a file, and only one that may be deleted.
    if (source->IsDirectory() || (!destination->isLink && destination->IsDirectory())) return Fail(ERROR_ACCESS_DENIED);
    if (!destination->isLink && destination->IsReadOnly()) return Fail(ERROR_ACCESS_DENIED);
    if (!destination->isLink && DeniedElsewhere(*destination, zd::win32::detail::kRightDelete))
      return Fail(ERROR_SHARING_VIOLATION);
    replacing = true;
  }
  int renamed = 0;
  {
    zd::win32::EntryChange change({source->path, to});
    renamed = replacing ? rename(source->path.c_str(), to.c_str()) : zd::win32::detail::RenameNoReplace(source->path, to);
    // A rename onto another link of the same file leaves both, so only a rename that replaced
    // nothing is known to have moved the name.
    if (renamed == 0 && !replacing) change.Succeeded({to}, {source->path});
  }
  if (renamed == 0) {
    if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0 && !zd::win32::detail::SyncFolderOf(to)) return FailErrno();
    return TRUE;
  }
  if (errno != EXDEV) return FailErrno(zd::win32::ExistsError::kAlreadyExists);

  // Another file system: a file is copied and the original removed; a folder cannot move.
  if ((dwFlags & MOVEFILE_COPY_ALLOWED) == 0 || source->IsDirectory() || !source->reachable)
    return Fail(ERROR_NOT_SAME_DEVICE);
  auto opened = zd::win32::detail::OpenTarget(*source, {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0});
  if (!opened) return FALSE;
  if (!CopyOpenFile(opened->fd.Get(), source->info, *destination, !replace)) {
    if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  const zd::win32::EntryChange change({source->path, destination->path});
  if (unlink(source->path.c_str()) != 0) {
    const int err = errno;
    if (!replacing) unlink(destination->path.c_str());  // leave things as they were
    return Fail(zd::win32::ErrorFromErrno(err));
  }
  if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0 && !zd::win32::detail::SyncFolderOf(destination->path)) return FailErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  auto target = Resolve(lpFileName);
  if (!target) return FALSE;
  if (!target->exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (!target->isLink) {
    if (target->IsDirectory()) return Fail(ERROR_ACCESS_DENIED);
    if (target->IsReadOnly()) return Fail(ERROR_ACCESS_DENIED);
    if (DeniedElsewhere(*target, zd::win32::detail::kRightDelete)) return Fail(ERROR_SHARING_VIOLATION);
  }
  zd::win32::EntryChange change({target->path});
  if (unlink(target->path.c_str()) != 0) return FailErrno();
  change.Succeeded({}, {target->path});
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  auto target = Resolve(lpPathName);
  if (!target) return FALSE;
  if (target->exists) return Fail(ERROR_ALREADY_EXISTS);
  {
    zd::win32::EntryChange change({target->path});
    if (mkdir(target->path.c_str(), 0777) != 0) return FailErrno(zd::win32::ExistsError::kAlreadyExists);
    change.Succeeded({target->path});
  }
  zd::win32::detail::KeepListingOfNewFolder(target->path);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  auto target = Resolve(lpPathName);
  if (!target) return FALSE;
  if (!target->exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (target->dos.IsRoot()) return Fail(ERROR_ACCESS_DENIED);
  if (target->isLink || !target->IsDirectory()) return Fail(ERROR_DIRECTORY);
  zd::win32::EntryChange change({target->path});
  if (rmdir(target->path.c_str()) != 0) return FailErrno();
  change.Succeeded({}, {target->path});
  return TRUE;
}

int _unlink(const char* filename) { return CrtResult(DeleteFileA(filename)); }

int _mkdir(const char* dirname) { return CrtResult(CreateDirectoryA(dirname, nullptr)); }

int _rmdir(const char* dirname) { return CrtResult(RemoveDirectoryA(dirname)); }
