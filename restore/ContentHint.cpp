#include "restore/ContentHint.h"

#include <cstring>

#include <afx/exception.h>
#include <afx/stdiofile.h>
#include <win32/files.h>

#include "host/files/files.h"

namespace {

constexpr char kInfoFile[] = "info.dat";
constexpr char kHintPrefix[] = "contents-hint:";
constexpr std::size_t kHintPrefixLength = sizeof(kHintPrefix) - 1;  // the 14 characters a hint line starts with
constexpr UINT kLineBuffer = 256;                                    // a piece is at most 255 characters

// Only a plain file of the folder is read: a link is never followed out of a received folder.
bool IsPlainFile(const CString& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

std::optional<CString> ContentHintOf(CStdioFile& file) {
  char line[kLineBuffer];
  while (file.ReadString(line, kLineBuffer) != nullptr) {
    if (std::strncmp(line, kHintPrefix, kHintPrefixLength) != 0) continue;
    CString hint(std::strchr(line, ':') + 1);
    if (!hint.IsEmpty() && hint[hint.GetLength() - 1] == '\n') hint.Delete(hint.GetLength() - 1);
    return hint;
  }
  return std::nullopt;
}

std::optional<CString> ReadContentHint(const CString& folder) {
  if (folder.IsEmpty()) return std::nullopt;  // nothing is read relative to wherever the process is
  CString path = folder;
  TermPath(path, 1);
  path += kInfoFile;
  if (!IsPlainFile(path)) return std::nullopt;
  try {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return std::nullopt;
    std::optional<CString> hint = ContentHintOf(file);
    file.Close();
    return hint;
  } catch (const CException&) {
    return std::nullopt;  // an unreadable "info.dat" is as good as none
  }
}
