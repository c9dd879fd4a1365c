#include "module/WipeDirectory.h"

#include <win32/find.h>
#include <win32/win32.h>

#include "host/files/files.h"

namespace {

constexpr int kReadWrite = _S_IREAD | _S_IWRITE;

// The find functions already report a link as a plain entry; asking again just before going in
// also covers a folder that was swapped for a link after it was listed.
bool IsRealFolder(const CString& path, unsigned attributes) {
  if ((attributes & _A_SUBDIR) == 0) return false;
  const DWORD now = GetFileAttributesA(path);
  return now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (now & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

void WipeDirectory(const char* folder) {
  CString base = folder;
  TermPath(base, 1);
  _finddata64i32_t entry;
  const intptr_t search = _findfirst64i32(base + "*", &entry);
  if (search == -1) return;
  do {
    const CString name = entry.name;
    if (name == "." || name == "..") continue;
    CString full = base + name;
    _chmod(full, kReadWrite);
    if (IsRealFolder(full, entry.attrib)) {
      CString inside = full;
      TermPath(inside, 1);
      WipeDirectory(inside);
      _rmdir(full);
    } else {
      _unlink(full);
    }
  } while (_findnext64i32(search, &entry) == 0);
  _findclose(search);
}
