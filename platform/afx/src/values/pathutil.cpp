#include <afx/pathutil.h>

#include <cstring>
#include <optional>
#include <string>

#include <win32/paths.h>
#include <win32/win32.h>

#include "name_part.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

using zd::afx::NamePart;

void CopyTruncated(LPTSTR out, UINT size, const char* text, std::size_t length) {
  if (out == nullptr || size == 0) return;
  const std::size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

void AfxGetRoot(LPCTSTR path, CString& root) {
  const std::string text = path != nullptr ? path : "";
  std::size_t cut = std::string::npos;
  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    // "\\server\share\": the separator after the share ends the root.
    std::size_t i = 2;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i < text.size()) ++i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i < text.size()) cut = i + 1;
  } else {
    std::size_t i = 0;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i < text.size()) cut = i + 1;
  }
  root = cut == std::string::npos ? CString(text) : CString(text.substr(0, cut));
}

BOOL AfxFullPath(LPTSTR pathOut, LPCTSTR fileIn) {
  if (pathOut == nullptr) return FALSE;
  pathOut[0] = '\0';
  if (fileIn == nullptr) return FALSE;
  LPSTR filePart = nullptr;
  const DWORD length = GetFullPathNameA(fileIn, MAX_PATH, pathOut, &filePart);
  if (length == 0 || length >= MAX_PATH) {
    CopyTruncated(pathOut, MAX_PATH, fileIn, std::strlen(fileIn));
    return FALSE;
  }
  // The last component in the case it has on disk, when the file exists: the name of the entry
  // that opening the path opens. Resolving the path looks the name up directly, where a search
  // would read the whole folder (a backup location of thousands of client folders).
  if (std::strpbrk(fileIn, "*?") == nullptr) {
    if (const std::optional<std::string> onDisk = zd::win32::DosToLinuxPath(pathOut)) {
      const std::size_t slash = onDisk->find_last_of('/');
      zd::afx::TakeFoundCase(pathOut, onDisk->c_str() + (slash == std::string::npos ? 0 : slash + 1));
    }
  }
  return TRUE;
}

UINT AfxGetFileName(LPCTSTR pathName, LPTSTR title, UINT maxChars) {
  const char* name = NamePart(pathName != nullptr ? pathName : "");
  const std::size_t length = std::strlen(name);
  if (title == nullptr) return static_cast<UINT>(length + 1);
  CopyTruncated(title, maxChars, name, length);
  return 0;
}

UINT AfxGetFileTitle(LPCTSTR pathName, LPTSTR title, UINT maxChars) {
  const char* name = NamePart(pathName != nullptr ? pathName : "");
  const char* dot = std::strrchr(name, '.');
  const std::size_t length = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  if (title == nullptr || maxChars < length + 1) return static_cast<UINT>(length + 1);
  CopyTruncated(title, maxChars, name, length);
  return 0;
}
