// The mapping of DOS paths onto Linux through the drive table.
#pragma once

#include <win32/drives.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "dos_path.h"

namespace zd::win32::detail {

// A DOS path mapped onto Linux. Every folder on the way exists; the last component may not.
struct Target {
  DosPath dos;
  Volume volume;
  std::string path;        // the Linux path
  bool exists = false;     // the last component exists (a dangling link counts)
  bool isLink = false;     // the last component is a symbolic link
  struct stat info = {};   // what the path names, links followed (valid when `reachable`)
  bool reachable = false;  // `info` was read: the entry exists and a link's target too
  // The birth time of an entry that is no link, where the look-up that found it read it too.
  std::optional<struct timespec> created;

  bool IsDirectory() const { return reachable && S_ISDIR(info.st_mode); }
  bool IsReadOnly() const { return reachable && (info.st_mode & S_IWUSR) == 0; }
  // The Linux path of the last component spelt as given (for a name that differs only in case).
  std::string GivenPath() const;
};

// The current directory as a full DOS path; empty when none can be formed.
std::string CurrentDirectory();

// Sets (a full DOS path) or forgets the current directory.
void SetCurrentDirectoryText(std::optional<std::string> text);

// The full DOS path of `path`; sets the last error when it has no meaning.
std::optional<DosPath> FullPath(std::string_view path);

// Maps a DOS path. On failure the last error says why: ERROR_INVALID_DRIVE (a letter that is
// not mapped), ERROR_BAD_NETPATH (a share that is not mapped), ERROR_NOT_READY (a removable
// volume whose folder is missing), ERROR_PATH_NOT_FOUND (a folder on the way is missing),
// ERROR_INVALID_NAME (a character a DOS name cannot hold).
std::optional<Target> Resolve(std::string_view dosPath);
std::optional<Target> Resolve(const char* dosPath);
std::optional<Target> Resolve(const DosPath& full);

// Reads the status of `target.path` again (after a change).
void Refresh(Target& target);

}  // namespace zd::win32::detail
