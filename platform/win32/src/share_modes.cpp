#include "share_modes.h"

#include <win32/errors.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace zd::win32::detail {
namespace {

constexpr off_t kBase = off_t{1} << 62;
constexpr off_t kRegionSize = off_t{1} << 32;
constexpr unsigned kRights[] = {kRightRead, kRightWrite, kRightDelete};

int RightIndex(unsigned right) { return right == kRightRead ? 0 : right == kRightWrite ? 1 : 2; }
off_t AccessRegion(unsigned right) { return kBase + RightIndex(right) * kRegionSize; }
off_t DenyRegion(unsigned right) { return kBase + (3 + RightIndex(right)) * kRegionSize; }

// Whether an open other than `fd` holds a mark in the range [start, start + length).
bool OtherMarkIn(int fd, off_t start, off_t length = kRegionSize) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = length;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

constexpr off_t kExclusiveRangeBase = off_t{1} << 60;
constexpr off_t kSharedRangeBase = off_t{1} << 61;

// Each open marks its own byte of a region, so that marks of write-only descriptors, which can
// only be exclusive locks, do not collide; a byte taken by another open is skipped.
std::uint32_t NextToken() {
  static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(getpid()) * 2654435761u};
  return counter.fetch_add(40503u);
}

// A file system that offers no such locks (some network ones) cannot hold share modes.
bool LocksUnsupported(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

bool SetMark(int fd, bool readable, off_t regionStart, off_t& placedAt) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    struct flock mark {};
    mark.l_type = readable ? F_RDLCK : F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = regionStart + NextToken();
    mark.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &mark) == 0) {
      placedAt = mark.l_start;
      return true;
    }
    if (errno != EAGAIN && errno != EACCES) return false;
  }
  errno = EAGAIN;
  return false;
}

void RemoveMarks(int fd, const std::vector<off_t>& placed) {
  for (off_t at : placed) {
    struct flock mark {};
    mark.l_type = F_UNLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = at;
    mark.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &mark);
  }
}

// Whether another open holds a mark in any of the regions, each looked at once: adjacent regions
// are probed as one range, since a mark anywhere in them is a conflict all the same.
bool OtherMarkInAny(int fd, std::vector<off_t> regions) {
  std::sort(regions.begin(), regions.end());
  for (std::size_t first = 0; first < regions.size();) {
    std::size_t last = first;
    while (last + 1 < regions.size() && regions[last + 1] == regions[last] + kRegionSize) ++last;
    if (OtherMarkIn(fd, regions[first], static_cast<off_t>(last - first + 1) * kRegionSize)) return true;
    first = last + 1;
  }
  return false;
}

// The regions an open with these rights and sharing must find free of others' marks: the deny
// marks of what it asks for, the access marks of what it does not share.
bool Conflicts(int fd, unsigned rights, unsigned shared) {
  std::vector<off_t> regions;
  for (unsigned right : kRights) {
    if ((rights & right) != 0) regions.push_back(DenyRegion(right));
    if ((shared & right) == 0) regions.push_back(AccessRegion(right));
  }
  return OtherMarkInAny(fd, std::move(regions));
}

}  // namespace

bool PlaceShareMarks(int fd, bool readable, unsigned rights, unsigned shared) {
  std::vector<off_t> regions;
  for (unsigned right : kRights) {
    if ((rights & right) != 0) regions.push_back(AccessRegion(right));
    if ((shared & right) == 0) regions.push_back(DenyRegion(right));
  }
  // Two opens placing conflicting marks at the same moment both see the conflict and withdraw;
  // a few short retries let one of them through. A conflict with an open that stays is final.
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::vector<off_t> placed;
    for (off_t region : regions) {
      off_t at = 0;
      if (!SetMark(fd, readable, region, at)) {
        const int err = errno;
        RemoveMarks(fd, placed);
        if (LocksUnsupported(err)) return true;
        SetLastError(err == EAGAIN ? ERROR_SHARING_VIOLATION : ErrorFromErrno(err));
        return false;
      }
      placed.push_back(at);
    }
    if (!Conflicts(fd, rights, shared)) return true;
    RemoveMarks(fd, placed);
    if (attempt + 1 < kAttempts) {
      const struct timespec pause {0, (attempt + 1) * 1000000L + (getpid() % 7) * 100000L};
      nanosleep(&pause, nullptr);
    }
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return false;
}

bool OthersDeny(int fd, unsigned rights) {
  std::vector<off_t> regions;
  for (unsigned right : kRights)
    if ((rights & right) != 0) regions.push_back(DenyRegion(right));
  return OtherMarkInAny(fd, std::move(regions));
}

bool PlaceRangeLock(int fd, bool readable, unsigned long long offset, unsigned long long length, bool exclusive) {
  if (length == 0 || offset >= kMaxRangeLockEnd || length > kMaxRangeLockEnd - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const off_t start = static_cast<off_t>(offset);
  const off_t size = static_cast<off_t>(length);
  const off_t own = (exclusive ? kExclusiveRangeBase : kSharedRangeBase) + start;
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    struct flock mark {};
    mark.l_type = readable ? F_RDLCK : F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = own;
    mark.l_len = size;
    if (fcntl(fd, F_OFD_SETLK, &mark) != 0) {
      if (LocksUnsupported(errno)) return true;
      if (errno != EAGAIN && errno != EACCES) {
        SetLastError(ErrorFromErrno(errno));
        return false;
      }
    } else {
      const bool conflict = OtherMarkIn(fd, kExclusiveRangeBase + start, size) ||
                            (exclusive && OtherMarkIn(fd, kSharedRangeBase + start, size));
      if (!conflict) return true;
      mark.l_type = F_UNLCK;
      fcntl(fd, F_OFD_SETLK, &mark);
    }
    if (attempt + 1 < kAttempts) {
      const struct timespec pause {0, (attempt + 1) * 1000000L + (getpid() % 7) * 100000L};
      nanosleep(&pause, nullptr);
    }
  }
  SetLastError(ERROR_LOCK_VIOLATION);
  return false;
}

void RemoveRangeLock(int fd, unsigned long long offset, unsigned long long length, bool exclusive) {
  struct flock mark {};
  mark.l_type = F_UNLCK;
  mark.l_whence = SEEK_SET;
  mark.l_start = (exclusive ? kExclusiveRangeBase : kSharedRangeBase) + static_cast<off_t>(offset);
  mark.l_len = static_cast<off_t>(length);
  fcntl(fd, F_OFD_SETLK, &mark);
}

}  // namespace zd::win32::detail
