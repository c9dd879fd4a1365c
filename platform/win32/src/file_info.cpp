/*
 * Turns Linux file status into Win32 attributes and times. Creation time comes from statx, since
 * struct stat has no field for it, and the modification time stands in where the file system
 * records none.
 */
#include "file_info.h"

#include <win32/wintime.h>

#include <fcntl.h>
#include <sys/sysmacros.h>

namespace zd::win32::detail {

DWORD AttributesOf(const struct stat& info) {
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Only the owner's write bit counts, not whether this process may write: a file with mode 0444
  // is read-only even for root.
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

FILETIME ToFileTime(const struct timespec& time) { return FileTimeFromUnix(time.tv_sec, time.tv_nsec); }

struct timespec CreationTimeOf(int dirFd, const char* path, const struct stat& info) {
  struct statx extended {};
  // AT_EMPTY_PATH lets a caller pass an open descriptor with an empty path. The mask is checked
  // because statx can succeed without supplying a birth time.
  if (statx(dirFd, path, AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME) != 0)
    return {extended.stx_btime.tv_sec, static_cast<long>(extended.stx_btime.tv_nsec)};
  return info.st_mtim;
}

bool StatusWithCreationTime(const char* path, struct stat& info, struct timespec& created) {
  struct statx extended {};
  if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0) return false;
  if ((extended.stx_mask & STATX_BASIC_STATS) != STATX_BASIC_STATS) {
    // A file system that cannot give them all at once: the plain calls.
    if (lstat(path, &info) != 0) return false;
    created = CreationTimeOf(AT_FDCWD, path, info);
    return true;
  }
  const auto time = [](const struct statx_timestamp& t) { return timespec{t.tv_sec, static_cast<long>(t.tv_nsec)}; };
  // Clears the members that statx has no value for.
  info = {};
  info.st_dev = makedev(extended.stx_dev_major, extended.stx_dev_minor);
  info.st_ino = extended.stx_ino;
  info.st_mode = extended.stx_mode;
  info.st_nlink = extended.stx_nlink;
  info.st_uid = extended.stx_uid;
  info.st_gid = extended.stx_gid;
  info.st_rdev = makedev(extended.stx_rdev_major, extended.stx_rdev_minor);
  info.st_size = static_cast<off_t>(extended.stx_size);
  info.st_blksize = static_cast<blksize_t>(extended.stx_blksize);
  info.st_blocks = static_cast<blkcnt_t>(extended.stx_blocks);
  info.st_atim = time(extended.stx_atime);
  info.st_mtim = time(extended.stx_mtime);
  info.st_ctim = time(extended.stx_ctime);
  // Must follow the st_mtim assignment, which it falls back on.
  created = (extended.stx_mask & STATX_BTIME) != 0 ? time(extended.stx_btime) : info.st_mtim;
  return true;
}

}  // namespace zd::win32::detail
