#include <fcntl.h>
#include <win32/errors.h>
#include <win32/find.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_info.h"
#include "folder_listings.h"
#include "handle_table.h"
#include "linux_path.h"
#include "resolve.h"
#include "text.h"

namespace {

using namespace zd::win32::detail;

struct FoundEntry {
  std::string name;
  struct stat info = {};
  struct timespec created = {};
  DWORD attributes = 0;
};

struct Search {
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
};

HandleTable<Search>& Searches() {
  static HandleTable<Search> table;
  return table;
}

// A link is a plain entry: its target's figures when that is a file, never a folder.
bool DescribeEntry(const std::string& path, FoundEntry& entry) {
  struct stat linkInfo {};
  struct timespec created {};
  if (!StatusWithCreationTime(path.c_str(), linkInfo, created)) return false;
  entry.info = linkInfo;
  entry.created = linkInfo.st_mtim;
  if (S_ISLNK(linkInfo.st_mode)) {
    struct stat targetInfo {};
    if (stat(path.c_str(), &targetInfo) == 0 && S_ISREG(targetInfo.st_mode)) {
      entry.info = targetInfo;
      entry.created = CreationTimeOf(AT_FDCWD, path.c_str(), targetInfo);
    }
    entry.attributes = FILE_ATTRIBUTE_ARCHIVE | (AttributesOf(entry.info) & FILE_ATTRIBUTE_READONLY);
    return true;
  }
  entry.attributes = AttributesOf(linkInfo);
  entry.created = created;
  return true;
}

// The folder part and the name pattern of a search: "X:\dir\*.txt" → "X:\dir\", "*.txt". The
// pattern is split off before the path is normalised, which would trim its trailing dots.
void SplitPattern(std::string_view spec, std::string& folder, std::string& pattern) {
  const std::size_t cut = spec.find_last_of("\\/");
  if (cut != std::string_view::npos) {
    folder = std::string(spec.substr(0, cut + 1));
    pattern = std::string(spec.substr(cut + 1));
  } else if (spec.size() >= 2 && IsDriveLetter(spec[0]) && spec[1] == ':') {
    folder = std::string(spec.substr(0, 2));
    pattern = std::string(spec.substr(2));
  } else {
    folder = ".";
    pattern = std::string(spec);
  }
}

bool ValidPattern(std::string_view pattern) {
  for (char c : pattern)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"|", c) != nullptr) return false;
  return true;
}

// The entries of a folder a search matches, with their dirent kinds ("." and ".." as folders).
struct Matches {
  std::string folder;  // the Linux path of the folder searched
  std::vector<std::pair<std::string, unsigned char>> entries;
};

// Finds what a search matches; nothing with the last error ERROR_PATH_NOT_FOUND … set. An empty
// result is not an error yet.
std::optional<Matches> MatchSearch(const char* spec) {
  if (spec == nullptr || *spec == '\0') {
    SetLastError(spec == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  std::string folderText;
  std::string pattern;
  SplitPattern(spec, folderText, pattern);
  auto folder = Resolve(folderText);
  if (!folder) {
    if (GetLastError() == ERROR_INVALID_NAME) SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (!folder->IsDirectory()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (!ValidPattern(pattern)) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }

  // A pattern without wildcards, and not ending in a dot, matches the names equal to it ignoring
  // case: the same answer as the wildcard matcher, without compiling the pattern for each name.
  const bool plainName = pattern.find_first_of("*?") == std::string::npos && !pattern.empty() && pattern.back() != '.';
  const auto matches = [&](const std::string& name) {
    return plainName ? EqualsNoCase(name, pattern) : zd::win32::WildcardMatch(pattern.c_str(), name.c_str());
  };
  Matches found;
  found.folder = folder->path;
  if (!folder->dos.IsRoot())
    for (const char* dots : {".", ".."})
      if (matches(dots)) found.entries.emplace_back(dots, DT_DIR);
  // A big folder searched again and again (a location of thousands of client folders, for the
  // leftovers beside each) has its names kept while it is unchanged; the status the look-up of
  // the folder has just read tells whether it is.
  if (const int error = ForEachEntry(
          folder->path,
          [&](const std::string& name, unsigned char type) {
            if (matches(name)) found.entries.emplace_back(name, type);
          },
          &folder->info)) {
    SetLastError(zd::win32::ErrorFromErrno(error));
    return std::nullopt;
  }
  return found;
}

// The order of a search: "." and ".." first, then by name ignoring case.
bool ComesBefore(const std::string& a, const std::string& b) {
  const bool aDots = a == "." || a == "..";
  const bool bDots = b == "." || b == "..";
  if (aDots != bDots) return aDots;
  const std::string ua = UpperCase(a);
  const std::string ub = UpperCase(b);
  return ua != ub ? ua < ub : a < b;
}

std::string EntryPath(const Matches& matches, const std::string& name) {
  if (name == ".") return matches.folder;
  return name == ".." ? ParentOf(matches.folder) : JoinLinux(matches.folder, name);
}

// Runs a search; null with the last error ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND … set.
std::shared_ptr<Search> StartSearch(const char* spec) {
  const std::optional<Matches> matches = MatchSearch(spec);
  if (!matches) return nullptr;
  auto search = std::make_shared<Search>();
  for (const auto& [name, type] : matches->entries) {
    FoundEntry found;
    found.name = name;
    if (DescribeEntry(EntryPath(*matches, name), found)) search->entries.push_back(std::move(found));
  }
  std::stable_sort(search->entries.begin(), search->entries.end(),
                   [](const FoundEntry& a, const FoundEntry& b) { return ComesBefore(a.name, b.name); });
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return search;
}

// Only files have a size; folders, devices and links to folders count 0.
unsigned long long SizeOf(const FoundEntry& entry) {
  return S_ISREG(entry.info.st_mode) ? static_cast<unsigned long long>(entry.info.st_size) : 0;
}

void Fill(const FoundEntry& entry, _finddata64i32_t& out) {
  out = {};
  out.attrib = entry.attributes & (_A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_SUBDIR | _A_ARCH);
  out.time_create = entry.created.tv_sec;
  out.time_access = entry.info.st_atim.tv_sec;
  out.time_write = entry.info.st_mtim.tv_sec;
  out.size = static_cast<_fsize_t>(SizeOf(entry));
  std::strncpy(out.name, entry.name.c_str(), sizeof out.name - 1);
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAA& out) {
  out = {};
  out.dwFileAttributes = entry.attributes;
  out.ftCreationTime = ToFileTime(entry.created);
  out.ftLastAccessTime = ToFileTime(entry.info.st_atim);
  out.ftLastWriteTime = ToFileTime(entry.info.st_mtim);
  const unsigned long long size = SizeOf(entry);
  out.nFileSizeHigh = HighPart(size);
  out.nFileSizeLow = LowPart(size);
  std::strncpy(out.cFileName, entry.name.c_str(), sizeof out.cFileName - 1);
}

// The next entry of a search into `out`; false at the end (ERROR_NO_MORE_FILES) or for a
// handle that is not a search (ERROR_INVALID_HANDLE).
template <class Data>
bool Advance(std::uintptr_t handle, Data* out) {
  auto search = Searches().Get(handle);
  if (!search || out == nullptr) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return false;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  Fill(search->entries[search->next++], *out);
  return true;
}

template <class Data>
std::uintptr_t Begin(const char* spec, Data* out) {
  if (out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto search = StartSearch(spec);
  if (!search) return 0;
  Fill(search->entries[search->next++], *out);
  return Searches().Add(std::move(search));
}

}  // namespace

intptr_t _findfirst64i32(const char* filespec, _finddata64i32_t* fileinfo) {
  const std::uintptr_t handle = Begin(filespec, fileinfo);
  if (handle == 0) {
    errno = GetLastError() == ERROR_INVALID_PARAMETER ? EINVAL : ENOENT;
    return -1;
  }
  return static_cast<intptr_t>(handle);
}

int _findnext64i32(intptr_t handle, _finddata64i32_t* fileinfo) {
  if (Advance(static_cast<std::uintptr_t>(handle), fileinfo)) return 0;
  errno = GetLastError() == ERROR_NO_MORE_FILES ? ENOENT : EINVAL;
  return -1;
}

int _findclose(intptr_t handle) {
  if (Searches().Take(static_cast<std::uintptr_t>(handle))) return 0;
  errno = EINVAL;
  SetLastError(ERROR_INVALID_HANDLE);
  return -1;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  const std::uintptr_t handle = Begin(lpFileName, lpFindFileData);
  return handle == 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  return Advance(reinterpret_cast<std::uintptr_t>(hFindFile), lpFindFileData) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (Searches().Take(reinterpret_cast<std::uintptr_t>(hFindFile))) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace zd::win32 {

bool FindNames(const char* spec, std::vector<FoundName>* found) {
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  found->clear();
  const std::optional<Matches> matches = MatchSearch(spec);
  if (!matches) return false;
  for (const auto& [name, type] : matches->entries) {
    // A link is a plain entry, as the search reports it; only a kind the listing does not know
    // is looked at (an entry gone meanwhile is left out, as the search leaves it out).
    bool folder = type == DT_DIR;
    bool link = type == DT_LNK;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (lstat(EntryPath(*matches, name).c_str(), &info) != 0) continue;
      folder = S_ISDIR(info.st_mode);
      link = S_ISLNK(info.st_mode);
    }
    found->push_back({name, folder, link});
  }
  std::stable_sort(found->begin(), found->end(),
                   [](const FoundName& a, const FoundName& b) { return ComesBefore(a.name, b.name); });
  if (found->empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace zd::win32
