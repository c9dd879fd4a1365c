// Share modes between opens of a file, in this process and across processes, built on open file
// description locks (fcntl F_OFD_*) over byte ranges far beyond any real data.
//
// Six regions of 2^32 bytes start at 2^62: one per access right (read, write, delete) and one
// per denied right. An open marks one byte in the region of every right it holds and of every
// right it does not share. A new open conflicts when any other open marks the denied region of
// a right it asks for, or the access region of a right it does not share. Marks are placed
// first and checked after, so of two conflicting opens made at the same moment never both
// succeed; the kernel drops the marks when the descriptor closes or its process dies.
#pragma once

namespace zd::win32::detail {

enum Right : unsigned { kRightRead = 1, kRightWrite = 2, kRightDelete = 4, kAllRights = 7 };

// Places the marks of an open holding `rights` and sharing `shared` (both Right bits) on `fd`.
// False with the last error ERROR_SHARING_VIOLATION on a conflict (nothing stays placed), or
// another code when the descriptor cannot take locks. On a file system without these locks the
// open is let through unguarded.
bool PlaceShareMarks(int fd, bool readable, unsigned rights, unsigned shared);

// Whether an open of the same file, other than through `fd`, does not share one of `rights`.
bool OthersDeny(int fd, unsigned rights);

// Byte-range locks (LockFileEx), by the same scheme in two more regions: exclusive locks mark
// [2^60 + offset, length), shared ones [2^61 + offset, length). An exclusive lock conflicts with
// another open's mark in either region, a shared one with marks in the exclusive region. The
// range must end by 2^60 (ERROR_INVALID_PARAMETER). False with ERROR_LOCK_VIOLATION on a
// conflict, after a few short retries.
constexpr unsigned long long kMaxRangeLockEnd = 1ULL << 60;
bool PlaceRangeLock(int fd, bool readable, unsigned long long offset, unsigned long long length, bool exclusive);
void RemoveRangeLock(int fd, unsigned long long offset, unsigned long long length, bool exclusive);

}  // namespace zd::win32::detail
