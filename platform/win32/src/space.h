// The space figures of a mapped volume: the file system's own, or those of its simulated
// capacity.
#pragma once

#include <win32/drives.h>

#include <optional>
#include <string>

namespace zd::win32::detail {

struct SpaceFigures {
  ULONGLONG blockSize = 512;   // the file system's block size
  ULONGLONG totalBytes = 0;
  ULONGLONG freeBytes = 0;     // free on the volume
  ULONGLONG availableBytes = 0;  // free to this user
};

// The figures for the volume, measured at `folder` (a folder on it). Sets the last error.
std::optional<SpaceFigures> MeasureSpace(const Volume& volume, const std::string& folder);

// The bytes of the regular files below a folder (links are not followed).
ULONGLONG BytesStored(const std::string& folder);

// False (with ERROR_DISK_FULL) when the volume has a simulated capacity and `bytes` more,
// replacing a file of `replaced` bytes, do not fit.
bool HasRoom(const Volume& volume, ULONGLONG bytes, ULONGLONG replaced);

}  // namespace zd::win32::detail
