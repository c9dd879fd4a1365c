// libzip underneath the client archives. Paths are Linux paths here; the callers map DOS paths.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <win32/types.h>

struct zip;
struct zip_source;

namespace host::zipio {

struct EntryInfo {
  std::string name;
  bool encrypted = false;
  unsigned short encryptionMethod = 0;
  unsigned long long size = 0;
  unsigned long long compressedSize = 0;  // as stored
  long long mtime = 0;
  bool deflated = false;  // the entry's data is a deflate stream
  unsigned long crc = 0;  // of the uncompressed data
  bool hasCrc = false;
  unsigned char madeBy = 0;            // the system that wrote the entry's attributes (ZIP_OPSYS_*)
  unsigned long externalAttributes = 0;  // as that system keeps them (Unix: the mode in the high 16 bits)
};

// How Entries gives names: as libzip guesses them (CP437 names turned into UTF-8), or as the bytes
// stand in the archive, for names that go back to the file system as they came.
enum class EntryNames { Guessed, Raw };

// Deflate cannot make a stream inflate to more than 1032 times its length; an entry that claims
// more, with any method, is taken as damaged rather than read into that much memory.
constexpr unsigned long long kMaxExpansion = 1032;

// What a raw deflate stream inflates to, read without keeping it.
struct InflatedStream {
  unsigned long long size = 0;
  unsigned long crc = 0;
};

// Inflates the stream once, counting its bytes and their CRC-32. False when the bytes are not
// exactly one whole deflate stream or inflate to more than limit bytes.
bool Inflate(std::string_view deflated, unsigned long long limit, InflatedStream* result);
// The same, handing what it inflates to sink piece by piece; a sink that answers false stops it
// (false).
bool InflateTo(std::string_view deflated, unsigned long long limit,
               const std::function<bool(const char*, std::size_t)>& sink, InflatedStream* result);

// The key length of an AES encryption method (128, 192, 256); 0 for any other method.
int AesKeyBits(unsigned short encryptionMethod);

// An open archive; closed (its changes dropped) when it goes.
class Archive {
 public:
  Archive() = default;
  Archive(Archive&& other) noexcept;
  Archive& operator=(Archive&& other) noexcept;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive();

  // Opens an existing archive for reading; *error gets a Win32 error code on failure. Every read
  // of an entry is bounded by what the file can hold: an entry whose sizes claim more than its
  // stored bytes can give, or whose data runs past its size, is damaged (ERROR_FILE_CORRUPT).
  static Archive OpenRead(const std::string& path, DWORD* error);
  // Opens an existing archive to change it (the changes are written by Commit).
  static Archive OpenChange(const std::string& path, DWORD* error);
  // Creates a new archive (a file that exists is replaced when it is committed).
  static Archive Create(const std::string& path, DWORD* error);
  // The same, built in memory and written to the file in one piece when it is committed: for an
  // archive of a few megabytes at most (a client's), whose path is a temporary name of this
  // process, so the library need not write, read back and rename a file of its own. With
  // `newNameOnly` the commit makes the file only where none is (else ERROR_FILE_EXISTS) and
  // leaves nothing when it fails; without, it replaces one.
  static Archive CreateInMemory(const std::string& path, DWORD* error, bool newNameOnly = false);

  bool IsOpen() const { return m_zip != nullptr; }
  std::vector<EntryInfo> Entries(EntryNames names = EntryNames::Guessed) const;
  // The password of encrypted entries.
  void SetPassword(const std::string& password);
  // The entry's content; false with *error set (ERROR_INVALID_PASSWORD, ERROR_FILE_CORRUPT).
  bool Read(std::size_t index, std::string* data, DWORD* error) const;
  // The entry's content handed to sink piece by piece, with the same bounds and checks as Read; the
  // checks of the whole entry (CRC, authentication code) come after the last piece. A sink that
  // answers false stops the read (ERROR_WRITE_FAULT).
  bool ReadTo(std::size_t index, const std::function<bool(const char*, std::size_t)>& sink, DWORD* error) const;
  // The entry's data as it is stored, decrypted but still compressed; for an AES entry its
  // authentication code is checked. false with *error set as for Read.
  bool ReadCompressed(std::size_t index, std::string* data, DWORD* error) const;
  // Adds (or replaces) an entry read from a file when the archive is committed; encrypted with
  // password when it is not empty.
  bool AddFile(const std::string& name, const std::string& path, const std::string& password, long long mtime);
  // Adds (or replaces) an entry holding the bytes (the archive keeps its own copy).
  bool AddData(const std::string& name, const std::string& data, const std::string& password, long long mtime);
  // Adds (or replaces) an entry from the deflate stream of another archive's entry (ReadCompressed
  // of a deflated entry; entry gives its name, time, and the size and CRC of the inflated data),
  // written as it is: the data is not compressed again.
  bool AddDeflated(const EntryInfo& entry, std::string deflated, const std::string& password);
  // Adds (or replaces) an AES-256 entry from its deflate stream already encrypted
  // (EncryptAesEntry, aes_entry.h), written as it is; entry gives its name, time, size and CRC.
  bool AddEncrypted(const EntryInfo& entry, std::string stored);
  // Adds a folder entry ("name/").
  bool AddFolder(const std::string& name, long long mtime);
  // Records an entry's Unix mode (type and permissions), which readers use for the read-only bit.
  bool SetUnixMode(const std::string& name, unsigned mode);
  // Records an entry's modification time to the second, in UTC (the extended timestamp field
  // 0x5455), beside its DOS time, which has two-second steps and no time zone.
  bool SetExactTime(const std::string& name, long long mtime);
  // The time SetExactTime (or another writer) recorded; 0 when the entry has none.
  long long ExactTime(std::size_t index) const;
  bool Delete(std::size_t index);
  // Writes the archive. An archive left without entries is written as an empty zip file (libzip
  // would remove the file). false with *error set.
  bool Commit(DWORD* error);

 private:
  // withCrc false: libzip's CRC check at the end is not taken (it is meaningless for bytes read
  // still encrypted, whose authentication code the caller checks).
  bool ReadEntry(std::size_t index, unsigned flags, std::string* data, DWORD* error, bool withCrc = true) const;
  bool ReadEntryTo(std::size_t index, unsigned flags, const std::function<bool(const char*, std::size_t)>& sink,
                   DWORD* error, bool withCrc = true) const;
  bool SetEncryption(long long index, const std::string& password);
  // Adds the source (freed on failure) under the name; its index, or -1.
  long long AddSourceOnly(const std::string& name, zip_source* source, long long mtime);
  // The same, then the entry's compression and encryption.
  bool AddSource(const std::string& name, zip_source* source, const std::string& password, long long mtime);
  // An entry from the bytes of another archive's deflated entry, as stored; its index, or -1.
  long long AddStored(const EntryInfo& entry, std::string data, unsigned short encryption);
  // Writes the archive built in memory to m_path; false with *error set.
  bool WriteBuiltArchive(DWORD* error);
  zip* m_zip = nullptr;
  zip_source* m_built = nullptr;  // where an archive made in memory is built (kept past the close)
  std::string m_path;
  unsigned long long m_fileSize = 0;  // of the archive as it was opened
  bool m_newNameOnly = false;         // CreateInMemory's
  std::string m_password;  // the default password, for the entries read here (aes_entry.h)
};

// The 22 bytes of a zip file without entries.
std::string EmptyArchive();
// Whether an entry name is a plain file name that may be extracted into a folder.
bool IsSafeEntryName(const std::string& name);

}  // namespace host::zipio
