/*
 * Stores a map of texts as key=value lines and reads it back. Writing escapes the values, fills a
 * temporary file and renames it over the target; reading undoes the escapes. Value and Number
 * query the resulting map and fall back to an empty text or 0.
 */
#include "record_file.h"

#include "host/clients/lineescape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win32/paths.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace products::cabinet {
namespace {

// write may take fewer bytes than asked or be interrupted by a signal, so the loop continues from
// the bytes already done.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<Record> ReadRecord(const vek_core_library::Path& file) {
  const auto real = zd::win32::DosToLinuxPath(file.c_str());
  if (!real) return std::nullopt;
  std::ifstream in(*real, std::ios::binary);
  if (!in) return std::nullopt;
  Record record;
  std::string line;
  while (std::getline(in, line)) {
    // Only the first '=' splits: "a=b=c" gives key a and value "b=c". When a key is repeated, the
    // last line wins.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    record[line.substr(0, equals)] = host::UnescapeLine(line.substr(equals + 1));
  }
  if (in.bad()) return std::nullopt;
  return record;
}

bool WriteRecord(const vek_core_library::Path& file, const Record& record, bool ownerOnly) {
  const auto real = zd::win32::DosToLinuxPath(file.c_str());
  if (!real) return false;
  std::string text;
  for (const auto& [key, value] : record) text += key + "=" + host::EscapeLine(value) + "\n";
  // Process ID and counter keep concurrent writers on separate names; O_EXCL refuses a name that
  // exists.
  static std::atomic<unsigned> counter{0};
  const std::string temporary = *real + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) return false;
  // The data is flushed before the rename, so the final name does not point to unwritten content.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), real->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string Value(const Record& record, const std::string& key) {
  const auto found = record.find(key);
  return found == record.end() ? std::string() : found->second;
}

long long Number(const Record& record, const std::string& key) {
  const std::string text = Value(record, key);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a number: "12" gives 12, while "12x" and an empty text give 0.
  return end != nullptr && *end == '\0' ? value : 0;
}

}  // namespace products::cabinet
