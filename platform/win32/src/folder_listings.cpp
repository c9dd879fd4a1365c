#include "folder_listings.h"

#include <win32/files.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linux_path.h"
#include "text.h"
#include "unique_fd.h"
#include "unpublished_folders.h"

namespace zd::win32::detail {
namespace {

// Two kinds of folder are kept, each with its own room, so that the many small ones never push
// out the few that hold thousands (a backup location, a data location and its second path): at
// most 4 big folders, some 200000 names, a few tens of megabytes; and the last 32 small ones (a
// client's folders, searched for its files several times while the client is copied).
constexpr std::size_t kMinKeptEntries = 1;
constexpr std::size_t kMinBigEntries = 64;
constexpr std::size_t kMaxKeptEntries = 50000;
constexpr std::size_t kMaxKeptBigFolders = 4;
constexpr std::size_t kMaxKeptSmallFolders = 32;

// What says a folder has not changed: the same folder (device, inode) with the same times, size
// and link count. Every entry added, removed or renamed in it moves its change time.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified = {};
  timespec changed = {};
  off_t size = 0;
  nlink_t links = 0;
};

FolderStamp StampOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, info.st_size, info.st_nlink};
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameStamp(const FolderStamp& a, const FolderStamp& b) {
  return a.device == b.device && a.inode == b.inode && SameTime(a.modified, b.modified) &&
         SameTime(a.changed, b.changed) && a.size == b.size && a.links == b.links;
}

// What a kept listing is checked against before it answers: the folder's stamp now; or nothing
// for a folder at or below an unpublished one, whose entries only this process changes, every one
// through this layer, so that its listing stays exact without a look at the folder.
struct Currency {
  bool trusted = false;
  FolderStamp stamp;

  bool Holds(const FolderStamp& kept) const { return trusted || SameStamp(kept, stamp); }
};

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Whether a change in the folder after `listedAt` must show in its times: its last change lies
// further back than one tick of the file system's clock. Times without nanoseconds may come from a
// clock of one or two seconds; the others from the kernel's clock, whose tick is a few milliseconds.
bool SettledBefore(const FolderStamp& stamp, const timespec& listedAt) {
  const std::int64_t last = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  const bool coarse = stamp.modified.tv_nsec == 0 || stamp.changed.tv_nsec == 0;
  const std::int64_t tick = coarse ? 3000000000LL : 20000000LL;
  return last + tick < Nanoseconds(listedAt);
}

// File systems of this machine's kernel, whose folder times change with every entry at once. A
// network or FUSE mount may show a folder's times from its client's cache, from before a change
// made on another machine, so its folders are always read.
bool KeepsTimesLocally(const struct statfs& info) {
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
    case 0x794C7630UL:  // overlay
      return true;
    default:
      return false;
  }
}

bool KeepsTimesLocally(int fd) {
  struct statfs info {};
  return fstatfs(fd, &info) == 0 && KeepsTimesLocally(info);
}

bool KeepsTimesLocally(const std::string& path) {
  struct statfs info {};
  return statfs(path.c_str(), &info) == 0 && KeepsTimesLocally(info);
}

// The names of one folder, by their spelling with case folded; each group in byte order. Each name
// carries the kind of entry the folder's read gave it (a dirent type), or DT_UNKNOWN for a name
// this process made or renamed there.
struct Listing {
  struct Entry {
    std::string name;
    unsigned char type = DT_UNKNOWN;
    bool operator<(const std::string& other) const { return name < other; }
  };
  FolderStamp stamp;
  std::unordered_map<std::string, std::vector<Entry>> byFolded;
  std::uint64_t id = 0;        // tells a listing from a later one of the same folder
  std::uint64_t lastUsed = 0;  // for dropping the least recently used
  int changesUnderway = 0;     // changes of this process begun and not yet taken in
  bool big = false;            // kept in the room of the big folders

  void Add(const std::string& name, unsigned char type) {
    std::vector<Entry>& group = byFolded[UpperCase(name)];
    const auto at = std::lower_bound(group.begin(), group.end(), name);
    if (at != group.end() && at->name == name)
      at->type = type;  // made again, perhaps as another kind
    else
      group.insert(at, Entry{name, type});
  }
  void Remove(const std::string& name) {
    const auto group = byFolded.find(UpperCase(name));
    if (group == byFolded.end()) return;
    std::vector<Entry>& entries = group->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }),
                  entries.end());
    if (entries.empty()) byFolded.erase(group);
  }
};

// Invariant: a listing holds exactly the folder's names whenever the folder shows its stamp and no
// change of this process is underway in it. Listings are made only from a read that began clearly
// after the folder's last change, or for a folder this process has just made empty, and every
// change made through this layer is taken in (by looking at the changed names again) before its
// folder's new stamp is kept.
class ListingCache {
 public:
  static ListingCache& Instance() {
    static ListingCache* cache = new ListingCache;  // never destroyed: used until the process ends
    return *cache;
  }

  // The names equal to `folded` when the listing of `dir` is current; nothing when there is none.
  std::optional<std::vector<std::string>> Lookup(const std::string& dir, const Currency& now, const std::string& folded) {
    std::lock_guard lock(m_mutex);
    const auto found = m_listings.find(dir);
    if (found == m_listings.end()) return std::nullopt;
    Listing& listing = found->second;
    if (listing.changesUnderway > 0) return std::nullopt;
    if (!now.Holds(listing.stamp)) {
      m_listings.erase(found);
      return std::nullopt;
    }
    listing.lastUsed = ++m_clock;
    std::vector<std::string> names;
    const auto group = listing.byFolded.find(folded);
    if (group != listing.byFolded.end())
      for (const Listing::Entry& entry : group->second) names.push_back(entry.name);
    return names;
  }

  // Calls `each` with every entry of `dir` when its listing is current; false when there is none.
  bool ForEach(const std::string& dir, const Currency& now, const EntryVisitor& each) {
    std::lock_guard lock(m_mutex);
    const auto found = m_listings.find(dir);
    if (found == m_listings.end() || found->second.changesUnderway > 0 || !now.Holds(found->second.stamp))
      return false;
    found->second.lastUsed = ++m_clock;
    for (const auto& group : found->second.byFolded)
      for (const Listing::Entry& entry : group.second) each(entry.name, entry.type);
    return true;
  }

  bool Holds(const std::string& dir) {
    std::lock_guard lock(m_mutex);
    return m_listings.count(dir) != 0;
  }

  void Keep(const std::string& dir, Listing listing) {
    std::lock_guard lock(m_mutex);
    const auto found = m_listings.find(dir);
    if (found != m_listings.end() && found->second.changesUnderway > 0) return;
    if (found == m_listings.end()) MakeRoomFor(listing.big);
    listing.id = ++m_clock;
    listing.lastUsed = listing.id;
    m_listings[dir] = std::move(listing);
  }

  void Forget(const std::string& dir) {
    std::lock_guard lock(m_mutex);
    const auto found = m_listings.find(dir);
    if (found != m_listings.end() && found->second.changesUnderway == 0) m_listings.erase(found);
  }

  // As a folder becomes unpublished, after which its listing and those below it answer without
  // a look at the folders: only a listing that matches the folder as it is now stays, and none of
  // the folders below it (they are made afresh, through the layer, or read again).
  void CheckAsUnpublished(const std::string& dir) {
    std::lock_guard lock(m_mutex);
    EraseBelow(dir);
    const auto found = m_listings.find(dir);
    if (found == m_listings.end()) return;
    struct stat info {};
    if (found->second.changesUnderway > 0 || stat(dir.c_str(), &info) != 0 ||
        !SameStamp(found->second.stamp, StampOf(info)))
      m_listings.erase(found);
  }

  // Before a change in `dir`: the id of its listing, now marked as changing, or 0 when none is
  // kept. A listing that no longer matches the folder goes, so the change cannot make it current.
  std::uint64_t BeginChange(const std::string& dir) {
    std::lock_guard lock(m_mutex);
    const auto found = m_listings.find(dir);
    if (found == m_listings.end()) return 0;
    Listing& listing = found->second;
    if (listing.changesUnderway == 0 && !IsAtOrBelowUnpublishedFolder(dir)) {
      struct stat info {};
      if (stat(dir.c_str(), &info) != 0 || !SameStamp(listing.stamp, StampOf(info))) {
        m_listings.erase(found);
        return 0;
      }
    }
    ++listing.changesUnderway;
    return listing.id;
  }

  // After the change: each changed name whose outcome the caller does not know is looked at again,
  // and the folder's new stamp kept (`id` 0: no listing of the folder was kept when the change
  // began). Under the lock, so two changes of the same name are taken in in the order they were
  // made. Whatever the listing of the changed paths themselves was, it goes.
  void EndChange(const std::string& dir, std::uint64_t id, const std::vector<EntryChange::Name>& names) {
    std::lock_guard lock(m_mutex);
    TakeIn(dir, id, names);
    ForgetChangedPaths(dir, names);
  }

 private:
  void TakeIn(const std::string& dir, std::uint64_t id, const std::vector<EntryChange::Name>& names) {
    const auto found = m_listings.find(dir);
    if (id == 0 || found == m_listings.end() || found->second.id != id) return;
    Listing& listing = found->second;
    for (const auto& [name, known] : names) {
      if (known == EntryChange::Outcome::kPresent) {
        listing.Add(name, DT_UNKNOWN);
        continue;
      }
      if (known == EntryChange::Outcome::kGone) {
        listing.Remove(name);
        continue;
      }
      struct stat info {};
      if (lstat(JoinLinux(dir, name).c_str(), &info) == 0) {
        listing.Add(name, IFTODT(info.st_mode));
      } else if (errno == ENOENT) {
        listing.Remove(name);
      } else {
        m_listings.erase(found);
        return;
      }
    }
    // An unpublished folder's listing is not checked against its stamp; it keeps the old one,
    // which the folder no longer shows once it is published.
    if (!IsAtOrBelowUnpublishedFolder(dir)) {
      struct stat info {};
      if (stat(dir.c_str(), &info) != 0) {
        m_listings.erase(found);
        return;
      }
      listing.stamp = StampOf(info);
    }
    --listing.changesUnderway;
  }

  // A path made, removed or renamed is another folder now, or none: its listing goes, and the
  // listings of the folders below it (a folder made gets its empty listing after the change).
  void ForgetChangedPaths(const std::string& dir, const std::vector<EntryChange::Name>& names) {
    if (m_listings.empty()) return;
    for (const EntryChange::Name& changed : names) {
      const std::string path = JoinLinux(dir, changed.name);
      m_listings.erase(path);
      EraseBelow(path);
    }
  }

  // Drops the listings of the folders below `dir`.
  void EraseBelow(const std::string& dir) {
    for (auto it = m_listings.begin(); it != m_listings.end();) {
      const std::optional<std::string_view> below = PathBelow(dir, it->first);
      it = below && !below->empty() ? m_listings.erase(it) : std::next(it);
    }
  }

  // Drops the least recently used listing of the kind when its room is full.
  void MakeRoomFor(bool big) {
    std::size_t kept = 0;
    auto oldest = m_listings.end();
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it) {
      if (it->second.big != big) continue;
      ++kept;
      if (it->second.changesUnderway == 0 && (oldest == m_listings.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    }
    if (kept >= (big ? kMaxKeptBigFolders : kMaxKeptSmallFolders) && oldest != m_listings.end()) m_listings.erase(oldest);
  }

  std::mutex m_mutex;
  std::unordered_map<std::string, Listing> m_listings;
  std::uint64_t m_clock = 0;
};

// Reads the whole folder, calling `each` with every entry; the entries are kept when the folder is
// not empty, was read clearly after its last change and lies on a file system whose folder times
// can be trusted. 0, or the errno of a folder that cannot be read.
int ReadFolder(const std::string& dir, const EntryVisitor& each) {
  timespec listedAt {};
  clock_gettime(CLOCK_REALTIME_COARSE, &listedAt);
  // The entries straight from the kernel: a directory stream would first ask the folder's status
  // for the size of its buffer, a call more at every read.
  const UniqueFd folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!folder.Valid()) return errno;
  std::vector<Listing::Entry> names;
  alignas(struct dirent64) char buffer[32768];
  bool whole = true;
  for (;;) {
    const ssize_t got = getdents64(folder.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      whole = false;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      each(name, entry->d_type);
      names.push_back(Listing::Entry{std::move(name), entry->d_type});
    }
  }
  // A read that failed half way is answered as before, but its names are not kept.
  if (!whole || names.size() < kMinKeptEntries || names.size() > kMaxKeptEntries) return 0;
  // The stamp after the names, and only a folder whose last change lies clearly before the read
  // began: a change during the read or after it would have given the folder a later time.
  struct stat info {};
  if (fstat(folder.Get(), &info) != 0) return 0;
  Listing listing;
  listing.stamp = StampOf(info);
  listing.big = names.size() >= kMinBigEntries;
  if (!SettledBefore(listing.stamp, listedAt) || !KeepsTimesLocally(folder.Get())) return 0;
  for (const Listing::Entry& entry : names) listing.Add(entry.name, entry.type);
  ListingCache::Instance().Keep(dir, std::move(listing));
  return 0;
}

// What a folder's kept listing is checked against, for a folder whose listing is kept: its
// status is asked for only then, and only when the caller has not just read it and the folder is
// not unpublished.
std::optional<Currency> KeptListingCurrency(const std::string& dir, const struct stat* known = nullptr) {
  if (!ListingCache::Instance().Holds(dir)) return std::nullopt;
  if (IsAtOrBelowUnpublishedFolder(dir)) return Currency{true, {}};
  if (known != nullptr) return Currency{false, StampOf(*known)};
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) return std::nullopt;
  return Currency{false, StampOf(info)};
}

}  // namespace

void KeepListingOfNewFolder(const std::string& dir) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !KeepsTimesLocally(dir)) return;
  Listing listing;
  listing.stamp = StampOf(info);
  ListingCache::Instance().Keep(dir, std::move(listing));
}

std::optional<EntryLookup> KeptEntryEqualIgnoringCase(const std::string& dir, const std::string& name,
                                                       const struct stat* dirInfo) {
  const std::optional<Currency> currency = KeptListingCurrency(dir, dirInfo);
  if (!currency) return std::nullopt;
  const auto names = ListingCache::Instance().Lookup(dir, *currency, UpperCase(name));
  if (!names) return std::nullopt;
  if (names->empty()) return EntryLookup{};
  // The kept name is checked: at worst a listing misses a new spelling, never names a lost one.
  struct stat entry {};
  if (lstat(JoinLinux(dir, names->front()).c_str(), &entry) == 0) return EntryLookup{true, names->front(), 0};
  ListingCache::Instance().Forget(dir);
  return std::nullopt;
}

EntryLookup FindEqualIgnoringCase(const std::string& dir, const std::string& name, const struct stat* dirInfo) {
  if (std::optional<EntryLookup> kept = KeptEntryEqualIgnoringCase(dir, name, dirInfo)) return std::move(*kept);
  EntryLookup result;
  result.error = ReadFolder(dir, [&](const std::string& candidate, unsigned char) {
    if (EqualsNoCase(candidate, name) && (!result.found || candidate < result.name)) {
      result.found = true;
      result.name = candidate;
    }
  });
  return result;
}

void CheckListingsAsUnpublished(const std::string& dir) { ListingCache::Instance().CheckAsUnpublished(dir); }

bool KnownMissingFromUnpublishedFolder(const std::string& dir, const std::string& name) {
  if (!IsAtOrBelowUnpublishedFolder(dir)) return false;
  const auto names = ListingCache::Instance().Lookup(dir, Currency{true, {}}, UpperCase(name));
  return names && names->empty();
}

int ForEachEntry(const std::string& dir, const EntryVisitor& each, const struct stat* dirInfo) {
  const std::optional<Currency> currency = KeptListingCurrency(dir, dirInfo);
  if (currency && ListingCache::Instance().ForEach(dir, *currency, each)) return 0;
  return ReadFolder(dir, each);
}

}  // namespace zd::win32::detail

namespace zd::win32 {

void KeepListingOfNewFolder(const std::string& linuxPath) { detail::KeepListingOfNewFolder(linuxPath); }

EntryChange::EntryChange(std::initializer_list<std::string_view> linuxPaths) {
  const int savedErrno = errno;  // the caller's, of the call the change is made around
  for (const std::string_view path : linuxPaths) {
    if (path.empty()) continue;
    const std::string folder = detail::ParentOf(path);
    const std::string name(path.substr(path.rfind('/') + 1));
    auto joined = std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder& f) { return f.path == folder; });
    if (joined == m_folders.end()) {
      const std::uint64_t id = detail::ListingCache::Instance().BeginChange(folder);
      joined = m_folders.insert(m_folders.end(), Folder{folder, id, {}});
    }
    joined->names.push_back({name, Outcome::kLookAgain});
  }
  errno = savedErrno;
}

void EntryChange::Mark(std::string_view linuxPath, Outcome outcome) {
  if (linuxPath.empty()) return;
  const std::string folder = detail::ParentOf(linuxPath);
  const std::string_view name = linuxPath.substr(linuxPath.rfind('/') + 1);
  for (Folder& changed : m_folders) {
    if (changed.path != folder) continue;
    for (Name& touched : changed.names)
      if (touched.name == name) touched.outcome = outcome;
  }
}

void EntryChange::Succeeded(std::initializer_list<std::string_view> present, std::initializer_list<std::string_view> gone) {
  for (const std::string_view path : present) Mark(path, Outcome::kPresent);
  for (const std::string_view path : gone) Mark(path, Outcome::kGone);
}

EntryChange::~EntryChange() {
  const int savedErrno = errno;
  for (const Folder& folder : m_folders) detail::ListingCache::Instance().EndChange(folder.path, folder.id, folder.names);
  errno = savedErrno;
}

}  // namespace zd::win32
