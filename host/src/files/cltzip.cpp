#include "host/files/cltzip.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/find.h>
#include <win32/paths.h>

#include "aes_entry.h"
#include "dosfs.h"
#include "host/app/log.h"
#include "host/app/workpool.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "zipio.h"

namespace {

using host::zipio::Archive;

std::string ArchiveKey() { return host::Profile::IsLoaded() ? host::Profile::Current().secrets.archiveKey : std::string(); }

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

std::optional<std::string> Linux(LPCTSTR dos) {
  std::optional<std::string> path = host::LinuxPathOf(dos);
  if (!path) SetLastError(ERROR_PATH_NOT_FOUND);
  return path;
}

// Opens an existing archive for reading with the firm's key; false with the last error set.
bool OpenSource(LPCTSTR dos, Archive* archive, std::string* linuxPath = nullptr) {
  // One look-up tells where the archive is and what it is.
  const std::optional<zd::win32::LinuxEntry> source = dos != nullptr ? zd::win32::DosToLinuxEntry(dos) : std::nullopt;
  if (!source || !source->exists || (source->status && S_ISDIR(source->status->st_mode)))
    return Fail(ERROR_FILE_NOT_FOUND);
  DWORD error = 0;
  *archive = Archive::OpenRead(source->path, &error);
  if (!archive->IsOpen()) return Fail(error == ERROR_FILE_NOT_FOUND ? ERROR_FILE_NOT_FOUND : ERROR_FILE_CORRUPT);
  archive->SetPassword(ArchiveKey());
  if (linuxPath != nullptr) *linuxPath = source->path;
  return true;
}

// The entries of an open archive; false, with the last error set, when two of them share a name
// or one has none: readers would disagree on which one is the file, and libzip would keep what
// it set up for the entry an added one of the same name replaces.
bool EntriesOf(const Archive& archive, std::vector<host::zipio::EntryInfo>* entries) {
  *entries = archive.Entries();
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (const host::zipio::EntryInfo& entry : *entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  if ((!names.empty() && names.front().empty()) || std::adjacent_find(names.begin(), names.end()) != names.end())
    return Fail(ERROR_FILE_CORRUPT);
  return true;
}

// Makes a new archive at dst: written under a temporary name next to it by fill, then moved into
// place, so that dst appears whole or not at all. In a folder no one reads yet (a client's staging
// folder) a new archive is written under its own name. False with the last error set.
BOOL WriteArchive(LPCTSTR dst, const std::function<BOOL(Archive&)>& fill) {
  if (dst == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::optional<zd::win32::LinuxEntry> target = zd::win32::DosToLinuxEntry(dst);
  if (target && !target->exists && zd::win32::IsBelowUnpublishedFolder(target->path)) {
    DWORD error = 0;
    Archive archive = Archive::CreateInMemory(target->path, &error, true);
    if (!archive.IsOpen()) return Fail(ERROR_WRITE_FAULT);
    if (!fill(archive)) return FALSE;
    return archive.Commit(&error) ? TRUE : Fail(error);
  }
  const std::string tempDos = host::TempSibling(dst);
  const std::optional<std::string> temp = Linux(tempDos.c_str());
  if (!temp) return FALSE;
  DWORD error = 0;
  Archive archive = Archive::CreateInMemory(*temp, &error);
  if (!archive.IsOpen()) return Fail(ERROR_WRITE_FAULT);
  if (!fill(archive)) return FALSE;
  if (!archive.Commit(&error)) {
    DeleteFileA(tempDos.c_str());
    return Fail(error);
  }
  return host::ReplaceWith(tempDos.c_str(), dst);
}

using host::zipio::EntryInfo;

bool IsAesEntry(const EntryInfo& entry) {
  return host::zipio::AesKeyBits(entry.encryptionMethod) != 0;
}

// A deflated entry keeps its deflate stream: only the encryption changes, so nothing is
// compressed again. Other entries are decompressed and compressed anew.
bool KeepsStream(const EntryInfo& entry) { return entry.deflated && (IsAesEntry(entry) || !entry.encrypted); }

// One entry as read for the copy: its deflate stream (encrypted for the new archive when it has
// a password), or its data when it is compressed anew.
struct EntryData {
  std::string data;
  bool read = false;
  bool encrypted = false;
  host::zipio::InflatedStream inflated;  // what a kept stream inflates to
  DWORD error = 0;
};

// A kept stream is inflated once all the same, without keeping what it gives: the new entry
// carries the size and CRC of its real data, never what the source's directory says of it. A
// stream that is damaged, gives another size than the source records, or another CRC where the
// source records one, is not copied.
bool StreamIsSound(const EntryInfo& entry, const std::string& deflated, host::zipio::InflatedStream* inflated) {
  return host::zipio::Inflate(deflated, entry.size, inflated) && inflated->size == entry.size &&
         (!entry.hasCrc || inflated->crc == entry.crc);
}

EntryData ReadForCopy(const Archive& source, std::size_t index, const EntryInfo& entry, const std::string& password) {
  EntryData result;
  if (!KeepsStream(entry)) {
    result.read = source.Read(index, &result.data, &result.error);
    return result;
  }
  if (!source.ReadCompressed(index, &result.data, &result.error)) return result;
  if (!StreamIsSound(entry, result.data, &result.inflated)) {
    result.data.clear();
    result.error = ERROR_FILE_CORRUPT;
    return result;
  }
  result.read = true;
  if (!password.empty()) {
    // When no salt can be had here, libzip encrypts the stream when it writes it.
    std::string stored;
    if (host::zipio::EncryptAesEntry(result.data, 256, password, &stored)) {
      result.data = std::move(stored);
      result.encrypted = true;
    }
  }
  return result;
}

// ReadForCopy on a thread of its own: running out of memory there fails the entry instead of
// ending the process.
EntryData ReadForCopyGuarded(const Archive& source, std::size_t index, const EntryInfo& entry,
                             const std::string& password) {
  try {
    return ReadForCopy(source, index, entry, password);
  } catch (const std::bad_alloc&) {
    EntryData failed;
    failed.error = ERROR_NOT_ENOUGH_MEMORY;
    return failed;
  }
}

// Whether reading the entry for the copy derives a key: to decrypt it, or to encrypt it anew.
bool NeedsKey(const EntryInfo& entry, const std::string& password) {
  return IsAesEntry(entry) || (!password.empty() && KeepsStream(entry));
}

// Reads every entry of the archive, encrypting each kept stream with password when it is not
// empty. Deriving an entry's key is most of the cost of a conversion, and the entries do not
// depend on one another, so they are read on several threads at once, each thread with the
// archive opened on its own, the largest entries first. The result is the same as reading them
// one after the other.
std::vector<EntryData> ReadAllForCopy(const Archive& source, const std::string& linuxPath, const std::string& key,
                                      const std::vector<EntryInfo>& entries, const std::string& password) {
  constexpr std::size_t kMaxThreads = 8;
  std::vector<EntryData> read(entries.size());
  const std::size_t keyed = static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [&password](const EntryInfo& entry) { return NeedsKey(entry, password); }));
  static const std::size_t cores = std::thread::hardware_concurrency();  // read from the system once
  const std::size_t threads = std::min({cores, keyed, kMaxThreads});
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].compressedSize > entries[b].compressedSize;
  });

  std::atomic<std::size_t> next{0};
  auto work = [&](const Archive& archive) {
    for (std::size_t k = next++; k < order.size(); k = next++)
      read[order[k]] = ReadForCopyGuarded(archive, order[k], entries[order[k]], password);
  };
  // The readers share the process's work pool: reader 0 reads through the archive already open
  // (no other reader touches it), every other one opens the archive for itself, unless the others
  // have read everything by then.
  host::WorkPool::Shared().ForEach(std::max<std::size_t>(threads, 1), threads, [&](std::size_t reader) {
    if (reader == 0) return work(source);
    if (next.load() >= order.size()) return;
    DWORD error = 0;
    Archive own = Archive::OpenRead(linuxPath, &error);
    if (!own.IsOpen()) return;  // the others read its share
    own.SetPassword(key);
    work(own);
  });
  return read;
}

// The entry as the new archive records it: a kept stream with the size and CRC of its data.
EntryInfo AsWritten(const EntryInfo& entry, const EntryData& read) {
  EntryInfo written = entry;
  written.size = read.inflated.size;
  written.crc = read.inflated.crc;
  written.hasCrc = true;
  return written;
}

// What reading an archive for its copy gives: its entries and what was read of each, or why it
// could not be read.
struct ReadArchive {
  bool ok = false;
  DWORD error = 0;
  std::vector<EntryInfo> entries;
  std::vector<EntryData> read;
};

// Reads the archive at linuxPath with the firm's key, for a copy whose entries are encrypted with
// password when it is not empty. Touches nothing but that file, so it may run on any thread.
ReadArchive ReadArchiveForCopy(const std::string& linuxPath, const std::string& key, const std::string& password) {
  ReadArchive result;
  DWORD error = 0;
  Archive source = Archive::OpenRead(linuxPath, &error);
  if (!source.IsOpen()) {
    result.error = error == ERROR_FILE_NOT_FOUND ? ERROR_FILE_NOT_FOUND : ERROR_FILE_CORRUPT;
    return result;
  }
  source.SetPassword(key);
  if (!EntriesOf(source, &result.entries)) {
    result.error = GetLastError();
    return result;
  }
  result.read = ReadAllForCopy(source, linuxPath, key, result.entries, password);
  // A wrong key or a damaged entry shows here, before anything is written.
  for (const EntryData& entry : result.read) {
    if (entry.read) continue;
    result.error = entry.error;
    return result;
  }
  result.ok = true;
  return result;
}

// What identifies a file's bytes without reading them: a file replaced or written since has
// another inode, size or time. The status-change time is among them because no program can set
// it: a file written in place whose modification time was then set back still shows the write.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  struct timespec statusChanged = {};
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(statusChanged, other.statusChanged);
  }
  static bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

std::optional<FileStamp> StampOf(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileStamp> StampOf(const std::string& linuxPath) {
  struct stat info {};
  if (::stat(linuxPath.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

// Archives read ahead of their conversion, on the work pool. A reading is taken only when the
// file is still the one that was read (its stamp before and after the reading, and when it is
// taken, are the same), and for the same password; otherwise the conversion reads it itself.
// At most kMaxAhead readings wait besides the one about to be taken: the oldest goes first.
class ConversionsAhead {
 public:
  static constexpr std::size_t kMaxAhead = 32;

  void Start(const std::string& linuxPath, const std::string& key, const std::string& password) {
    const std::optional<FileStamp> stamp = StampOf(linuxPath);
    if (!stamp) return;
    const std::lock_guard<std::mutex> hold(m_mutex);
    for (const auto& slot : m_slots)
      if (slot->path == linuxPath && slot->password == password) return;
    if (m_slots.size() > kMaxAhead) m_slots.pop_front();  // its reading ends unseen
    auto slot = std::make_shared<Slot>();
    slot->path = linuxPath;
    slot->password = password;
    slot->before = *stamp;
    slot->job = host::WorkPool::Shared().Start([slot, key] {
      slot->result = ReadArchiveForCopy(slot->path, key, slot->password);
      slot->after = StampOf(slot->path);
    });
    m_slots.push_back(std::move(slot));
  }

  // `now` is the source's status as just looked up.
  std::optional<ReadArchive> Take(const std::string& linuxPath, const std::string& password, const struct stat& now) {
    std::shared_ptr<Slot> slot;
    {
      const std::lock_guard<std::mutex> hold(m_mutex);
      for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if ((*it)->path != linuxPath) continue;
        slot = *it;
        m_slots.erase(it);
        break;
      }
    }
    if (!slot || slot->password != password) return std::nullopt;
    try {
      slot->job->Wait();
    } catch (const std::exception&) {
      return std::nullopt;  // read again, here
    }
    const std::optional<FileStamp> stamp = StampOf(now);
    if (!stamp || !(*stamp == slot->before) || !slot->after || !(*slot->after == slot->before)) return std::nullopt;
    return std::move(slot->result);
  }

  void Drop() {
    std::deque<std::shared_ptr<Slot>> slots;
    {
      const std::lock_guard<std::mutex> hold(m_mutex);
      slots.swap(m_slots);
    }
    for (const auto& slot : slots) {
      try {
        slot->job->Wait();
      } catch (const std::exception&) {
      }
    }
  }

 private:
  struct Slot {
    std::string path;
    std::string password;
    FileStamp before;
    std::optional<FileStamp> after;
    ReadArchive result;
    std::shared_ptr<host::WorkPool::Job> job;
  };
  std::mutex m_mutex;
  std::deque<std::shared_ptr<Slot>> m_slots;
};

ConversionsAhead& Ahead() {
  static ConversionsAhead* const ahead = new ConversionsAhead;  // its readings may outlive static destruction
  return *ahead;
}

// Every entry of src, decrypted, into a new archive at dst (as WriteArchive writes it), each
// encrypted with password when it is not empty.
bool Recompress(LPCTSTR src, LPCTSTR dst, const std::string& password) {
  // One look-up gives the source's path and the status a conversion ahead is checked against.
  const std::optional<zd::win32::LinuxEntry> source = src != nullptr ? zd::win32::DosToLinuxEntry(src) : std::nullopt;
  if (!source || !source->status || S_ISDIR(source->status->st_mode)) return Fail(ERROR_FILE_NOT_FOUND);
  std::optional<ReadArchive> ahead = Ahead().Take(source->path, password, *source->status);
  vek_core_library::dbg::log("::archives") << (ahead ? "read ahead: " : "read now: ") << src;
  ReadArchive archive = ahead ? std::move(*ahead) : ReadArchiveForCopy(source->path, ArchiveKey(), password);
  if (!archive.ok) return Fail(archive.error);
  const std::vector<EntryInfo>& entries = archive.entries;
  std::vector<EntryData>& read = archive.read;
  return WriteArchive(dst, [&](Archive& target) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      bool added = false;
      if (read[i].encrypted)
        added = target.AddEncrypted(AsWritten(entries[i], read[i]), std::move(read[i].data));
      else if (KeepsStream(entries[i]))
        added = target.AddDeflated(AsWritten(entries[i], read[i]), std::move(read[i].data), password);
      else
        added = target.AddData(entries[i].name, read[i].data, password, entries[i].mtime);
      if (!added) return Fail(ERROR_WRITE_FAULT);
    }
    return TRUE;
  });
}

bool NameMatches(const CString& name, const CString& pattern) {
  return zd::win32::WildcardMatch(pattern, name);
}

}  // namespace

// ---- CTaxCltZip

CString CTaxCltZip::GetZipName(TaxSys sys, const CTaxCID& id) { return host::ZipFileName(sys, id); }

BOOL CTaxCltZip::IsUnencryptedZipFile(LPCTSTR path) {
  Archive archive;
  if (!OpenSource(path, &archive)) return FALSE;
  for (const host::zipio::EntryInfo& entry : archive.Entries())
    if (entry.encrypted) return FALSE;
  return TRUE;
}

void CTaxCltZip::ConvertAhead(LPCTSTR src, bool bAddEncryption) {
  if (src == nullptr) return;
  const std::string key = ArchiveKey();
  if (bAddEncryption && key.empty()) return;
  const std::optional<std::string> path = host::LinuxPathOf(src);
  if (path) Ahead().Start(*path, key, bAddEncryption ? key : std::string());
}

void CTaxCltZip::DropConversionsAhead() { Ahead().Drop(); }

BOOL CTaxCltZip::DeRecompressRemovingEncryption(LPCTSTR src, LPCTSTR dst) {
  const bool done = Recompress(src, dst, std::string());
  vek_core_library::dbg::log("::archives") << (done ? "unencrypted " : "could not unencrypt ") << src << " to " << dst;
  return done ? TRUE : FALSE;
}

BOOL CTaxCltZip::DeRecompressAddingEncryption(LPCTSTR src, LPCTSTR dst) {
  const std::string key = ArchiveKey();
  if (key.empty()) return Fail(ERROR_INVALID_PASSWORD);
  const bool done = Recompress(src, dst, key);
  vek_core_library::dbg::log("::archives") << (done ? "encrypted " : "could not encrypt ") << src << " to " << dst;
  return done ? TRUE : FALSE;
}

// ---- CTaxCIDZip

CTaxCIDZip::CTaxCIDZip(LPCTSTR dir, const CTaxCID& id, int option) : m_strDir(dir != nullptr ? dir : ""), m_cid(id) {
  TermPath(m_strDir, 1);
  if (option == 1 && id.bIsValCID() && !m_strDir.IsEmpty()) m_strDir += id.CreateCltDir() + "\\";
}

CString CTaxCIDZip::GetPathZipName() const {
  if (!m_cid.bIsValCID() || m_strDir.IsEmpty()) return CString();
  for (VEKFile::iterator it = VEKFile::beginFiles(m_strDir + "?" + m_cid.GetString() + host::kZipExtension);
       it != VEKFile::endFiles(); ++it) {
    CTaxCID found;
    if (host::IsZipFileName(*it, &found) && found == m_cid) return it.path();
  }
  return CString();
}

CString CTaxCIDZip::GetZipName() const {
  CString name;
  VEKFile::SplitPath(GetPathZipName(), nullptr, &name);
  return name;
}

namespace {

// Extracts the entries whose names pass the filter into folder (a DOS path ending in '\').
bool Extract(const CString& zipPath, const CString& folder, const std::function<bool(const CString&)>& wanted,
             bool replace) {
  Archive archive;
  std::vector<host::zipio::EntryInfo> entries;
  if (!OpenSource(zipPath, &archive) || !EntriesOf(archive, &entries)) return false;
  CString archiveName;
  VEKFile::SplitPath(zipPath, nullptr, &archiveName);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CString name(entries[i].name);
    // An entry named like the archive would replace the archive it comes from.
    if (!host::zipio::IsSafeEntryName(entries[i].name) || name.CompareNoCase(archiveName) == 0) {
      vek_core_library::dbg::log("::archives") << "skipped the entry '" << entries[i].name << "' of " << zipPath;
      continue;
    }
    if (!wanted(name)) continue;
    const CString target = folder + name;
    if (!replace && VEKFile::Exist(target)) continue;
    std::string data;
    DWORD error = 0;
    if (!archive.Read(i, &data, &error)) return Fail(error);
    if (!host::WriteWholeFile(target, data.data(), data.size())) return false;
  }
  return true;
}

}  // namespace

BOOL CTaxCIDZip::Decompress() {
  const CString zipPath = GetPathZipName();
  if (zipPath.IsEmpty()) return Fail(ERROR_FILE_NOT_FOUND);
  return Extract(zipPath, m_strDir, [](const CString&) { return true; }, true);
}

BOOL CTaxCIDZip::AssureLocalPattern(LPCTSTR pattern) {
  if (pattern == nullptr) return FALSE;
  CString folder;
  CString namePattern;
  VEKFile::SplitPath(pattern, &folder, &namePattern);
  const CString zipPath = GetPathZipName();
  if (!zipPath.IsEmpty() && !folder.IsEmpty() && VEKFile::IsDir(folder))
    Extract(zipPath, folder, [&](const CString& name) { return NameMatches(name, namePattern); }, false);
  return VEKFile::beginFiles(pattern) != VEKFile::endFiles();
}

BOOL CTaxCIDZip::CompressPattern(LPCTSTR pattern, TaxSys sys, int replace) {
  if (pattern == nullptr || !m_cid.bIsValCID() || m_strDir.IsEmpty()) return Fail(ERROR_INVALID_PARAMETER);
  const std::string key = ArchiveKey();
  if (key.empty()) return Fail(ERROR_INVALID_PASSWORD);
  const CString zipDos = m_strDir + host::ZipFileName(sys, m_cid);
  Archive existing;
  const bool keepOld = replace == 0 && VEKFile::Exist(zipDos);
  std::vector<host::zipio::EntryInfo> entries;
  if (keepOld && (!OpenSource(zipDos, &existing) || !EntriesOf(existing, &entries))) return FALSE;
  std::vector<CString> packed;
  const BOOL written = WriteArchive(zipDos, [&](Archive& target) {
    for (VEKFile::iterator it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) {
      if (host::IsZipFileName(*it, nullptr)) continue;  // never the archive inside itself
      const std::optional<std::string> source = Linux(it.path());
      if (!source || !target.AddFile((*it).str(), *source, key, 0)) return Fail(ERROR_READ_FAULT);
      packed.push_back(*it);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool replaced = std::any_of(packed.begin(), packed.end(), [&](const CString& name) {
        return name.CompareNoCase(entries[i].name.c_str()) == 0;
      });
      std::string data;
      DWORD error = 0;
      if (replaced) continue;
      if (!existing.Read(i, &data, &error)) return Fail(error);
      if (!target.AddData(entries[i].name, data, key, entries[i].mtime)) return Fail(ERROR_WRITE_FAULT);
    }
    return TRUE;
  });
  vek_core_library::dbg::log("::archives") << (written ? "packed " : "could not pack ") << packed.size()
                                           << " files into " << zipDos;
  return written;
}

// ---- VEKCompress

VEKCompress::~VEKCompress() = default;

BOOL VEKCompress::Attach(LPCTSTR path) {
  Detach();
  Archive archive;
  if (!OpenSource(path, &archive)) return FALSE;
  m_strPath = path;
  return TRUE;
}

void VEKCompress::Detach() { m_strPath.Empty(); }

int VEKCompress::GetCount() const {
  Archive archive;
  if (!IsAttached() || !OpenSource(m_strPath, &archive)) return 0;
  return static_cast<int>(archive.Entries().size());
}

BOOL VEKCompress::RemoveAll() {
  if (!IsAttached()) return FALSE;
  const std::string empty = host::zipio::EmptyArchive();
  return host::WriteWholeFile(m_strPath, empty.data(), empty.size());
}

BOOL VEKCompress::Pack(LPCTSTR zipPath, const std::vector<CString>& files) {
  return WriteArchive(zipPath, [&](Archive& archive) {
    for (const CString& file : files) {
      CString name;
      VEKFile::SplitPath(file, nullptr, &name);
      const std::optional<std::string> source = Linux(file);
      if (!source || !archive.AddFile(name.str(), *source, std::string(), 0)) return Fail(ERROR_READ_FAULT);
    }
    return TRUE;
  });
}
