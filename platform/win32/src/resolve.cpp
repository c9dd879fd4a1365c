#include "resolve.h"

#include <win32/errors.h>
#include <win32/paths.h>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "linux_path.h"
#include "text.h"

namespace zd::win32::detail {
namespace {

// Characters that a DOS file name cannot hold (wildcards are split off by the search first).
bool IsValidName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::strchr("<>:\"|?*", c) != nullptr) return false;
  }
  return true;
}

struct EntryLookup {
  bool found = false;
  std::string name;
  int error = 0;
};

// The entry of `dir` that `name` stands for: the exact name first, otherwise the entry equal to
// it ignoring case; of several, the one first in byte order, so the choice never changes.
EntryLookup FindEntry(const std::string& dir, const std::string& name) {
  struct stat info {};
  if (lstat(JoinLinux(dir, name).c_str(), &info) == 0) return {true, name, 0};
  if (errno != ENOENT) return {false, {}, errno};
  std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(dir.c_str()), closedir);
  if (!stream) return {false, {}, errno};
  EntryLookup result;
  while (dirent* entry = readdir(stream.get())) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EqualsNoCase(candidate, name) && (!result.found || candidate < result.name)) {
      result.found = true;
      result.name = std::string(candidate);
    }
  }
  return result;
}

std::optional<Target> Fail(unsigned long code) {
  SetLastError(static_cast<DWORD>(code));
  return std::nullopt;
}

std::mutex g_currentMutex;
std::optional<std::string> g_current;  // set by SetCurrentDirectoryA

}  // namespace

std::string Target::GivenPath() const {
  if (dos.parts.empty()) return path;
  return JoinLinux(ParentOf(path), dos.parts.back());
}

std::string CurrentDirectory() {
  {
    std::lock_guard lock(g_currentMutex);
    if (g_current) return *g_current;
  }
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  return LinuxToDosPath(buffer).value_or(std::string());
}

void SetCurrentDirectoryText(std::optional<std::string> text) {
  std::lock_guard lock(g_currentMutex);
  g_current = std::move(text);
}

std::optional<DosPath> FullPath(std::string_view path) { return ParseDosPath(path, CurrentDirectory()); }

std::optional<Target> Resolve(std::string_view dosPath) {
  auto full = FullPath(dosPath);
  if (!full) return std::nullopt;
  return Resolve(*full);
}

std::optional<Target> Resolve(const char* dosPath) {
  if (dosPath == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return Resolve(std::string_view(dosPath));
}

std::optional<Target> Resolve(const DosPath& full) {
  auto volume = Drives().Find(full.volume);
  if (!volume) return Fail(full.IsShare() ? ERROR_BAD_NETPATH : ERROR_INVALID_DRIVE);
  for (const std::string& part : full.parts)
    if (!IsValidName(part)) return Fail(ERROR_INVALID_NAME);

  struct stat rootInfo {};
  if (stat(volume->folder.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) {
    const bool media = volume->type == DRIVE_REMOVABLE || volume->type == DRIVE_CDROM;
    return Fail(media ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);
  }

  // Components never hold a slash and are never "." or "..", so the walk stays below the
  // volume's folder.
  Target target;
  target.dos = full;
  target.volume = *volume;
  std::string current = volume->folder;
  for (std::size_t i = 0; i < full.parts.size(); ++i) {
    const bool last = i + 1 == full.parts.size();
    EntryLookup entry = FindEntry(current, full.parts[i]);
    if (!entry.found) {
      if (entry.error != 0 && entry.error != ENOENT) return Fail(ErrorFromErrno(entry.error));
      if (!last) return Fail(ERROR_PATH_NOT_FOUND);
      target.path = JoinLinux(current, full.parts[i]);
      return target;
    }
    current = JoinLinux(current, entry.name);
    if (!last) {
      struct stat info {};
      if (stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Fail(ERROR_PATH_NOT_FOUND);
    }
  }
  target.path = current;
  Refresh(target);
  return target;
}

void Refresh(Target& target) {
  struct stat linkInfo {};
  target.exists = lstat(target.path.c_str(), &linkInfo) == 0;
  target.isLink = target.exists && S_ISLNK(linkInfo.st_mode);
  target.reachable = target.exists && stat(target.path.c_str(), &target.info) == 0;
  if (!target.reachable) target.info = {};
}

}  // namespace zd::win32::detail
