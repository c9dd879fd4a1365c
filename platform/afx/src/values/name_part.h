// The name part of a path, and taking on the case a search found it in; shared by AfxFullPath
// and CFile::GetStatus.
#pragma once

#include <cstring>

namespace zd::afx {

// Where the name part of a path starts: after its last '\', '/' or ':'.
inline const char* NamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The name part of path spelt as found (the name on disk a look-up returned for it), when the
// two are the same name in another case.
inline void TakeFoundCase(char* path, const char* found) {
  char* name = const_cast<char*>(NamePart(path));
  const std::size_t length = std::strlen(name);
  if (length != std::strlen(found)) return;
  for (std::size_t i = 0; i < length; ++i) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(name[i]) != fold(found[i])) return;
  }
  std::memcpy(name, found, length);
}

}  // namespace zd::afx
