// The send-to data file (".zpk"): how the host packs the folder that a Send To filled, and how it
// checks and unpacks a data file that another office sent, for Receive From (docs/host.md, "The
// send-to data file").
//
// A data file is a standard zip archive. Its first entry, "info.dat", holds the line
// "contents-hint:<category text>", from which the Restore dialog takes its category; then comes
// every folder and file of the send-to folder under its relative name ('/' between folders). With
// a password every entry is AES-256 encrypted (the WinZip AE-2 form that common zip tools read);
// without one the archive is plain. Paths given and handed out are DOS paths.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace host::transfer {

inline constexpr const char kInfoFileName[] = "info.dat";
inline constexpr const char kContentsHint[] = "contents-hint:";

// Why a data file could not be packed or unpacked; what() is one line for the person.
class DataFileError : public std::runtime_error {
 public:
  enum class Kind {
    Unreadable,     // not there, not a zip archive, or damaged
    Unsafe,         // an entry that may not be unpacked: a name that is not plain and relative, a link, ...
    TooLarge,       // more entries or bytes than a data file may hold, or than the disk has room for
    NeedsPassword,  // encrypted, and no password given
    WrongPassword,  // encrypted with another password
    CannotWrite,    // the file system refused (a folder or file could not be made or written)
  };
  DataFileError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};

// Packs the send-to folder into a new data file. The file is written under a temporary name in
// its folder and takes its name only when complete; a file that exists under that name is never
// replaced (DataFileError). A link inside the folder is refused rather than packed.
void PackDataFile(const std::string& folder, const std::string& dataFile, const std::string& password,
                  const std::string& category);

// What a received data file may hold at most. A tax office's send-to of even a large firm is far
// below these; an archive that claims more is not a data file but an attempt to fill the disk.
struct UnpackLimits {
  std::size_t maxEntries = 200000;
  unsigned long long maxEntryBytes = 4ULL << 30;
  unsigned long long maxTotalBytes = 64ULL << 30;
};

// Whether a data file asks for a password (any entry encrypted); DataFileError when it is not a
// readable data file.
bool DataFileIsEncrypted(const std::string& dataFile);

// A new, empty folder readable by its owner only, in the platform's temporary folder ($TMPDIR, or
// /tmp) and reached through the drive table; it goes, with everything in it, with the object.
class PrivateFolder {
 public:
  // prefix starts the folder's name ("zdrecv" gives zdrecv-XXXXXX); DataFileError when no such
  // folder can be made or no drive maps it.
  explicit PrivateFolder(const std::string& prefix);
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&&) = delete;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

  // The folder as a DOS path with its trailing backslash, and as the Linux path it maps to.
  const std::string& Dos() const { return m_dos; }
  const std::string& Linux() const { return m_linux; }

 private:
  std::string m_dos;
  std::string m_linux;
};

// A data file unpacked into a new private folder ("zdrecv-XXXXXX"), which goes with the object
// unless the receive-from service has removed it already.
class ReceivedFolder {
 public:
  // Checks every entry of the data file before anything is written (names, kinds, sizes, the
  // room on the disk), then unpacks it; the password is checked with the first entry. On any
  // failure the new folder is removed again and DataFileError says why.
  static ReceivedFolder Unpack(const std::string& dataFile, const std::string& password,
                               const UnpackLimits& limits = UnpackLimits());

  const std::string& Dos() const { return m_folder.Dos(); }
  const std::string& Linux() const { return m_folder.Linux(); }
  // How many files it holds.
  std::size_t Files() const { return m_files; }

 private:
  explicit ReceivedFolder(PrivateFolder folder) : m_folder(std::move(folder)) {}
  PrivateFolder m_folder;
  std::size_t m_files = 0;
};

// Whether a data file's entry name is a plain relative name: names of files and folders that
// the host would make itself, separated by '/', with neither an empty part, "." or "..", a drive,
// a backslash nor a character that no file name may hold. A folder entry ends with '/'.
bool IsPlainRelativeName(const std::string& name);

}  // namespace host::transfer
