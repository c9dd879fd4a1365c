/*
 * Answers the Win32 questions about disk space and drive types from the drive table and the
 * figures of the Linux file system. Both free-space calls go through Measure, which resolves the
 * folder, accepts only an existing directory and sets the last error for a missing path or a
 * non-directory. The drive-type and drive-mask calls consult the drive table instead and measure
 * nothing.
 */
#include <win32/disk.h>
#include <win32/errors.h>

#include <sys/stat.h>

#include <algorithm>

#include "resolve.h"
#include "space.h"

namespace {

using zd::win32::detail::Resolve;
using zd::win32::detail::SpaceFigures;

// The figures of the volume holding an existing folder (null: the current directory).
std::optional<SpaceFigures> Measure(LPCSTR folder) {
  const std::string text = folder != nullptr ? std::string(folder) : zd::win32::detail::CurrentDirectory();
  auto target = Resolve(text);
  if (!target) return std::nullopt;
  if (!target->exists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (!target->IsDirectory()) {
    SetLastError(ERROR_DIRECTORY);
    return std::nullopt;
  }
  return zd::win32::detail::MeasureSpace(target->volume, target->path);
}

// Saturates rather than truncates: a plain cast would turn 0x100000000 clusters into 0.
DWORD Clamp32(ULONGLONG value) { return static_cast<DWORD>(std::min<ULONGLONG>(value, 0xFFFFFFFFull)); }

}  // namespace

BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  auto figures = Measure(lpRootPathName);
  if (!figures) return FALSE;
  constexpr DWORD kSectorBytes = 512;
  // Blocks of 4096 bytes give 8 sectors. Blocks below 512 bytes divide to 0 and are raised to one
  // sector, which also keeps clusterBytes from being zero in the divisions below.
  const DWORD sectorsPerCluster = static_cast<DWORD>(std::max<ULONGLONG>(1, figures->blockSize / kSectorBytes));
  const ULONGLONG clusterBytes = ULONGLONG{sectorsPerCluster} * kSectorBytes;
  if (lpSectorsPerCluster != nullptr) *lpSectorsPerCluster = sectorsPerCluster;
  if (lpBytesPerSector != nullptr) *lpBytesPerSector = kSectorBytes;
  if (lpNumberOfFreeClusters != nullptr) *lpNumberOfFreeClusters = Clamp32(figures->availableBytes / clusterBytes);
  if (lpTotalNumberOfClusters != nullptr) *lpTotalNumberOfClusters = Clamp32(figures->totalBytes / clusterBytes);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  auto figures = Measure(lpDirectoryName);
  if (!figures) return FALSE;
  if (lpFreeBytesAvailableToCaller != nullptr) lpFreeBytesAvailableToCaller->QuadPart = figures->availableBytes;
  if (lpTotalNumberOfBytes != nullptr) lpTotalNumberOfBytes->QuadPart = figures->totalBytes;
  if (lpTotalNumberOfFreeBytes != nullptr) lpTotalNumberOfFreeBytes->QuadPart = figures->freeBytes;
  return TRUE;
}

UINT GetDriveTypeA(LPCSTR lpRootPathName) {
  // Failure is told by the return value alone, so whatever FullPath does to the last error is
  // undone.
  const DWORD savedError = GetLastError();
  const std::string text =
      lpRootPathName != nullptr ? std::string(lpRootPathName) : zd::win32::detail::CurrentDirectory();
  auto full = zd::win32::detail::FullPath(text);
  SetLastError(savedError);
  if (!full) return DRIVE_NO_ROOT_DIR;
  auto volume = zd::win32::Drives().Find(full->volume);
  if (!volume) return DRIVE_NO_ROOT_DIR;
  // A removable or CD drive exists without a disk in it; other volumes need their folder.
  if (volume->type == DRIVE_REMOVABLE || volume->type == DRIVE_CDROM) return volume->type;
  struct stat info {};
  if (stat(volume->folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DRIVE_NO_ROOT_DIR;
  return volume->type;
}

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  // Bit 0 is A:, so C: sets bit 2 (value 4). The shift relies on the table storing drive letters
  // in upper case; shares have no letter and are skipped.
  for (const zd::win32::Volume& volume : zd::win32::Drives().Entries())
    if (!volume.IsShare()) mask |= DWORD{1} << (volume.name[0] - 'A');
  return mask;
}
