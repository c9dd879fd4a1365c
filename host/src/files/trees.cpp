// Whole folder trees by DOS path, worked on the Linux paths the drive table maps them to: removal
// that never follows a link nor changes a file, copies that cost no room (hard links), flushing,
// and how two folders nest.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "dosfs.h"
#include "host/app/workpool.h"
#include "host/files/files.h"

namespace {

namespace fs = std::filesystem;

BOOL FailErrno(int error) {
  SetLastError(error == EEXIST ? ERROR_ALREADY_EXISTS : zd::win32::ErrorFromErrno(error));
  return FALSE;
}

// The entries of a folder, without "." and "..", with what its listing says they are (DT_UNKNOWN
// where it does not say); false with errno set when it cannot be read.
bool ListFolderTypes(const std::string& folder, std::vector<std::pair<std::string, unsigned char>>* entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  for (const dirent* entry = ::readdir(dir); entry != nullptr; entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries->emplace_back(name, entry->d_type);
  }
  ::closedir(dir);
  return true;
}

// The names in a folder alone.
bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  std::vector<std::pair<std::string, unsigned char>> entries;
  if (!ListFolderTypes(folder, &entries)) return false;
  for (auto& entry : entries) names->push_back(std::move(entry.first));
  return true;
}

// A folder's entries changed by Linux calls, told to the Win32 layer around each call: it keeps
// the names of big folders (a location of thousands of client folders), which it then need not read
// again.
bool MakeFolder(const std::string& path, mode_t mode) {
  const zd::win32::EntryChange change({path});
  return ::mkdir(path.c_str(), mode) == 0;
}
bool RemoveFolder(const std::string& path) {
  const zd::win32::EntryChange change({path});
  return ::rmdir(path.c_str()) == 0;
}
bool RemoveEntry(const std::string& path) {
  const zd::win32::EntryChange change({path});
  return ::unlink(path.c_str()) == 0;
}

bool RemoveLinuxTree(const std::string& path);
bool RemoveFolderTree(const std::string& path, mode_t mode);

// An entry of a folder being emptied: what is no folder by its listing goes at once, without a
// look at it first (one that has become a folder since is emptied as one).
bool RemoveListedEntry(const std::string& path, unsigned char type) {
  if (type == DT_DIR || type == DT_UNKNOWN) return RemoveLinuxTree(path);
  if (RemoveEntry(path) || errno == ENOENT) return true;
  return errno == EISDIR && RemoveLinuxTree(path);
}

bool RemoveLinuxTree(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return RemoveEntry(path) || errno == ENOENT;
  return RemoveFolderTree(path, info.st_mode);
}

bool RemoveFolderTree(const std::string& path, mode_t mode) {
  // A folder is never shared with another tree, so it may be opened up to empty it.
  if ((mode & S_IRWXU) != S_IRWXU) ::chmod(path.c_str(), (mode & 07777) | S_IRWXU);
  std::vector<std::pair<std::string, unsigned char>> entries;
  if (!ListFolderTypes(path, &entries)) return false;
  bool removed = true;
  for (const auto& [name, type] : entries) removed = RemoveListedEntry(path + "/" + name, type) && removed;
  return (removed && RemoveFolder(path)) || errno == ENOENT;
}

// A file that cannot be linked is copied with its content, times and permissions.
bool CopyLinuxFile(const std::string& from, const std::string& to) {
  const std::optional<std::string> dosFrom = zd::win32::LinuxToDosPath(from);
  const std::optional<std::string> dosTo = zd::win32::LinuxToDosPath(to);
  if (!dosFrom || !dosTo) {
    errno = ENOENT;
    return false;
  }
  if (CopyFileA(dosFrom->c_str(), dosTo->c_str(), TRUE)) return true;
  errno = zd::win32::ErrnoFromError(GetLastError());
  return false;
}

bool CloneLinuxTree(const std::string& from, const std::string& to,
                    const std::function<bool(const CString& name)>& leaveOut) {
  struct stat folder {};
  if (::lstat(from.c_str(), &folder) != 0) return false;
  if (!S_ISDIR(folder.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (!MakeFolder(to, 0700)) return false;
  // A folder its owner may fill gets its permissions at once, so that the layer can keep its
  // listing from the start: every name the clone makes in it is announced. A folder without them
  // gets them last, so that it could still be filled.
  const mode_t wanted = folder.st_mode & 07777;
  const bool fillable = (wanted & S_IRWXU) == S_IRWXU;
  if (fillable) {
    if (::chmod(to.c_str(), wanted) != 0) return false;
    zd::win32::KeepListingOfNewFolder(to);
  }
  std::vector<std::string> names;
  if (!ListFolder(from, &names)) return false;
  for (const std::string& name : names) {
    if (leaveOut && leaveOut(CString(name.c_str()))) continue;
    const std::string source = from + "/" + name;
    const std::string target = to + "/" + name;
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
      if (!CloneLinuxTree(source, target, leaveOut)) return false;
    } else if (S_ISLNK(info.st_mode)) {
      std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
      const ssize_t length = ::readlink(source.c_str(), link.data(), link.size());
      if (length < 0) return false;
      zd::win32::EntryChange change({target});
      if (::symlink(std::string(link.data(), static_cast<std::size_t>(length)).c_str(), target.c_str()) != 0) return false;
      change.Succeeded({target});
    } else if (S_ISREG(info.st_mode)) {
      bool linked = false;
      {
        zd::win32::EntryChange change({target});
        linked = ::link(source.c_str(), target.c_str()) == 0;
        if (linked) change.Succeeded({target});
      }
      if (!linked && !CopyLinuxFile(source, target)) return false;
    }
  }
  return fillable || ::chmod(to.c_str(), wanted) == 0;
}

// What FlushTree makes durable below path: the files written there (those without another link)
// and the folders. False with errno set when a folder cannot be read.
bool CollectUnflushed(const std::string& path, std::vector<std::string>* files, std::vector<std::string>* folders) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode) && info.st_nlink == 1) files->push_back(path);
  if (!S_ISDIR(info.st_mode)) return true;
  std::vector<std::string> names;
  if (!ListFolder(path, &names)) return false;
  for (const std::string& name : names)
    if (!CollectUnflushed(path + "/" + name, files, folders)) return false;
  folders->push_back(path);
  return true;
}

// fsync of each file and folder, several at once: the file system joins flushes that wait
// together into one commit of its journal, where one after the other each waits for its own. A
// folder's flush makes its entries durable and a file's its data, so neither waits for the other.
// 0, or the errno of a path that was not flushed.
int FlushAll(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  constexpr std::size_t kAtOnce = 16;
  std::atomic<int> failure{0};
  host::WorkPool::Shared().ForEach(files.size() + folders.size(), kAtOnce, [&](std::size_t i) {
    const bool folder = i >= files.size();
    const std::string& path = folder ? folders[i - files.size()] : files[i];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    int none = 0;
    if (!flushed) failure.compare_exchange_strong(none, error != 0 ? error : EIO);
  });
  return failure.load();
}

// The Linux path of a DOS path whose last folders need not exist yet: the drive table maps what
// exists, the rest is appended as given.
std::optional<std::string> MappedPath(const CString& dosPath) {
  if (const std::optional<std::string> linux = host::LinuxPathOf(dosPath)) return linux;
  CString parent;
  CString name;
  VEKFile::SplitPath(dosPath, &parent, &name);
  TermPath(parent, 0);
  if (name.IsEmpty() || parent.IsEmpty() || parent == dosPath) return std::nullopt;
  const std::optional<std::string> above = MappedPath(parent);
  if (!above) return std::nullopt;
  return *above + "/" + name.str();
}

// Where an existing folder or file is, links followed, as the kernel names what it opened: three
// system calls, where resolving a path name by name costs two or three for each of its folders.
std::optional<fs::path> KernelPathOf(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[PATH_MAX + 1];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, PATH_MAX);
  ::close(fd);
  if (length <= 0 || length >= PATH_MAX || buffer[0] != '/') return std::nullopt;  // none, or cut short
  const std::string named(buffer, static_cast<std::size_t>(length));
  // Removed meanwhile: the name says so, and it no longer names the folder.
  if (named.size() >= 10 && named.compare(named.size() - 10, 10, " (deleted)") == 0) return std::nullopt;
  return fs::path(named);
}

// The path with its links resolved as far as it exists, the rest appended as given (what
// weakly_canonical gives for the paths of the drive table, which hold no "." or "..").
fs::path ResolvedAsFarAsItExists(const fs::path& path) {
  fs::path head = path;
  fs::path tail;
  while (!head.empty() && head != head.root_path()) {
    if (const std::optional<fs::path> found = KernelPathOf(head)) return tail.empty() ? *found : *found / tail;
    if (errno != ENOENT && errno != ENOTDIR) break;
    tail = tail.empty() ? head.filename() : head.filename() / tail;
    head = head.parent_path();
  }
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path.lexically_normal() : resolved;
}

// The folder as it lies on disk: its links followed as far as it exists.
fs::path OnDisk(LPCTSTR dosPath) {
  CString folder(dosPath != nullptr ? dosPath : "");
  TermPath(folder, 0);
  const std::optional<std::string> linux = MappedPath(folder);
  if (!linux) return fs::path();
  return ResolvedAsFarAsItExists(fs::path(*linux).lexically_normal());
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

using FolderId = std::pair<dev_t, ino_t>;

// What the folders on the way are, each looked at once for one comparison of several folders,
// whose paths share most of their folders.
class FolderIds {
 public:
  std::optional<FolderId> Of(const fs::path& path) {
    const auto [at, added] = m_ids.try_emplace(path.string());
    if (added) {
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0) at->second = FolderId{info.st_dev, info.st_ino};
    }
    return at->second;
  }

 private:
  std::map<std::string, std::optional<FolderId>> m_ids;
};

// A folder as NestingOf compares it: where it lies on disk, and what it and the folders above it
// are, looked at once however many folders it is compared with.
class PlacedFolder {
 public:
  PlacedFolder(LPCTSTR dosPath, FolderIds& ids) : m_path(OnDisk(dosPath)), m_ids(ids) {
    if (!m_path.empty()) m_id = m_ids.Of(m_path);
  }

  bool Known() const { return !m_path.empty(); }

  // Whether this folder is `inner` or one of the folders above it: by the names, and by the
  // folders that exist (a second mount of a folder has other names).
  bool IsAtOrAbove(const PlacedFolder& inner) const {
    const std::string a = m_path.string();
    const std::string b = inner.m_path.string();
    if (SameNameIgnoringCase(a, b.substr(0, a.size())) && (b.size() == a.size() || b[a.size()] == '/' || a == "/"))
      return true;
    if (!m_id) return false;
    for (fs::path at = inner.m_path; !at.empty(); at = at.parent_path()) {
      if (m_ids.Of(at) == m_id) return true;
      if (at == at.root_path()) break;
    }
    return false;
  }

 private:
  fs::path m_path;
  FolderIds& m_ids;
  std::optional<FolderId> m_id;
};

}  // namespace

BOOL VEKFile::RemoveTree(LPCTSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  CString folder(path);
  TermPath(folder, 0);
  const std::optional<std::string> linux = host::LinuxPathOf(folder);
  if (!linux) return FALSE;
  struct stat info {};
  if (::lstat(linux->c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode))) return FALSE;
  const bool removed = S_ISDIR(info.st_mode) ? RemoveFolderTree(*linux, info.st_mode) : RemoveLinuxTree(*linux);
  return removed ? TRUE : FailErrno(errno);
}

BOOL VEKFile::CloneTree(LPCTSTR source, LPCTSTR destination, const std::function<bool(const CString& name)>& leaveOut) {
  CString from(source != nullptr ? source : "");
  CString to(destination != nullptr ? destination : "");
  TermPath(from, 0);
  TermPath(to, 0);
  const std::optional<std::string> linuxFrom = host::LinuxPathOf(from);
  const std::optional<std::string> linuxTo = host::LinuxPathOf(to);
  if (!linuxFrom || !linuxTo) return FALSE;
  return CloneLinuxTree(*linuxFrom, *linuxTo, leaveOut) ? TRUE : FailErrno(errno);
}

BOOL VEKFile::RemoveClonedFile(LPCTSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  const std::optional<std::string> linux = host::LinuxPathOf(path);
  if (!linux) return FALSE;
  struct stat info {};
  if (::lstat(linux->c_str(), &info) != 0) return FailErrno(errno);
  if (S_ISDIR(info.st_mode)) return FailErrno(EISDIR);
  return RemoveEntry(*linux) ? TRUE : FailErrno(errno);
}

BOOL VEKFile::FlushTree(LPCTSTR folder) {
  CString path(folder != nullptr ? folder : "");
  TermPath(path, 0);
  const std::optional<std::string> linux = host::LinuxPathOf(path);
  if (!linux) return FALSE;
  const int error = FlushLinuxTrees({*linux});
  return error == 0 ? TRUE : FailErrno(error);
}

int VEKFile::FlushLinuxTrees(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  std::vector<std::string> all;
  for (const std::string& folder : folders)
    if (!CollectUnflushed(folder, &files, &all)) return errno != 0 ? errno : EIO;
  return FlushAll(files, all);
}

BOOL VEKFile::IsUnchangedCopy(LPCTSTR copy, LPCTSTR source) {
  if (copy == nullptr || source == nullptr) return FALSE;
  // The look-ups' own status of each: the copy's without links followed (a link is no carried
  // copy), the source's with them.
  const std::optional<zd::win32::LinuxEntry> linuxCopy = zd::win32::DosToLinuxEntry(copy);
  const std::optional<zd::win32::LinuxEntry> linuxSource = zd::win32::DosToLinuxEntry(source);
  if (!linuxCopy || !linuxSource || linuxCopy->isLink || !linuxCopy->status || !linuxSource->status) return FALSE;
  CString folder;
  CString name;
  VEKFile::SplitPath(copy, &folder, &name);
  if (fs::path(linuxCopy->path).filename().string() != name.str()) return FALSE;
  const struct stat& kept = *linuxCopy->status;
  const struct stat& from = *linuxSource->status;
  // A copy gets the source's permissions, then loses its read-only attribute.
  const mode_t copied = (from.st_mode | S_IWUSR) & 0777;
  const bool same = S_ISREG(kept.st_mode) && S_ISREG(from.st_mode) && kept.st_nlink > 1 &&
                    (kept.st_dev != from.st_dev || kept.st_ino != from.st_ino) && kept.st_size == from.st_size &&
                    kept.st_mtim.tv_sec == from.st_mtim.tv_sec && kept.st_mtim.tv_nsec == from.st_mtim.tv_nsec &&
                    (kept.st_mode & 0777) == copied;
  return same ? TRUE : FALSE;
}

VEKFile::Nesting VEKFile::NestingOf(LPCTSTR folder, LPCTSTR other) {
  return NestingOf(folder, std::vector<CString>{CString(other)}).front();
}

std::vector<VEKFile::Nesting> VEKFile::NestingOf(LPCTSTR folder, const std::vector<CString>& others) {
  std::vector<Nesting> nestings;
  FolderIds ids;
  const PlacedFolder a(folder, ids);
  for (const CString& other : others) {
    const PlacedFolder b(other, ids);
    if (!a.Known() || !b.Known()) {
      nestings.push_back(Nesting::Apart);
      continue;
    }
    const bool aHoldsB = a.IsAtOrAbove(b);
    const bool bHoldsA = b.IsAtOrAbove(a);
    if (aHoldsB && bHoldsA)
      nestings.push_back(Nesting::Same);
    else if (bHoldsA)
      nestings.push_back(Nesting::Inside);
    else
      nestings.push_back(aHoldsB ? Nesting::Holds : Nesting::Apart);
  }
  return nestings;
}
