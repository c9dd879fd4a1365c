/*
 * Wraps a libzip handle in a movable owner and reports failures as Win32 error codes. An archive
 * is opened by OpenRead, OpenChange or Create, then listed, read or changed through its methods.
 * Additions and deletions stay pending inside libzip until Commit writes them; an Archive
 * destroyed without a successful Commit discards them. After Commit succeeds the handle is gone,
 * and the object acts like one that failed to open.
 */
#include "zipio.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <zip.h>

#include <win32/errors.h>

#include "host/cltzip.h"
#include "host/restricted.h"

namespace host::zipio {

namespace {

// Several libzip codes share one Win32 code, and a code not listed here is reported as a corrupt
// file.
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

DWORD LastZipError(zip* archive) { return FromZipError(zip_error_code_zip(zip_get_error(archive))); }

}  // namespace

// The source gives up its handle, so that just one destructor discards it.
Archive::Archive(Archive&& other) noexcept : m_zip(other.m_zip), m_path(std::move(other.m_path)) { other.m_zip = nullptr; }

Archive& Archive::operator=(Archive&& other) noexcept {
  // Without this test, assigning an archive to itself would discard its own handle. The old
  // handle's pending changes are dropped.
  if (this != &other) {
    if (m_zip != nullptr) zip_discard(m_zip);
    m_zip = other.m_zip;
    m_path = std::move(other.m_path);
    other.m_zip = nullptr;
  }
  return *this;
}

Archive::~Archive() {
  if (m_zip != nullptr) zip_discard(m_zip);
}

// Forms the whole body of the three functions below, which differ only in the flags, and uses
// their parameters path and error by name. A failed open still returns an Archive, but with a null
// m_zip.
#define ZD_ZIP_OPEN(flags)                              \
  Archive archive;                                      \
  int code = 0;                                         \
  archive.m_zip = zip_open(path.c_str(), flags, &code); \
  archive.m_path = path;                                \
  if (archive.m_zip == nullptr && error != nullptr) *error = FromZipError(code); \
  return archive

Archive Archive::OpenRead(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(ZIP_RDONLY); }
Archive Archive::OpenChange(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(0); }
Archive Archive::Create(const std::string& path, DWORD* error) { ZD_ZIP_OPEN(ZIP_CREATE | ZIP_TRUNCATE); }
#undef ZD_ZIP_OPEN

std::vector<EntryInfo> Archive::Entries() const {
  std::vector<EntryInfo> entries;
  if (m_zip == nullptr) return entries;
  const zip_int64_t count = zip_get_num_entries(m_zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    EntryInfo entry;
    entry.name = stat.name != nullptr ? stat.name : "";
    // Fields that libzip does not mark as valid become 0. For mtime that means unknown, and
    // AddSource sets no time for 0.
    entry.encryptionMethod = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 ? stat.encryption_method : 0;
    entry.encrypted = entry.encryptionMethod != ZIP_EM_NONE;
    entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    entry.mtime = (stat.valid & ZIP_STAT_MTIME) != 0 ? static_cast<long long>(stat.mtime) : 0;
    entries.push_back(entry);
  }
  return entries;
}

void Archive::SetPassword(const std::string& password) {
  // A null password removes the default one set earlier.
  if (m_zip != nullptr) zip_set_default_password(m_zip, password.empty() ? nullptr : password.c_str());
}

// Collects the entry in a local string and moves it to *data after the close succeeds, so a failed
// read leaves *data as it was. On an archive that is not open, *error is left alone too.
bool Archive::Read(std::size_t index, std::string* data, DWORD* error) const {
  if (m_zip == nullptr) return false;
  zip_file_t* file = zip_fopen_index(m_zip, index, 0);
  if (file == nullptr) {
    if (error != nullptr) *error = LastZipError(m_zip);
    return false;
  }
  std::string read;
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      // Read errors are kept on the entry's handle, so they must be fetched before zip_fclose
      // frees it.
      if (error != nullptr) *error = FromZipError(zip_error_code_zip(zip_file_get_error(file)));
      zip_fclose(file);
      return false;
    }
    if (got == 0) break;
    read.append(buffer, static_cast<std::size_t>(got));
  }
  // Closing checks the entry's CRC and, for AES entries, its authentication code.
  const int closed = zip_fclose(file);
  if (closed != 0) {
    // The entry's handle is gone by now, so the error comes from the return value of zip_fclose.
    if (error != nullptr) *error = FromZipError(closed);
    return false;
  }
  *data = std::move(read);
  return true;
}

bool Archive::SetEncryption(long long index, const std::string& password) {
  const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
  zip_set_file_compression(m_zip, entry, ZIP_CM_DEFLATE, 0);
  if (password.empty()) return true;
  return zip_file_set_encryption(m_zip, entry, ZIP_EM_AES_256, password.c_str()) == 0;
}

bool Archive::AddSource(const std::string& name, zip_source_t* source, const std::string& password, long long mtime) {
  if (source == nullptr) return false;
  // An entry of the same name is replaced. On success libzip owns the source; on failure it still
  // belongs to this method, which must free it.
  const zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  if (mtime > 0) zip_file_set_mtime(m_zip, static_cast<zip_uint64_t>(index), static_cast<time_t>(mtime), 0);
  return SetEncryption(index, password);
}

bool Archive::AddFile(const std::string& name, const std::string& path, const std::string& password, long long mtime) {
  // Start 0 and length -1 take the whole file. libzip reads it during Commit, so the file must
  // stay in place until then.
  return m_zip != nullptr && AddSource(name, zip_source_file(m_zip, path.c_str(), 0, -1), password, mtime);
}

bool Archive::AddData(const std::string& name, const std::string& data, const std::string& password,
                      long long mtime) {
  if (m_zip == nullptr) return false;
  // libzip reads the buffer during Commit, when the caller's string may be gone, hence the copy.
  // At least 1 byte is requested because malloc(0) may return null, which would look like a
  // failure.
  void* copy = std::malloc(data.empty() ? 1 : data.size());
  if (copy == nullptr) return false;
  std::memcpy(copy, data.data(), data.size());
  zip_source_t* source = zip_source_buffer(m_zip, copy, data.size(), 1);  // libzip frees the copy
  // Without a source nothing else owns the copy. AddSource then returns false for the null source.
  if (source == nullptr) std::free(copy);
  return AddSource(name, source, password, mtime);
}

bool Archive::Delete(std::size_t index) { return m_zip != nullptr && zip_delete(m_zip, index) == 0; }

bool Archive::Commit(DWORD* error) {
  if (m_zip == nullptr) return false;
  // The count must be read first, because a successful zip_close frees the handle.
  const bool empty = zip_get_num_entries(m_zip, 0) == 0;
  if (zip_close(m_zip) != 0) {
    if (error != nullptr) *error = LastZipError(m_zip);
    return false;  // still open: the destructor discards it
  }
  m_zip = nullptr;
  // libzip leaves no file behind for an archive without entries, so a valid empty one is written
  // here.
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

std::string EmptyArchive() {
  // A ZIP without entries is just its end record: 4 signature bytes and 18 zero bytes, 22 in all.
  std::string bytes(22, '\0');
  bytes[0] = 'P';
  bytes[1] = 'K';
  bytes[2] = 5;
  bytes[3] = 6;
  return bytes;
}

// Accepts a bare file name of 1 to 255 bytes that bIsRestricted does not object to: "a.txt" can
// pass, "a/b" cannot. The cast matters where char is signed: byte 0x82 would be -126 and be
// refused as a control character.
bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (const char ch : name)
    if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20) return false;
  return !CRestrictedDirs::bIsRestricted(name.c_str(), true);
}

}  // namespace host::zipio
