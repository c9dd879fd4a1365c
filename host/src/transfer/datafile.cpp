#include "host/transfer/datafile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>
#include <win32/printable.h>
#include <win32/win32.h>

#include "../files/dosfs.h"
#include "../files/zipio.h"
#include "host/documents/docref.h"
#include "host/files/restricted.h"

namespace host::transfer {

namespace fs = std::filesystem;
using Kind = DataFileError::Kind;
using zipio::EntryInfo;

namespace {

// Inside the received folder, which only its owner can enter, files and folders get the modes a
// program of the user makes (the umask applies): a restore copies them on into the data location,
// where the office's other users read them too.
constexpr mode_t kFileMode = 0666;
constexpr mode_t kFolderMode = 0777;

// The longest entry name taken: with the temporary folder in front it still fits a DOS path.
constexpr std::size_t kMaxNameLength = 200;

std::string Quoted(const std::string& text) { return "\"" + zd::win32::PrintableText(text) + "\""; }

// The Linux path of a DOS path; a path that cannot be mapped is a DataFileError of the kind given,
// saying whether its drive or a folder on the way is missing.
std::string LinuxOf(const std::string& dosPath, const char* what, Kind kind) {
  const auto linux = host::LinuxPathOf(dosPath.c_str());
  if (linux) return *linux;
  const DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)
    throw DataFileError(
        kind, std::string(what) + " " + Quoted(dosPath) + " cannot be reached: a folder on its way does not exist");
  throw DataFileError(kind, std::string(what) + " " + Quoted(dosPath) + " is on no drive of the profile");
}

std::string SystemText(int error) { return std::error_code(error, std::generic_category()).message(); }

// ---- packing ----

long long ModificationTime(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_mtime) : 0;
}

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? static_cast<unsigned>(status.st_mode) : 0;
}

// The folder's entries in a stable order (names as bytes), folders before what they hold.
std::vector<fs::path> FolderTree(const fs::path& root) {
  std::vector<fs::path> entries;
  std::error_code error;
  fs::recursive_directory_iterator walk(root, fs::directory_options::none, error);
  if (error)
    throw DataFileError(Kind::Unreadable,
                        "the send-to folder " + Quoted(root.string()) + " cannot be read: " + error.message());
  for (const fs::directory_entry& entry : walk) {
    const fs::path relative = entry.path().lexically_relative(root);
    if (entry.is_symlink())
      throw DataFileError(Kind::Unsafe, "the send-to folder holds a link, " + Quoted(relative.generic_string()) +
                                            ", which is not sent");
    entries.push_back(relative);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string InfoText(const std::string& category) { return std::string(kContentsHint) + category + "\n"; }

// A new name beside the file that no other run uses, so that the finished archive is renamed into place.
std::string PartName(const std::string& linuxFile) {
  return linuxFile + ".zdpart-" + std::to_string(static_cast<long>(::getpid()));
}

// ---- receiving ----

bool IsPlainPart(const std::string& part) {
  return part.size() <= 255 && CDocRef::IsPlainName(part.c_str()) &&
         !CRestrictedDirs::bIsRestricted(part.c_str(), true);
}

// What an entry is, from the attributes its writer recorded.
enum class EntryKind { File, Folder, Other };

EntryKind KindOf(const EntryInfo& entry) {
  const bool folderName = !entry.name.empty() && entry.name.back() == '/';
  if (entry.madeBy == ZIP_OPSYS_UNIX) {
    const unsigned mode = static_cast<unsigned>(entry.externalAttributes >> 16);
    const unsigned type = mode & S_IFMT;
    if (type == S_IFDIR) return folderName ? EntryKind::Folder : EntryKind::Other;
    if (type != 0 && type != S_IFREG) return EntryKind::Other;  // a link, a device, a pipe
  }
  return folderName ? EntryKind::Folder : EntryKind::File;
}

bool IsReadOnly(const EntryInfo& entry) {
  if (entry.madeBy == ZIP_OPSYS_UNIX && (entry.externalAttributes >> 16) != 0)
    return ((entry.externalAttributes >> 16) & S_IWUSR) == 0;
  return (entry.externalAttributes & 0x01) != 0;  // the DOS read-only attribute
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

struct Checked {
  std::vector<std::size_t> order;  // entries to unpack, folders first where they came
  unsigned long long bytes = 0;
  bool encrypted = false;
};

zipio::Archive OpenDataFile(const std::string& linuxFile, const std::string& shown) {
  DWORD error = 0;
  zipio::Archive archive = zipio::Archive::OpenRead(linuxFile, &error);
  if (!archive.IsOpen()) {
    if (error == ERROR_FILE_NOT_FOUND)
      throw DataFileError(Kind::Unreadable, "the data file " + shown + " does not exist");
    throw DataFileError(Kind::Unreadable, "the data file " + shown + " is not a zip archive or is damaged");
  }
  return archive;
}

// Every entry is looked at before anything is written: a data file that holds one entry that may
// not be unpacked is refused whole.
Checked CheckEntries(const std::vector<EntryInfo>& entries, const UnpackLimits& limits, const std::string& shown) {
  if (entries.size() > limits.maxEntries)
    throw DataFileError(Kind::TooLarge, "the data file " + shown + " holds " + std::to_string(entries.size()) +
                                            " entries, more than the " + std::to_string(limits.maxEntries) +
                                            " a data file may hold");
  Checked checked;
  std::map<std::string, EntryKind> seen;  // names ignoring case, as the drive table looks them up
  std::size_t plain = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryInfo& entry = entries[i];
    const std::string& name = entry.name;
    if (!IsPlainRelativeName(name))
      throw DataFileError(Kind::Unsafe, "the data file " + shown + " holds an entry named " + Quoted(name) +
                                            ", which is not a plain relative name; nothing was unpacked");
    const EntryKind kind = KindOf(entry);
    if (kind == EntryKind::Other)
      throw DataFileError(Kind::Unsafe, "the data file " + shown + " holds " + Quoted(name) +
                                            ", which is a link or another special file; nothing was unpacked");
    if (entry.size > limits.maxEntryBytes)
      throw DataFileError(Kind::TooLarge, "the data file's entry " + Quoted(name) + " claims " +
                                              std::to_string(entry.size) + " bytes, more than the " +
                                              std::to_string(limits.maxEntryBytes) + " an entry may hold");
    checked.bytes += entry.size;
    if (checked.bytes > limits.maxTotalBytes)
      throw DataFileError(Kind::TooLarge, "the data file " + shown + " unpacks to more than the " +
                                              std::to_string(limits.maxTotalBytes) + " bytes a data file may hold");
    if (entry.encrypted) {
      if (zipio::AesKeyBits(entry.encryptionMethod) == 0)
        throw DataFileError(Kind::Unreadable,
                            "the data file's entry " + Quoted(name) + " is encrypted in a way other than AES");
      checked.encrypted = true;
    } else if (kind == EntryKind::File) {
      ++plain;
    }
    // Each folder on the way must not be a file of the archive, nor the entry a folder already.
    std::string path = name;
    if (kind == EntryKind::Folder) path.pop_back();
    for (std::size_t cut = path.find('/'); cut != std::string::npos; cut = path.find('/', cut + 1)) {
      const auto parent = seen.emplace(Upper(path.substr(0, cut)), EntryKind::Folder).first;
      if (parent->second != EntryKind::Folder)
        throw DataFileError(Kind::Unsafe, "the data file " + shown + " holds " + Quoted(path.substr(0, cut)) +
                                              " both as a file and as a folder; nothing was unpacked");
    }
    const auto [it, added] = seen.emplace(Upper(path), kind);
    if (!added && !(kind == EntryKind::Folder && it->second == EntryKind::Folder))
      throw DataFileError(Kind::Unsafe, "the data file " + shown + " holds " + Quoted(path) +
                                            " twice (names are the same ignoring case); nothing was unpacked");
    checked.order.push_back(i);
  }
  // An encrypted data file whose files are not all encrypted could carry any plain file into the
  // received folder beside the encrypted ones.
  if (checked.encrypted && plain > 0)
    throw DataFileError(Kind::Unsafe, "the data file " + shown + " is only partly encrypted; nothing was unpacked");
  return checked;
}

// The platform's temporary folder (TMPDIR), which the drive table maps.
std::string TemporaryBase() {
  char temp[MAX_PATH] = {};
  if (GetTempPathA(MAX_PATH, temp) == 0)
    throw DataFileError(Kind::CannotWrite, "the temporary folder is on no drive of the profile");
  const auto linux = host::LinuxPathOf(temp);
  if (!linux) throw DataFileError(Kind::CannotWrite, "the temporary folder " + Quoted(temp) + " cannot be reached");
  return *linux;
}

void CheckRoom(const std::string& folder, unsigned long long bytes) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return;  // not measurable: writing tells
  const unsigned long long room = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  if (bytes > room)
    throw DataFileError(Kind::TooLarge, "the data file unpacks to " + std::to_string(bytes) +
                                            " bytes, and the disk of " + Quoted(folder) + " has " +
                                            std::to_string(room) + " bytes free");
}

// Removes a tree the host made, whatever read-only files it holds; links are removed, never entered.
void RemoveTree(const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  // Told to the Win32 layer once done, so that the look-ups in the parent folder are not held
  // back while the tree goes.
  const zd::win32::EntryChange removed({folder});
}

class Unpacker {
 public:
  Unpacker(const zipio::Archive& archive, const std::vector<EntryInfo>& entries, std::string root)
      : m_archive(archive), m_entries(entries), m_root(std::move(root)) {}

  std::size_t Unpack(const Checked& checked) {
    std::size_t files = 0;
    for (const std::size_t index : checked.order) {
      const EntryInfo& entry = m_entries[index];
      if (KindOf(entry) == EntryKind::Folder) {
        MakeFolders(entry.name.substr(0, entry.name.size() - 1));
        continue;
      }
      const std::size_t slash = entry.name.rfind('/');
      if (slash != std::string::npos) MakeFolders(entry.name.substr(0, slash));
      WriteFile(index, entry);
      ++files;
    }
    return files;
  }

 private:
  void MakeFolders(const std::string& relative) {
    std::string path = m_root;
    std::size_t start = 0;
    while (start <= relative.size()) {
      std::size_t end = relative.find('/', start);
      if (end == std::string::npos) end = relative.size();
      path += "/" + relative.substr(start, end - start);
      const zd::win32::EntryChange change({path});
      if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST)
        throw DataFileError(Kind::CannotWrite, "the folder " + Quoted(path) + " cannot be made: " + SystemText(errno));
      start = end + 1;
    }
  }

  void WriteFile(std::size_t index, const EntryInfo& entry) {
    const std::string path = m_root + "/" + entry.name;
    // The tree is new and every name in it was checked, so nothing can be there yet: a file that
    // is would be an entry that names it twice, or another program at work in the folder.
    int fd = -1;
    {
      const zd::win32::EntryChange change({path});
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    }
    if (fd < 0)
      throw DataFileError(Kind::CannotWrite, "the file " + Quoted(path) + " cannot be made: " + SystemText(errno));
    int writeError = 0;
    const auto sink = [fd, &writeError](const char* bytes, std::size_t count) {
      while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
          if (errno == EINTR) continue;
          writeError = errno;
          return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
      }
      return true;
    };
    DWORD error = 0;
    const bool read =
        IsAe2WithoutCrc(entry) ? ReadAe2(index, entry, sink, &error) : m_archive.ReadTo(index, sink, &error);
    const long long exact = m_archive.ExactTime(index);
    const long long mtime = exact > 0 ? exact : entry.mtime;
    if (read && mtime > 0) {
      const timespec times[2] = {{mtime, 0}, {mtime, 0}};
      ::futimens(fd, times);
    }
    if (read && IsReadOnly(entry)) {
      struct stat status {};
      if (::fstat(fd, &status) == 0) ::fchmod(fd, status.st_mode & 07555);
    }
    const bool closed = ::close(fd) == 0;
    if (!read) {
      if (writeError != 0)
        throw DataFileError(Kind::CannotWrite,
                            "the file " + Quoted(path) + " cannot be written: " + SystemText(writeError));
      if (error == ERROR_INVALID_PASSWORD)
        throw DataFileError(Kind::WrongPassword, "the password does not open the data file");
      throw DataFileError(Kind::Unreadable, "the data file's entry " + Quoted(entry.name) + " is damaged");
    }
    if (!closed)
      throw DataFileError(Kind::CannotWrite, "the file " + Quoted(path) + " cannot be written: " + SystemText(errno));
  }

  // An AES entry in the AE-2 form carries no CRC (its authentication code stands for it), as
  // 7-Zip writes them; libzip checks the CRC anyway for all but the smallest entries, so such an
  // entry is decrypted and checked here and inflated from memory.
  static bool IsAe2WithoutCrc(const EntryInfo& entry) {
    constexpr unsigned long long kLibzipTrustsCrcFrom = 20;
    return zipio::AesKeyBits(entry.encryptionMethod) != 0 && entry.crc == 0 && entry.size >= kLibzipTrustsCrcFrom;
  }

  bool ReadAe2(std::size_t index, const EntryInfo& entry, const std::function<bool(const char*, std::size_t)>& sink,
               DWORD* error) const {
    std::string stored;  // decrypted, with its authentication code checked
    if (!m_archive.ReadCompressed(index, &stored, error)) return false;
    if (!entry.deflated) {
      if (stored.size() != entry.size) return Damaged(error);
      return sink(stored.data(), stored.size()) || WriteFault(error);
    }
    bool sinkRefused = false;
    const auto guarded = [&](const char* bytes, std::size_t count) {
      return sink(bytes, count) || (sinkRefused = true, false);
    };
    zipio::InflatedStream inflated;
    if (!zipio::InflateTo(stored, entry.size, guarded, &inflated))
      return sinkRefused ? WriteFault(error) : Damaged(error);
    return inflated.size == entry.size || Damaged(error);
  }

  static bool Damaged(DWORD* error) {
    *error = ERROR_FILE_CORRUPT;
    return false;
  }
  static bool WriteFault(DWORD* error) {
    *error = ERROR_WRITE_FAULT;
    return false;
  }

  const zipio::Archive& m_archive;
  const std::vector<EntryInfo>& m_entries;
  std::string m_root;
};

}  // namespace

bool IsPlainRelativeName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  const std::string path = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
  if (path.empty()) return false;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (!IsPlainPart(path.substr(start, end - start))) return false;  // an empty part too
    start = end + 1;
  }
  return true;
}

void PackDataFile(const std::string& folder, const std::string& dataFile, const std::string& password,
                  const std::string& category) {
  const fs::path root = LinuxOf(folder, "the send-to folder", Kind::Unreadable);
  const std::string target = LinuxOf(dataFile, "the data file", Kind::CannotWrite);
  if (fs::exists(fs::symlink_status(target)))
    throw DataFileError(Kind::CannotWrite, "the data file " + Quoted(target) + " exists already; it is not replaced");
  const std::vector<fs::path> tree = FolderTree(root);
  const std::string part = PartName(target);
  DWORD error = 0;
  zipio::Archive archive = zipio::Archive::Create(part, &error);
  if (!archive.IsOpen()) throw DataFileError(Kind::CannotWrite, "the data file " + Quoted(target) + " cannot be made");
  bool added = archive.AddData(kInfoFileName, InfoText(category), password, static_cast<long long>(::time(nullptr)));
  for (const fs::path& relative : tree) {
    if (!added) break;
    const fs::path full = root / relative;
    const std::string name = relative.generic_string();
    if (fs::is_directory(fs::symlink_status(full))) {
      added = archive.AddFolder(name, ModificationTime(full));
    } else {
      added = archive.AddFile(name, full.string(), password, ModificationTime(full)) &&
              archive.SetUnixMode(name, ModeOf(full)) && archive.SetExactTime(name, ModificationTime(full));
    }
  }
  if (!added || !archive.Commit(&error)) {
    const zd::win32::EntryChange change({part});
    ::unlink(part.c_str());
    throw DataFileError(Kind::CannotWrite, "the data file " + Quoted(target) + " cannot be written");
  }
  // Every name made or removed beside the target is told to the Win32 layer, which may keep the
  // folder's listing.
  const zd::win32::EntryChange change({part, target});
  // A name taken meanwhile is not replaced: the link fails, and the finished file stays aside.
  if (::link(part.c_str(), target.c_str()) != 0) {
    const int linkError = errno;
    ::unlink(part.c_str());
    throw DataFileError(Kind::CannotWrite,
                        "the data file " + Quoted(target) + " cannot be written: " + SystemText(linkError));
  }
  ::unlink(part.c_str());
}

bool DataFileIsEncrypted(const std::string& dataFile) {
  const std::string linuxFile = LinuxOf(dataFile, "the data file", Kind::Unreadable);
  const zipio::Archive archive = OpenDataFile(linuxFile, Quoted(linuxFile));
  const std::vector<EntryInfo> entries = archive.Entries(zipio::EntryNames::Raw);
  return std::any_of(entries.begin(), entries.end(), [](const EntryInfo& entry) { return entry.encrypted; });
}

PrivateFolder::PrivateFolder(const std::string& prefix) {
  const std::string base = TemporaryBase();
  std::string pattern = base + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw DataFileError(Kind::CannotWrite,
                        "no temporary folder can be made in " + Quoted(base) + ": " + SystemText(errno));
  const auto dos = zd::win32::LinuxToDosPath(pattern);
  if (!dos) {
    RemoveTree(pattern);
    throw DataFileError(Kind::CannotWrite,
                        "the temporary folder " + Quoted(pattern) + " is on no drive of the profile");
  }
  m_linux = pattern;
  m_dos = *dos;
  if (m_dos.back() != '\\') m_dos.push_back('\\');
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : m_dos(std::move(other.m_dos)), m_linux(std::move(other.m_linux)) {
  other.m_linux.clear();
}

PrivateFolder::~PrivateFolder() {
  if (!m_linux.empty()) RemoveTree(m_linux);
}

ReceivedFolder ReceivedFolder::Unpack(const std::string& dataFile, const std::string& password,
                                      const UnpackLimits& limits) {
  const std::string linuxFile = LinuxOf(dataFile, "the data file", Kind::Unreadable);
  const std::string shown = Quoted(linuxFile);
  zipio::Archive archive = OpenDataFile(linuxFile, shown);
  const std::vector<EntryInfo> entries = archive.Entries(zipio::EntryNames::Raw);
  const Checked checked = CheckEntries(entries, limits, shown);
  if (checked.encrypted && password.empty())
    throw DataFileError(Kind::NeedsPassword, "the data file " + shown + " is protected by a password");
  archive.SetPassword(password);
  CheckRoom(TemporaryBase(), checked.bytes);
  ReceivedFolder received{PrivateFolder("zdrecv")};
  received.m_files = Unpacker(archive, entries, received.Linux()).Unpack(checked);  // on failure the folder goes
  return received;
}

}  // namespace host::transfer
