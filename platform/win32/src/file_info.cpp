#include "file_info.h"

#include <win32/wintime.h>

#include <fcntl.h>

namespace zd::win32::detail {

DWORD AttributesOf(const struct stat& info) {
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

FILETIME ToFileTime(const struct timespec& time) { return FileTimeFromUnix(time.tv_sec, time.tv_nsec); }

struct timespec CreationTimeOf(int dirFd, const char* path, const struct stat& info) {
  struct statx extended {};
  if (statx(dirFd, path, AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME) != 0)
    return {extended.stx_btime.tv_sec, static_cast<long>(extended.stx_btime.tv_nsec)};
  return info.st_mtim;
}

}  // namespace zd::win32::detail
