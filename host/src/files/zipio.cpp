/*
 * Wraps libzip archives behind Archive and maps libzip's errors to Win32 codes. A handle comes
 * from one of the open or create functions, entries are then listed, read, added or deleted, and
 * changes reach the disk in Commit, after which the handle is gone; an Archive destroyed earlier
 * drops them. Reads go through ReadEntryTo, which bounds what an entry may give, while AES entries
 * read as compressed data are decrypted outside libzip. Additions end in AddSourceOnly, which
 * settles who owns the source. Raw deflate streams can also be measured or inflated with zlib
 * alone, without an archive.
 */
#include "zipio.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <win32/errors.h>
#include <win32/files.h>

#include "aes_entry.h"
#include "host/files/cltzip.h"
#include "host/files/restricted.h"

namespace host::zipio {

namespace {

// Codes without a case of their own, a CRC mismatch (ZIP_ER_CRC) among them, count as a damaged
// archive. ZIP_ER_OPEN gives ERROR_WRITE_FAULT even when the archive was being opened for reading.
DWORD FromZipError(int code) {
  switch (code) {
    case ZIP_ER_NOENT: return ERROR_FILE_NOT_FOUND;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return ERROR_INVALID_PASSWORD;
    case ZIP_ER_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE: return ERROR_WRITE_FAULT;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: return ERROR_READ_FAULT;
    default: return ERROR_FILE_CORRUPT;
  }
}

// The error is stored inside the archive handle, so it has to be fetched while the handle is still
// open and before another libzip call on it can replace it.
DWORD LastZipError(zip* archive) { return FromZipError(zip_error_code_zip(zip_get_error(archive))); }

// A file that cannot be examined counts as 0 bytes, and SizesCanBeTrue then refuses every entry
// that claims stored bytes.
unsigned long long FileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<unsigned long long>(status.st_size) : 0;
}

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool Fail(DWORD code, DWORD* error) {
  if (error != nullptr) *error = code;
  return false;
}

// Whether an entry's sizes can be true of an archive of fileSize bytes: its stored bytes lie in
// the file, and its data is no more than they can inflate to (as much as they are, when stored).
bool SizesCanBeTrue(const zip_stat_t& stat, unsigned long long fileSize) {
  // Without both sizes there is nothing to check the entry against, so it is refused.
  if ((stat.valid & ZIP_STAT_SIZE) == 0 || (stat.valid & ZIP_STAT_COMP_SIZE) == 0) return false;
  // This test comes before the multiplication below because it also bounds the product: comp_size
  // is at most the real file size there, far below where a factor of 1032 would overflow 64 bits.
  if (stat.comp_size > fileSize) return false;
  const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method == ZIP_CM_STORE;
  // For example, 100 deflated bytes may claim up to 103200 bytes of data, while 100 stored bytes
  // may claim only 100. An unstated method gets the wider bound.
  const unsigned long long most = stored ? stat.comp_size : stat.comp_size * kMaxExpansion;
  return stat.size <= most;
}

}  // namespace

// ReadCompressed uses the 0 to tell entries that libzip can decrypt by itself from those that go
// through DecryptAesEntry.
int AesKeyBits(unsigned short encryptionMethod) {
  switch (encryptionMethod) {
    case ZIP_EM_AES_128: return 128;
    case ZIP_EM_AES_192: return 192;
    case ZIP_EM_AES_256: return 256;
    default: return 0;
  }
}

// Both handles are taken from other and cleared there, so that only one destructor releases them.
Archive::Archive(Archive&& other) noexcept
    : m_zip(other.m_zip), m_built(other.m_built), m_path(std::move(other.m_path)), m_fileSize(other.m_fileSize),
      m_newNameOnly(other.m_newNameOnly), m_password(std::move(other.m_password)) {
  other.m_zip = nullptr;
  other.m_built = nullptr;
}

Archive& Archive::operator=(Archive&& other) noexcept {
  if (this != &other) {
    // What this object held is released before it is overwritten, and uncommitted changes to the
    // old archive are lost. The self-assignment test above keeps this from discarding the very
    // handle about to be moved.
    if (m_zip != nullptr) zip_discard(m_zip);
    if (m_built != nullptr) zip_source_free(m_built);
    m_zip = other.m_zip;
    m_built = other.m_built;
    other.m_built = nullptr;
    m_path = std::move(other.m_path);
    m_fileSize = other.m_fileSize;
    m_newNameOnly = other.m_newNameOnly;
    m_password = std::move(other.m_password);
    other.m_zip = nullptr;
  }
  return *this;
}

Archive::~Archive() {
  if (m_zip != nullptr) zip_discard(m_zip);
  // m_built is a reference of its own, taken with zip_source_keep, so it is released separately
  // from the archive handle and also after a Commit has cleared m_zip.
  if (m_built != nullptr) zip_source_free(m_built);
}

// The shared body of the three file-based openers, which differ only in their flags. A failure
// still returns an Archive, with a null m_zip, so callers test IsOpen. The size is recorded at
// opening because later reads are checked against it.
#define ZD_ZIP_OPEN(flags)                              \
  Archive archive;                                      \
  int code = 0;                                         \
  archive.m_zip = zip_open(path.c_str(), flags, &code); \
  archive.m_path = path;                                \
  archive.m_fileSize = FileSize(path);                  \
  if (archive.m_zip == nullptr && error != nullptr) *error = FromZipError(code); \
  return archive

Archive Archive::OpenRead(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(ZIP_RDONLY); }
Archive Archive::OpenChange(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(0); }
Archive Archive::Create(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(ZIP_CREATE | ZIP_TRUNCATE); }
#undef ZD_ZIP_OPEN

// Leaves m_fileSize at 0, since no file is behind the archive yet. The path is only remembered
// here; nothing touches it until WriteBuiltArchive.
Archive Archive::CreateInMemory(const std::string& path, DWORD* error, bool newNameOnly) {
  Archive archive;
  archive.m_path = path;
  archive.m_newNameOnly = newNameOnly;
  zip_error_t failure;
  zip_error_init(&failure);
  zip_source_t* built = zip_source_buffer_create(nullptr, 0, 0, &failure);
  if (built != nullptr) {
    // On success the archive takes over the reference to the source; on failure it stays with the
    // caller, hence the free below.
    archive.m_zip = zip_open_from_source(built, ZIP_TRUNCATE, &failure);
    if (archive.m_zip == nullptr) {
      zip_source_free(built);
    } else {
      zip_source_keep(built);  // the close would free it, and the archive is read from it after
      archive.m_built = built;
    }
  }
  if (archive.m_zip == nullptr && error != nullptr) *error = FromZipError(zip_error_code_zip(&failure));
  // The code has to be read out of failure before this call releases it.
  zip_error_fini(&failure);
  return archive;
}

// Any failure to write is ERROR_WRITE_FAULT, as when the library writes the file itself.
bool Archive::WriteBuiltArchive(DWORD* error) {
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_source_stat(m_built, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0) return Fail(ERROR_WRITE_FAULT, error);
  std::string bytes(static_cast<std::size_t>(info.size), '\0');
  if (zip_source_open(m_built) != 0) return Fail(ERROR_WRITE_FAULT, error);
  // One read is expected to deliver the whole buffer; a shorter count is taken as a failure,
  // before the target file has been touched.
  const zip_int64_t got = zip_source_read(m_built, bytes.data(), bytes.size());
  zip_source_close(m_built);
  if (got != static_cast<zip_int64_t>(bytes.size())) return Fail(ERROR_WRITE_FAULT, error);
  if (bytes.empty()) bytes = EmptyArchive();  // the library leaves an archive without entries empty
  int fd = -1;
  {
    // The scope ends the EntryChange as soon as the name exists, so it does not last through the
    // writing of the contents.
    zd::win32::EntryChange made({m_path});
    // O_EXCL makes the test for an existing file and its creation a single step, so no other
    // process can slip a file in between. Otherwise O_TRUNC empties the one that is there.
    fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (m_newNameOnly ? O_EXCL : O_TRUNC), 0666);
    if (fd < 0) return Fail(m_newNameOnly && errno == EEXIST ? ERROR_FILE_EXISTS : ERROR_WRITE_FAULT, error);
    made.Succeeded({m_path});
  }
  std::size_t done = 0;
  bool written = true;
  // write may take fewer bytes than offered: of 100 bytes it may take 60, and the next round
  // offers the 40 from offset 60. A call interrupted by a signal (EINTR) is repeated, while any
  // other failure ends the loop.
  while (done < bytes.size() && written) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
    else if (wrote == 0 || errno != EINTR) written = false;
  }
  // The descriptor is closed whether or not the writing worked, and an error that only shows up at
  // the close counts as a failed write.
  if (::close(fd) != 0) written = false;
  if (written) return true;
  if (m_newNameOnly) {
    // The file is this commit's own: what was written of it goes.
    zd::win32::EntryChange removed({m_path});
    if (::unlink(m_path.c_str()) == 0) removed.Succeeded({}, {m_path});
  }
  return Fail(ERROR_WRITE_FAULT, error);
}

std::vector<EntryInfo> Archive::Entries(EntryNames names) const {
  std::vector<EntryInfo> entries;
  if (m_zip == nullptr) return entries;
  // The flag affects only the names; with 0 libzip converts them as it sees fit.
  const zip_flags_t nameFlags = names == EntryNames::Raw ? ZIP_FL_ENC_RAW : 0;
  const zip_int64_t count = zip_get_num_entries(m_zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), nameFlags, &stat) != 0) continue;
    EntryInfo entry;
    entry.name = stat.name != nullptr ? stat.name : "";
    // libzip marks in stat.valid which fields it filled in. Those it did not are given as 0 here,
    // and hasCrc lets a caller tell a missing CRC from a CRC of 0.
    entry.encryptionMethod = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 ? stat.encryption_method : 0;
    entry.encrypted = entry.encryptionMethod != ZIP_EM_NONE;
    entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
    entry.mtime = (stat.valid & ZIP_STAT_MTIME) != 0 ? static_cast<long long>(stat.mtime) : 0;
    entry.deflated = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method == ZIP_CM_DEFLATE;
    entry.hasCrc = (stat.valid & ZIP_STAT_CRC) != 0;
    entry.crc = entry.hasCrc ? stat.crc : 0;
    zip_uint8_t madeBy = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_zip, static_cast<zip_uint64_t>(i), 0, &madeBy, &attributes) == 0) {
      entry.madeBy = madeBy;
      entry.externalAttributes = attributes;
    }
    entries.push_back(entry);
  }
  return entries;
}

// The password is kept in two places: libzip uses its default password for the entries it
// decrypts, and m_password serves DecryptAesEntry in ReadCompressed. An empty password clears
// libzip's default.
void Archive::SetPassword(const std::string& password) {
  m_password = password;
  if (m_zip != nullptr) zip_set_default_password(m_zip, password.empty() ? nullptr : password.c_str());
}

// Flags of 0 have libzip both decrypt and decompress the entry.
bool Archive::Read(std::size_t index, std::string* data, DWORD* error) const { return ReadEntry(index, 0, data, error); }

bool Archive::ReadCompressed(std::size_t index, std::string* data, DWORD* error) const {
  if (m_zip == nullptr) return false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // When the entry cannot be examined the key length becomes 0 and the plain path below is taken,
  // where ReadEntryTo examines it again and reports the error.
  const bool stated = zip_stat_index(m_zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0;
  const int keyBits = stated ? AesKeyBits(stat.encryption_method) : 0;
  // ZIP_FL_COMPRESSED alone has libzip undo any encryption but leave the data compressed.
  if (keyBits == 0) return ReadEntry(index, ZIP_FL_COMPRESSED, data, error);
  // An AES entry is read as stored and decrypted here (aes_entry.h).
  std::string stored;
  // A stored entry's raw bytes get libzip's CRC check though they are still encrypted; the
  // authentication code below is what tells whether they are whole.
  if (!ReadEntry(index, ZIP_FL_ENCRYPTED | ZIP_FL_COMPRESSED, &stored, error, false)) return false;
  // m_password has to be set by SetPassword before this, since libzip's own copy of the password
  // is not used here.
  return DecryptAesEntry(stored, keyBits, m_password, data, error);
}

bool Archive::ReadTo(std::size_t index, const std::function<bool(const char*, std::size_t)>& sink, DWORD* error) const {
  return ReadEntryTo(index, 0, sink, error);
}

// Collects the pieces in a local string and moves it out at the end, so *data is unchanged when
// the read fails part way.
bool Archive::ReadEntry(std::size_t index, unsigned flags, std::string* data, DWORD* error, bool withCrc) const {
  std::string read;
  const auto keep = [&read](const char* bytes, std::size_t count) {
    read.append(bytes, count);
    return true;
  };
  if (!ReadEntryTo(index, flags, keep, error, withCrc)) return false;
  *data = std::move(read);
  return true;
}

// The one place where entry data is read. It checks the claimed sizes first, then passes on pieces
// of at most 64 KiB while counting them, and takes the final checks at the close. The sink may
// therefore have received all the data of an entry that still turns out to be damaged.
bool Archive::ReadEntryTo(std::size_t index, unsigned flags, const std::function<bool(const char*, std::size_t)>& sink,
                          DWORD* error, bool withCrc) const {
  if (m_zip == nullptr) return false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_zip, index, 0, &stat) != 0) return Fail(LastZipError(m_zip), error);
  // Nothing is set aside for what an entry claims before its bytes are there: a size that the
  // file cannot hold is a damaged entry, and no entry gives more than its size.
  if (!SizesCanBeTrue(stat, m_fileSize)) return Fail(ERROR_FILE_CORRUPT, error);
  // libzip keeps (and leaks) what it set up for an entry whose encryption it cannot undo: such an
  // entry never reaches it.
  const bool decrypted = (flags & ZIP_FL_ENCRYPTED) == 0 && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
                         stat.encryption_method != ZIP_EM_NONE;
  if (decrypted && zip_encryption_method_supported(stat.encryption_method, 0) == 0) return Fail(ERROR_FILE_CORRUPT, error);
  // The count to hold the entry to depends on what is read: the stored length for compressed data,
  // the full length for inflated data.
  const zip_uint64_t expected = (flags & ZIP_FL_COMPRESSED) != 0 ? stat.comp_size : stat.size;
  zip_file_t* file = zip_fopen_index(m_zip, index, flags);
  if (file == nullptr) return Fail(LastZipError(m_zip), error);
  zip_uint64_t given = 0;
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    // libzip tells a CRC that does not match at the end of the data, by the read after the last.
    const bool crcAtEnd = got < 0 && given == expected && zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC;
    // The data is complete at this point and only its CRC disagrees, which a caller passing
    // withCrc false has chosen to disregard.
    if (crcAtEnd && !withCrc) break;
    // given never exceeds expected, so the subtraction cannot wrap. With an expected size of 70000
    // and 65536 already given, 4464 remain, and a read returning 5000 is refused before the sink
    // sees any of it. The negative case is tested first because the cast would turn it into a huge
    // number.
    if (got < 0 || static_cast<zip_uint64_t>(got) > expected - given) {
      const DWORD code = got < 0 ? FromZipError(zip_error_code_zip(zip_file_get_error(file))) : ERROR_FILE_CORRUPT;
      zip_fclose(file);
      return Fail(code, error);
    }
    if (got == 0) break;
    given += static_cast<zip_uint64_t>(got);
    if (!sink(buffer, static_cast<std::size_t>(got))) {
      zip_fclose(file);
      return Fail(ERROR_WRITE_FAULT, error);
    }
  }
  // Closing checks the entry's CRC (of uncompressed data) and, for AES entries, its
  // authentication code.
  const int closed = zip_fclose(file);
  // zip_fclose returns a libzip error code, and a CRC mismatch is passed over here for the same
  // callers as in the loop.
  if (closed != 0 && !(closed == ZIP_ER_CRC && !withCrc)) return Fail(FromZipError(closed), error);
  return true;
}

// The index must not be negative, because it is cast to unsigned; AddSource and AddDeflated test
// it first. An empty password leaves the entry's encryption unset and counts as success.
bool Archive::SetEncryption(long long index, const std::string& password) {
  const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
  zip_set_file_compression(m_zip, entry, ZIP_CM_DEFLATE, 0);
  if (password.empty()) return true;
  return zip_file_set_encryption(m_zip, entry, ZIP_EM_AES_256, password.c_str()) == 0;
}

// Takes over the source in every case: libzip owns it after a successful add, and it is freed here
// after a failed one. Callers can pass the result of a zip_source call directly, since a null
// source just gives -1.
long long Archive::AddSourceOnly(const std::string& name, zip_source_t* source, long long mtime) {
  if (source == nullptr) return -1;
  // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. ZIP_FL_ENC_CP437
  // declares the name's bytes to be CP437, so they are not taken as UTF-8.
  const zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    return -1;
  }
  // A time of 0 or less means none is known, and libzip's choice of time stands.
  if (mtime > 0) zip_file_set_mtime(m_zip, static_cast<zip_uint64_t>(index), static_cast<time_t>(mtime), 0);
  return index;
}

// If only the encryption step fails, the entry has already been added; dropping the Archive
// without Commit discards it again.
bool Archive::AddSource(const std::string& name, zip_source_t* source, const std::string& password, long long mtime) {
  const long long index = AddSourceOnly(name, source, mtime);
  return index >= 0 && SetEncryption(index, password);
}

bool Archive::AddFile(const std::string& name, const std::string& path, const std::string& password, long long mtime) {
  // Offset 0 and length -1 stand for the whole file. libzip reads it during Commit, so it has to
  // stay in place until then.
  return m_zip != nullptr && AddSource(name, zip_source_file(m_zip, path.c_str(), 0, -1), password, mtime);
}

bool Archive::AddData(const std::string& name, const std::string& data, const std::string& password,
                      long long mtime) {
  if (m_zip == nullptr) return false;
  // libzip takes no bytes of an empty buffer, and frees none either.
  if (data.empty()) return AddSource(name, zip_source_buffer(m_zip, nullptr, 0, 0), password, mtime);
  // The copy comes from malloc because libzip releases the buffer with free. It has to outlive
  // this call, since the bytes are not written before Commit.
  void* copy = std::malloc(data.size());
  if (copy == nullptr) return false;
  std::memcpy(copy, data.data(), data.size());
  zip_source_t* source = zip_source_buffer(m_zip, copy, data.size(), 1);  // libzip frees the copy
  // Without a source libzip has not taken over the copy, so it is freed here; AddSource then turns
  // the null source into false.
  if (source == nullptr) std::free(copy);
  return AddSource(name, source, password, mtime);
}

namespace {

// A source that hands libzip an entry's deflate stream, or the stream already encrypted, together
// with what it says of itself, so that libzip writes the bytes as they are instead of compressing
// (or encrypting) them again.
class StoredSource {
 public:
  // The size and CRC describe the inflated data and come from the entry, while comp_size is the
  // length of the bytes actually held, including whatever encryption added. entry.compressedSize
  // is not used.
  StoredSource(const EntryInfo& entry, std::string data, zip_uint16_t encryption) : m_data(std::move(data)) {
    zip_stat_init(&m_stat);
    m_stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                   ZIP_STAT_ENCRYPTION_METHOD;
    m_stat.size = entry.size;
    m_stat.comp_size = m_data.size();
    m_stat.comp_method = ZIP_CM_DEFLATE;
    m_stat.crc = static_cast<zip_uint32_t>(entry.crc);
    m_stat.encryption_method = encryption;
  }

  // libzip calls this with the state pointer from AddStored and one command at a time. What length
  // and data mean depends on the command, and -1 reports failure.
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<StoredSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        // Opening rewinds, so the source can be read from the start more than once.
        self->m_offset = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        // The offset never passes the end of the data, so the subtraction cannot wrap. With 100000
        // bytes and requests for 65536, the reads give 65536, 34464 and then 0, which tells libzip
        // the data has ended.
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), self->m_data.size() - self->m_offset);
        std::memcpy(data, self->m_data.data() + self->m_offset, count);
        self->m_offset += count;
        return static_cast<zip_int64_t>(count);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT:
        if (length < sizeof(zip_stat_t)) return -1;
        *static_cast<zip_stat_t*>(data) = self->m_stat;
        return sizeof(zip_stat_t);
      case ZIP_SOURCE_ERROR:
        if (length < 2 * sizeof(int)) return -1;
        // libzip expects two ints, its own error code followed by a system error code, here 0 for
        // none.
        static_cast<int*>(data)[0] = ZIP_ER_INTERNAL;
        static_cast<int*>(data)[1] = 0;
        return 2 * sizeof(int);
      case ZIP_SOURCE_FREE:
        // The source owns this object and frees it with this command, so it must come from new and
        // must not be touched afterwards.
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // Lists exactly the commands handled above, and -1 ends the list. Seeking is not among
        // them, so libzip can only read the stream from front to back. A newly handled command has
        // to be added here too.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        return -1;
    }
  }

 private:
  std::string m_data;
  std::size_t m_offset = 0;
  zip_stat_t m_stat{};
};

}  // namespace

// The source declares a deflate stream without encryption, so libzip skips compressing it but
// still encrypts it when SetEncryption has been given a password.
bool Archive::AddDeflated(const EntryInfo& entry, std::string deflated, const std::string& password) {
  const long long index = AddStored(entry, std::move(deflated), ZIP_EM_NONE);
  return index >= 0 && SetEncryption(index, password);
}

// The source and the entry must both name AES-256. That match is what makes libzip copy the bytes
// instead of encrypting them a second time.
bool Archive::AddEncrypted(const EntryInfo& entry, std::string stored) {
  const long long index = AddStored(entry, std::move(stored), ZIP_EM_AES_256);
  if (index < 0) return false;
  // The method without a password: libzip then writes the bytes as they are.
  zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  return zip_file_set_encryption(m_zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, nullptr) == 0;
}

long long Archive::AddStored(const EntryInfo& entry, std::string data, unsigned short encryption) {
  // StoredSource declares its bytes as deflated and states their CRC without computing it, so
  // entries with another method or an unknown CRC are refused.
  if (m_zip == nullptr || !entry.deflated || !entry.hasCrc) return -1;
  auto* state = new StoredSource(entry, std::move(data), encryption);
  zip_source_t* source = zip_source_function(m_zip, StoredSource::Callback, state);
  // Until a source exists nothing else owns the state, so it is deleted here. From then on
  // ZIP_SOURCE_FREE does that.
  if (source == nullptr) {
    delete state;
    return -1;
  }
  return AddSourceOnly(entry.name, source, entry.mtime);  // a failed add frees the source, and the state with it
}

bool Archive::AddFolder(const std::string& name, long long mtime) {
  if (m_zip == nullptr) return false;
  // There is no overwrite flag here, unlike for files: a folder entry that already exists makes
  // the call fail.
  const zip_int64_t index = zip_dir_add(m_zip, name.c_str(), ZIP_FL_ENC_CP437);
  if (index < 0) return false;
  if (mtime > 0) zip_file_set_mtime(m_zip, static_cast<zip_uint64_t>(index), static_cast<time_t>(mtime), 0);
  return true;
}

bool Archive::SetUnixMode(const std::string& name, unsigned mode) {
  if (m_zip == nullptr) return false;
  // The name is compared with the bytes in the archive, without conversion, so it must match them
  // exactly, including the closing slash of a folder entry. The entry must have been added before.
  const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_RAW);
  // The mode goes into the high 16 bits: octal 0100644, a regular file with rw-r--r--, is 0x81A4
  // and is stored as 0x81A40000.
  return index >= 0 && zip_file_set_external_attributes(m_zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                        static_cast<zip_uint32_t>(mode & 0xFFFFu) << 16) == 0;
}

namespace {

constexpr zip_uint16_t kExtendedTimestamp = 0x5455;
constexpr zip_uint8_t kModificationTimeFlag = 0x01;

}  // namespace

bool Archive::SetExactTime(const std::string& name, long long mtime) {
  if (m_zip == nullptr) return false;
  // The field holds 32 unsigned bits, so times from 1 to 4294967295 fit. Others count as success
  // without a field being written.
  if (mtime <= 0 || mtime > 0xFFFFFFFFLL) return true;  // beyond the field: the DOS time stands alone
  const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return false;
  const auto seconds = static_cast<std::uint32_t>(mtime);
  // One flag byte, then the seconds with the lowest byte first: 1700000000 is 0x6553F100 and
  // becomes 01 00 F1 53 65.
  const zip_uint8_t field[5] = {kModificationTimeFlag, static_cast<zip_uint8_t>(seconds),
                                static_cast<zip_uint8_t>(seconds >> 8), static_cast<zip_uint8_t>(seconds >> 16),
                                static_cast<zip_uint8_t>(seconds >> 24)};
  // The field goes into both the local header and the central directory, so a reader finds it
  // whichever of the two it consults.
  return zip_file_extra_field_set(m_zip, static_cast<zip_uint64_t>(index), kExtendedTimestamp, ZIP_EXTRA_FIELD_NEW,
                                  field, sizeof field, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) == 0;
}

long long Archive::ExactTime(std::size_t index) const {
  if (m_zip == nullptr) return 0;
  // The central directory is asked first, and the local header only when the central field is
  // missing or unusable.
  for (const zip_flags_t where : {ZIP_FL_CENTRAL, ZIP_FL_LOCAL}) {
    zip_uint16_t length = 0;
    const zip_uint8_t* field = zip_file_extra_field_get_by_id(m_zip, index, kExtendedTimestamp, 0, &length, where);
    // Five bytes are the flags and one time. Another writer may have left the modification time
    // out, in which case the following bytes would not be it.
    if (field == nullptr || length < 5 || (field[0] & kModificationTimeFlag) == 0) continue;
    // The bytes are joined as unsigned values, so a time with the top bit set comes out as a large
    // positive number and not a negative one.
    return static_cast<long long>(static_cast<std::uint32_t>(field[1]) | static_cast<std::uint32_t>(field[2]) << 8 |
                                  static_cast<std::uint32_t>(field[3]) << 16 | static_cast<std::uint32_t>(field[4]) << 24);
  }
  return 0;
}

// This only marks the entry in the open archive; the file changes at Commit.
bool Archive::Delete(std::size_t index) { return m_zip != nullptr && zip_delete(m_zip, index) == 0; }

// Takes one of two routes: an archive built in memory is finished by the close and then written by
// WriteBuiltArchive, while for the others zip_close itself writes the file. After success IsOpen
// is false and the Archive can no longer be used for entries.
bool Archive::Commit(DWORD* error) {
  if (m_zip == nullptr) return false;
  if (m_built != nullptr) {
    if (zip_close(m_zip) != 0) {
      if (error != nullptr) *error = LastZipError(m_zip);
      return false;  // still open: the destructor discards it
    }
    // A successful zip_close has freed the handle, so it must be cleared or the destructor would
    // discard it again. m_built remains valid through its own reference.
    m_zip = nullptr;
    return WriteBuiltArchive(error);
  }
  // The library writes a temporary file beside the archive and renames it to the archive's name;
  // the Win32 layer is told once that is done, so look-ups in the folder are not held back while
  // the archive is written.
  struct TellWhenDone {
    const std::string& path;
    // As a destructor this runs on every way out below, failures included, and after the empty
    // archive has been written.
    ~TellWhenDone() { const zd::win32::EntryChange made({path}); }
  } tell{m_path};
  // The count has to be taken now, because the handle is no longer valid after a successful close.
  const bool empty = zip_get_num_entries(m_zip, 0) == 0;
  if (zip_close(m_zip) != 0) {
    if (error != nullptr) *error = LastZipError(m_zip);
    return false;  // still open: the destructor discards it
  }
  m_zip = nullptr;
  if (empty) {
    std::FILE* file = std::fopen(m_path.c_str(), "wb");
    if (file == nullptr) {
      if (error != nullptr) *error = ERROR_WRITE_FAULT;
      return false;
    }
    const std::string bytes = EmptyArchive();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!written && error != nullptr) *error = ERROR_WRITE_FAULT;
    return written;
  }
  return true;
}

// Runs InflateTo with a sink that accepts and drops everything, leaving just the size and CRC.
bool Inflate(std::string_view deflated, unsigned long long limit, InflatedStream* result) {
  return InflateTo(deflated, limit, [](const char*, std::size_t) { return true; }, result);
}

bool InflateTo(std::string_view deflated, unsigned long long limit,
               const std::function<bool(const char*, std::size_t)>& sink, InflatedStream* result) {
  z_stream stream{};
  // Negative window bits select a raw deflate stream, as zip entries hold it, without zlib's
  // header and checksum. That is why the CRC is computed here.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  unsigned char buffer[65536];
  unsigned long long size = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t given = 0;  // zlib counts its input in 32 bits: a longer stream is given in parts
  bool whole = false;
  for (;;) {
    if (stream.avail_in == 0 && given < deflated.size()) {
      // Parts are at most 1 GiB, so a stream of 2.5 GiB goes in as 1, 1 and 0.5 GiB. The next part
      // is handed over only when zlib has used up the previous one.
      const std::size_t part = std::min<std::size_t>(deflated.size() - given, std::size_t{1} << 30);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data() + given));
      stream.avail_in = static_cast<uInt>(part);
      given += part;
    }
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t out = sizeof buffer - stream.avail_out;
    size += out;
    crc = crc32(crc, buffer, static_cast<uInt>(out));
    // The limit is tested before the sink is called, so the sink never receives more than limit
    // bytes in total. At most one buffer of 64 KiB is inflated in vain.
    if (size > limit) break;
    if (out > 0 && !sink(reinterpret_cast<const char*>(buffer), out)) break;
    if (status == Z_STREAM_END) {
      whole = stream.avail_in == 0 && given == deflated.size();  // nothing may follow the stream
      break;
    }
    // With room for output, no progress means the stream was cut short; anything else is damage.
    if (status != Z_OK) break;
  }
  // Every break leads here, so zlib's state is released on success and failure alike.
  inflateEnd(&stream);
  // On failure *result is left as it was, though the sink may already have received part of the
  // data.
  if (!whole) return false;
  result->size = size;
  result->crc = crc;
  return true;
}

// This is the zip format's end of central directory record: its signature, followed by zeros for
// the entry counts, the directory's size and offset, and the comment length.
std::string EmptyArchive() {
  std::string bytes(22, '\0');
  bytes[0] = 'P';
  bytes[1] = 'K';
  bytes[2] = 5;
  bytes[3] = 6;
  return bytes;
}

bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The cast matters for bytes from 0x80 up, which are negative where char is signed and would
  // then count as control characters. Because a slash is refused, folder entries and names with a
  // path fail here too.
  for (const char ch : name)
    if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20) return false;
  // A name that passes the form checks is still refused when CRestrictedDirs restricts it.
  return !CRestrictedDirs::bIsRestricted(name.c_str(), true);
}

}  // namespace host::zipio
