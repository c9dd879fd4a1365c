/*
 * Decides whether a byte range may be read or written by comparing it with the kernel's list of
 * the process's mappings, without touching the memory itself. Both exported checks go through one
 * helper, which settles empty ranges and null pointers and otherwise reads the list anew, so an
 * answer describes only the moment of the call.
 */
#include <win32/memcheck.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "unique_fd.h"

namespace {

struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  bool readable = false;
  bool writable = false;
};

// The process's mappings as the kernel lists them, in address order.
std::vector<Mapping> ReadMappings() {
  std::string text;
  zd::win32::detail::UniqueFd fd(open("/proc/self/maps", O_RDONLY | O_CLOEXEC));
  // An empty list makes RangeAllows fail, so a range that cannot be checked is reported as bad.
  if (!fd.Valid()) return {};
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::vector<Mapping> mappings;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const char* line = text.c_str() + pos;
    char* after = nullptr;
    Mapping mapping;
    mapping.start = std::strtoull(line, &after, 16);
    if (after != nullptr && *after == '-') {
      mapping.end = std::strtoull(after + 1, &after, 16);
      if (after != nullptr && *after == ' ') {
        // `after` stands on the space before the permissions: for "1000-3000 r--p" the range is
        // 0x1000 to 0x3000, after[1] is 'r' and after[2] is '-'.
        mapping.readable = after[1] == 'r';
        mapping.writable = after[2] == 'w';
        mappings.push_back(mapping);
      }
    }
    pos = lineEnd + 1;
  }
  return mappings;
}

// Whether every byte of [address, address + size) lies in mappings with the permission.
bool RangeAllows(const void* address, UINT_PTR size, bool write) {
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t end = start + size;
  if (end < start) return false;
  // `cursor` is the first byte not yet covered. For [0x1800, 0x2800) over mappings 0x1000-0x2000
  // and 0x2000-0x3000 it moves to 0x2000, then 0x3000, and the range passes; a gap between them
  // would fail it.
  std::uintptr_t cursor = start;
  for (const Mapping& mapping : ReadMappings()) {
    if (mapping.end <= cursor) continue;
    if (mapping.start > cursor) return false;
    if (!(write ? mapping.writable : mapping.readable)) return false;
    cursor = mapping.end;
    if (cursor >= end) return true;
  }
  return false;
}

BOOL IsBad(const void* address, UINT_PTR size, bool write) {
  if (size == 0) return FALSE;
  if (address == nullptr) return TRUE;
  return RangeAllows(address, size, write) ? FALSE : TRUE;
}

}  // namespace

BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb) { return IsBad(lp, ucb, false); }

BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb) { return IsBad(lp, ucb, true); }
