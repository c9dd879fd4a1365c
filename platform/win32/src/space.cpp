/*
 * Measures a volume's space with statvfs and, when the volume has a simulated capacity, replaces
 * the figures by that capacity less the bytes stored in its folder. MeasureSpace and HasRoom both
 * count those bytes afresh through BytesStored, so each such call walks the whole tree.
 */
#include "space.h"

#include <win32/errors.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace zd::win32::detail {

ULONGLONG BytesStored(const std::string& folder) {
  namespace fs = std::filesystem;
  ULONGLONG total = 0;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  // An error ends the walk, and the bytes counted so far are returned.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code statusError;
    // is_regular_file follows links, so links need their own test.
    if (it->is_regular_file(statusError) && !it->is_symlink(statusError)) {
      const auto size = it->file_size(statusError);
      // On failure file_size returns the largest value, which must not reach the total.
      if (!statusError) total += size;
    }
  }
  return total;
}

std::optional<SpaceFigures> MeasureSpace(const Volume& volume, const std::string& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return std::nullopt;
  }
  SpaceFigures figures;
  // statvfs counts blocks in f_frsize units; f_bsize stands in when that is zero.
  const ULONGLONG unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  figures.blockSize = std::max<ULONGLONG>(unit, 512);
  figures.totalBytes = static_cast<ULONGLONG>(info.f_blocks) * unit;
  figures.freeBytes = static_cast<ULONGLONG>(info.f_bfree) * unit;
  figures.availableBytes = static_cast<ULONGLONG>(info.f_bavail) * unit;
  if (volume.capacity) {
    // Never more free than the file system underneath really has, when it says: a mount that
    // reports no size at all (an SMB share through a FUSE client) leaves the capacity alone.
    const bool sizeKnown = info.f_blocks != 0;
    const ULONGLONG stored = BytesStored(volume.folder);
    // With a capacity of 1000, 300 stored leaves 700, and 1200 stored gives 0 instead of wrapping
    // round.
    const ULONGLONG simulatedFree = *volume.capacity > stored ? *volume.capacity - stored : 0;
    figures.totalBytes = *volume.capacity;
    figures.freeBytes = sizeKnown ? std::min(simulatedFree, figures.freeBytes) : simulatedFree;
    figures.availableBytes = sizeKnown ? std::min(simulatedFree, figures.availableBytes) : simulatedFree;
  }
  return figures;
}

bool HasRoom(const Volume& volume, ULONGLONG bytes, ULONGLONG replaced) {
  if (!volume.capacity) return true;
  const ULONGLONG stored = BytesStored(volume.folder);
  // With 900 stored, 250 bytes replacing 200 make 950. The min keeps the subtraction from going
  // below zero.
  const ULONGLONG after = stored - std::min(stored, replaced) + bytes;
  if (after <= *volume.capacity) return true;
  SetLastError(ERROR_DISK_FULL);
  return false;
}

}  // namespace zd::win32::detail
