// Folder search with Windows wildcards: the C run-time _findfirst64i32 family and the Win32
// FindFirstFileA family. A symbolic link is reported as a plain entry, never as a folder, so
// that walkers never descend into it. Entries come sorted by name ignoring case; "." and ".."
// come first in a folder that is not a volume root, when the pattern matches them.
#pragma once

#include <win32/files.h>
#include <win32/types.h>

#include <cstdint>
#include <string>
#include <vector>

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

using _fsize_t = std::uint32_t;

struct _finddata64i32_t {
  unsigned attrib = 0;
  __time64_t time_create = 0;
  __time64_t time_access = 0;
  __time64_t time_write = 0;
  _fsize_t size = 0;  // the low 32 bits of larger files, as in the run time
  char name[260] = {};
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  CHAR cFileName[MAX_PATH] = {};
  CHAR cAlternateFileName[14] = {};  // no short names here: always empty
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// -1 with errno ENOENT when nothing matches or the folder is missing (the last error tells
// which: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND).
intptr_t _findfirst64i32(const char* filespec, _finddata64i32_t* fileinfo);
// -1 with errno ENOENT (last error ERROR_NO_MORE_FILES) after the last entry.
int _findnext64i32(intptr_t handle, _finddata64i32_t* fileinfo);
int _findclose(intptr_t handle);

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

namespace zd::win32 {

// Whether a name matches a Windows wildcard pattern: '*' and '?', ignoring case, with the
// Windows rules for dots: "*.*" matches every name, "*." names without an extension, a
// trailing "." or ".*" also matches a name without a dot ("abc." and "abc.*" match "abc"), and a
// '?' before a dot or at the end may match nothing ("a??.txt" matches "a.txt").
bool WildcardMatch(const char* pattern, const char* name);

// The names FindFirstFileA and FindNextFileA give for `spec`, in their order, and whether each is
// a folder (by their attributes: a link never is) or a symbolic link, without the status of each
// entry: only an entry whose kind the folder's listing does not tell is looked at. False with the
// last error set as FindFirstFileA sets it (ERROR_FILE_NOT_FOUND when nothing matches).
struct FoundName {
  std::string name;
  bool folder = false;
  bool link = false;  // a symbolic link, to whatever it leads (a search reports it as a plain entry)
};
bool FindNames(const char* spec, std::vector<FoundName>* found);

}  // namespace zd::win32
