// DOS paths: full paths, the current directory, the temporary folder, and the conversion
// between DOS paths and Linux paths through the drive table.
#pragma once

#include <win32/types.h>

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// C run time: the absolute form of relPath, lexically (nothing needs to exist). absPath null:
// a malloc'd buffer the caller frees. Null with errno ERANGE when maxLength is too small.
char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength);

// Both return the length copied without the terminating zero, or, when the buffer is too
// small, the size needed including it; 0 on failure with the last error set.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
// The DOS form of $TMPDIR (when absolute) or /tmp, with a terminating backslash.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

namespace zd::win32 {

// The full DOS path of `path` against the DOS current directory, as GetFullPathNameA gives it:
// '/' becomes '\', "." and ".." are resolved (never above the volume root), repeated
// separators collapse, a trailing separator stays. Sets the last error and returns nothing for
// an empty path, an embedded NUL or a share without a server or share name.
std::optional<std::string> FullDosPath(std::string_view path);

// The volume root of a path: "X:\" or "\\server\share\" (case as given).
std::optional<std::string> VolumeRoot(std::string_view path);

// The Linux path that a DOS path names, looked up component by component ignoring case.
// Components that do not exist yet keep their given case, but every folder on the way must
// exist. Sets the last error (ERROR_INVALID_DRIVE, ERROR_BAD_NETPATH, ERROR_PATH_NOT_FOUND,
// ERROR_INVALID_NAME …) and returns nothing when the path cannot be mapped.
std::optional<std::string> DosToLinuxPath(std::string_view dosPath);

// The same, with what the look-up found there: whether the entry exists, whether it is a symbolic
// link, and its status (a link's target's; none when the target is missing).
struct LinuxEntry {
  std::string path;
  bool exists = false;
  bool isLink = false;
  std::optional<struct stat> status;
};
std::optional<LinuxEntry> DosToLinuxEntry(std::string_view dosPath);

// The DOS path of a Linux path (made absolute against the process's working directory): the
// drive or share whose folder is the longest one containing the path. Nothing when no entry
// contains it or a name holds a backslash.
std::optional<std::string> LinuxToDosPath(std::string_view linuxPath);

// Forgets a current directory set with SetCurrentDirectoryA: it is then again the DOS form of
// the process's working directory.
void ResetCurrentDirectory();

}  // namespace zd::win32
