// Disk space and drive types, from the drive table: the file system's own figures, or those of
// an entry's simulated capacity.
#pragma once

#include <win32/drives.h>
#include <win32/types.h>

// lpRootPathName is "X:\" or "\\server\share\" (a folder below a root answers for its volume;
// null: the current directory's). Sectors are 512 bytes; sectors per cluster follow the file
// system's block size; cluster counts are clamped to 32 bits. A removable or CD drive whose
// folder is missing fails with ERROR_NOT_READY.
BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);
// lpDirectoryName is any existing folder (null: the current directory). Any output may be null.
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);
// The table's type for the root of the path; DRIVE_NO_ROOT_DIR when the volume is not mapped,
// or, for a fixed or remote volume, when its folder is missing.
UINT GetDriveTypeA(LPCSTR lpRootPathName);
// Bit 0 for A: … bit 25 for Z:, one for each mapped letter.
DWORD GetLogicalDrives();

using LPFN_GetDiskFreeSpaceExA = BOOL (*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
