// Zip files written with libzip as any sender could write them, hostile ones included: entries
// with the names, contents and Unix modes given, AES-256 encrypted with a password when one is
// given.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zd::test {

struct ZipEntry {
  std::string name;
  std::string content;
  unsigned mode = 0100644;  // Unix type and permissions
};

inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries, const char* password = nullptr) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("cannot make " + path);
  for (const ZipEntry& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error("cannot add " + entry.name);
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16);
    if (password != nullptr)
      zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace zd::test
