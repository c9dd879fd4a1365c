#include "resolve.h"

#include <win32/errors.h>
#include <win32/paths.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "file_info.h"
#include "folder_listings.h"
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

// The spellings of a name that differ from it only in the case of ASCII letters, in byte order.
std::vector<std::string> CaseVariants(const std::string& name) {
  std::vector<std::string> variants = {UpperCase(name)};
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (FoldCase(name[i]) < 'A' || FoldCase(name[i]) > 'Z') continue;
    const std::size_t count = variants.size();
    for (std::size_t v = 0; v < count; ++v) {
      std::string lower = variants[v];
      lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
      variants.push_back(std::move(lower));
    }
  }
  std::sort(variants.begin(), variants.end());
  return variants;
}

// A name with this many letters or fewer is looked up by trying each of its spellings, which
// costs less than reading a folder of many entries (client folders in a location of thousands) or
// one that changes all the time (a data location a restore fills), whose names are not kept. A
// name of more than two letters has eight spellings or more: in a folder of a few blocks, reading
// it takes fewer calls, and its names are kept once it has settled.
constexpr int kMaxProbedLetters = 4;
constexpr int kMaxAlwaysProbedLetters = 2;
constexpr off_t kMaxReadFirstBytes = 16 * 1024;

int LetterCount(std::string_view name) {
  int letters = 0;
  for (const char c : name)
    if (FoldCase(c) >= 'A' && FoldCase(c) <= 'Z') ++letters;
  return letters;
}

bool ProbeSpellings(std::string_view name, const struct stat& dirInfo) {
  const int letters = LetterCount(name);
  return letters <= kMaxAlwaysProbedLetters || (letters <= kMaxProbedLetters && dirInfo.st_size > kMaxReadFirstBytes);
}

// The entry of `dir` that `name` stands for: the exact name first, otherwise the entry equal to
// it ignoring case; of several, the one first in byte order, so the choice never changes.
// `missing` is a path just found not to exist as given, so it is not looked at again; `dirInfo`
// the folder's status, just read.
EntryLookup FindEntry(const std::string& dir, const struct stat& dirInfo, const std::string& name,
                      const std::string& missing) {
  struct stat info {};
  const std::string exact = JoinLinux(dir, name);
  if (exact != missing) {
    if (lstat(exact.c_str(), &info) == 0) return {true, name, 0};
    if (errno != ENOENT) return {false, {}, errno};
  }
  // A kept listing answers without a call (a new staging folder, a client's folder just searched).
  if (std::optional<EntryLookup> kept = KeptEntryEqualIgnoringCase(dir, name, &dirInfo)) return std::move(*kept);
  if (ProbeSpellings(name, dirInfo)) {
    // The same choice as reading the folder: every entry equal ignoring case is one of these.
    for (const std::string& variant : CaseVariants(name)) {
      if (variant == name) continue;
      if (lstat(JoinLinux(dir, variant).c_str(), &info) == 0) return {true, variant, 0};
      if (errno != ENOENT) return {false, {}, errno};
    }
    // A folder that cannot be read answers as when it is read.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.c_str()), closedir);
    return folder ? EntryLookup{} : EntryLookup{false, {}, errno};
  }
  return FindEqualIgnoringCase(dir, name, &dirInfo);
}

std::optional<Target> Fail(unsigned long code) {
  SetLastError(static_cast<DWORD>(code));
  return std::nullopt;
}

std::mutex g_currentMutex;
std::optional<std::string> g_current;  // set by SetCurrentDirectoryA

// Components never hold a slash and are never "." or "..", so every path below stays below the
// volume's folder.
std::string JoinParts(const std::string& folder, const std::vector<std::string>& parts, std::size_t count) {
  std::string path = folder;
  for (std::size_t i = 0; i < count; ++i) path = JoinLinux(path, parts[i]);
  return path;
}

// The walk, one component at a time: each is looked up as given, else ignoring case.
// `currentInfo` is the status of `current`, the folder the walk starts in.
std::optional<Target> WalkFrom(const DosPath& full, Target target, std::string current, struct stat currentInfo,
                               std::size_t first, const std::string& missing) {
  for (std::size_t i = first; i < full.parts.size(); ++i) {
    const bool last = i + 1 == full.parts.size();
    EntryLookup entry = FindEntry(current, currentInfo, full.parts[i], missing);
    if (!entry.found) {
      if (entry.error != 0 && entry.error != ENOENT) return Fail(ErrorFromErrno(entry.error));
      if (!last) return Fail(ERROR_PATH_NOT_FOUND);
      target.path = JoinLinux(current, full.parts[i]);
      return target;
    }
    current = JoinLinux(current, entry.name);
    if (!last && (stat(current.c_str(), &currentInfo) != 0 || !S_ISDIR(currentInfo.st_mode)))
      return Fail(ERROR_PATH_NOT_FOUND);
  }
  target.path = current;
  Refresh(target);
  return target;
}

// What the walk finds, found with fewer calls where the names are spelt as on disk: when the
// whole path exists as given, every component is the exact entry the walk would take first; when
// only some folder above it does, the walk has just the components below that left to look up.
// Otherwise `missing` is the path when it was not there as given. `path` is the whole path as
// given.
bool ResolveExactly(const std::string& path, Target& target, std::string& missing) {
  // One call gives the birth time as well, which a file's attributes and times include.
  struct stat linkInfo {};
  struct timespec created {};
  if (!StatusWithCreationTime(path.c_str(), linkInfo, created)) {
    if (errno == ENOENT) missing = path;
    return false;
  }
  target.path = path;
  target.exists = true;
  target.isLink = S_ISLNK(linkInfo.st_mode);
  target.info = linkInfo;
  if (!target.isLink) target.created = created;
  target.reachable = !target.isLink || stat(path.c_str(), &target.info) == 0;
  if (!target.reachable) target.info = {};
  return true;
}

// The deepest folder above the last component that exists spelt as given (which says the
// volume's folder is there too), with its status and the number of components it spans: the walk
// from there takes the same entries as the walk from the volume's folder, which would take the
// exact names first. Looked for upwards only past folders that are not there.
struct FolderFound {
  std::string path;
  std::size_t parts = 0;
};

std::optional<FolderFound> DeepestFolderAsGiven(const DosPath& full, const Target& target, struct stat& info) {
  for (std::size_t count = full.parts.size(); count-- > 1;) {
    std::string folder = JoinParts(target.volume.folder, full.parts, count);
    if (stat(folder.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return std::nullopt;
      return FolderFound{std::move(folder), count};
    }
    if (errno != ENOENT) return std::nullopt;
  }
  return std::nullopt;
}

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

std::optional<DosPath> FullPath(std::string_view path) {
  // A path from a root never looks at the current directory, so it is not asked for.
  const bool fromRoot = (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) ||
                        (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]));
  return ParseDosPath(path, fromRoot ? std::string() : CurrentDirectory());
}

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

  Target target;
  target.dos = full;
  target.volume = *volume;
  // A path below the volume's folder that exists as given, or whose folder does, says the
  // volume's folder is there; only otherwise is the volume's folder itself looked at.
  std::string missing;
  if (!full.parts.empty()) {
    // A name new in a folder no one else sees yet (a copy being put together) is known missing
    // from the folder's kept listing, without a look-up.
    const std::string parent = JoinParts(target.volume.folder, full.parts, full.parts.size() - 1);
    std::string path = JoinLinux(parent, full.parts.back());
    if (KnownMissingFromUnpublishedFolder(parent, full.parts.back())) {
      target.path = std::move(path);
      return target;
    }
    if (ResolveExactly(path, target, missing)) return target;
    struct stat folderInfo {};
    if (std::optional<FolderFound> folder = DeepestFolderAsGiven(full, target, folderInfo))
      return WalkFrom(full, std::move(target), std::move(folder->path), folderInfo, folder->parts, missing);
  }
  struct stat rootInfo {};
  if (stat(volume->folder.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) {
    const bool media = volume->type == DRIVE_REMOVABLE || volume->type == DRIVE_CDROM;
    return Fail(media ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);
  }
  const std::string root = target.volume.folder;
  return WalkFrom(full, std::move(target), root, rootInfo, 0, missing);
}

void Refresh(Target& target) {
  target.created.reset();
  struct stat linkInfo {};
  target.exists = lstat(target.path.c_str(), &linkInfo) == 0;
  target.isLink = target.exists && S_ISLNK(linkInfo.st_mode);
  target.reachable = target.exists && stat(target.path.c_str(), &target.info) == 0;
  if (!target.reachable) target.info = {};
}

}  // namespace zd::win32::detail
