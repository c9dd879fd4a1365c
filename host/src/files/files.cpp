/*
 * Handles DOS paths as text, lists and creates folders through the Win32 layer, and offers a
 * search and a sort that reach their items only through callbacks. Path objects hold backslashes
 * only, and the trimming steps stop at the volume root that RootLength measures, so "C:\" is not
 * cut down to "C:". Both kinds of listing go through Find and fill a vector before the caller sees
 * the first entry, so a loop walks a finished list and not the live folder.
 */
#include "host/files/files.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/find.h>
#include <win32/paths.h>

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

CString WithBackslashes(CString text) {
  text.Replace('/', '\\');
  return text;
}

// Length of the volume root at the start of a path: 3 for "X:\", the length of "\\srv\share\",
// 2 for "X:", 0 for a relative path.
int RootLength(const CString& path) {
  const int length = path.GetLength();
  if (length >= 2 && path[1] == ':') return length >= 3 && IsSeparator(path[2]) ? 3 : 2;
  if (length >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // The second separator after the leading pair ends the share: "\\srv\share\x" has them at 5
    // and 11, giving 12. With fewer than two, the whole text counts as root.
    int separators = 0;
    for (int i = 2; i < length; ++i) {
      if (IsSeparator(path[i]) && ++separators == 2) return i + 1;
    }
    return length;
  }
  return 0;
}

struct FoundEntry {
  CString name;
  bool folder = false;
};

// What a search finds, by name and kind only: no entry's status is read for it.
std::vector<FoundEntry> Find(LPCTSTR pattern) {
  std::vector<FoundEntry> found;
  // An empty pattern and a failed search both give an empty list, so callers cannot tell them from
  // a search without matches.
  if (pattern == nullptr || pattern[0] == '\0') return found;
  std::vector<zd::win32::FoundName> names;
  if (!zd::win32::FindNames(pattern, &names)) return found;
  for (const zd::win32::FoundName& entry : names)
    if (entry.name != "." && entry.name != "..") found.push_back({CString(entry.name.c_str()), entry.folder});
  return found;
}

// The result keeps its trailing separator, so a found name can be appended directly: "C:\a\*.txt"
// gives "C:\a\".
CString FolderOf(const CString& pattern) {
  CString folder;
  CString name;
  VEKFile::SplitPath(pattern, &folder, &name);
  return folder;
}

}  // namespace

namespace vek_core_library {

// Slashes are turned here, in each constructor, which is why the other methods need to test for
// '\\' alone.
Path::Path(LPCTSTR text) : m_strPath(WithBackslashes(CString(text != nullptr ? text : ""))) {}
Path::Path(const CString& text) : m_strPath(WithBackslashes(text)) {}
Path::Path(const std::string& text) : m_strPath(WithBackslashes(CString(text))) {}

Path Path::operator+(const Path& name) const {
  Path joined(*this);
  joined += name;
  return joined;
}

// Leading backslashes of the right side are dropped, so it can't restart at a root: "C:\a" with
// "\b" gives "C:\a\b". An empty left side takes the rest without a separator and stays relative;
// an empty right side leaves a trailing backslash.
Path& Path::operator+=(const Path& name) {
  CString tail = name.m_strPath;
  while (!tail.IsEmpty() && tail[0] == '\\') tail = tail.Mid(1);
  if (m_strPath.IsEmpty()) {
    m_strPath = tail;
    return *this;
  }
  if (m_strPath[m_strPath.GetLength() - 1] != '\\') m_strPath += '\\';
  m_strPath += tail;
  return *this;
}

// Index of the last component, trailing backslashes ignored: 5 for "C:\a\b\". For a bare root it
// is the root's length, so the name comes out empty.
int Path::NameStart() const {
  CString trimmed = m_strPath;
  const int root = RootLength(trimmed);
  int end = trimmed.GetLength();
  while (end > root && trimmed[end - 1] == '\\') --end;
  int start = end;
  while (start > root && trimmed[start - 1] != '\\') --start;
  return start;
}

// Drops trailing backslashes, then the last name, then the backslashes before it: "C:\a\b\"
// shrinks from 7 to 6, 5 and 4 characters, leaving "C:\a". A root is its own parent, so a loop
// climbing upwards must test for that.
Path& Path::operator--() {
  const int root = RootLength(m_strPath);
  int end = m_strPath.GetLength();
  while (end > root && m_strPath[end - 1] == '\\') --end;
  while (end > root && m_strPath[end - 1] != '\\') --end;
  while (end > root && m_strPath[end - 1] == '\\') --end;
  m_strPath = m_strPath.Left(end);
  if (root == 2 && end == 2) m_strPath += '\\';  // "X:" stays a root
  return *this;
}

Path Path::operator--(int) {
  Path before(*this);
  --*this;
  return before;
}

Path Path::parent() const {
  Path copy(*this);
  return --copy;
}

CString Path::fnm_ext() const {
  const int start = NameStart();
  CString name = m_strPath.Mid(start);
  while (!name.IsEmpty() && name[name.GetLength() - 1] == '\\') name = name.Left(name.GetLength() - 1);
  return name;
}

CString Path::extension() const {
  const CString name = fnm_ext();
  const int dot = name.ReverseFind('.');
  // A dot in first place does not start an extension: ".profile" has none, while "a.tar.gz" gives
  // ".gz".
  return dot <= 0 ? CString() : name.Mid(dot);
}

CString Path::fnm() const {
  const CString name = fnm_ext();
  const int dot = name.ReverseFind('.');
  return dot <= 0 ? name : name.Left(dot);
}

// Null or empty removes the extension, and a missing dot is added: "C:\a\b.txt" with "bak" becomes
// "C:\a\b.bak". Trailing backslashes are lost, since fnm() leaves them out.
Path& Path::extension(LPCTSTR newExtension) {
  const int start = NameStart();
  const CString folder = m_strPath.Left(start);
  CString stem = fnm();
  CString ext = newExtension != nullptr ? newExtension : "";
  if (!ext.IsEmpty() && ext[0] != '.') ext = "." + ext;
  m_strPath = folder + stem + ext;
  return *this;
}

Path Path::volume() const { return Path(VEKFile::VolName(m_strPath)); }

Dirent::iterator& Dirent::iterator::operator++() {
  ++m_index;
  return *this;
}

Dirent::iterator Dirent::begin(const Path& pattern, int kind) {
  iterator it;
  it.m_entries = std::make_shared<std::vector<Path>>();
  const Path folder(FolderOf(pattern.str()));
  for (const FoundEntry& entry : Find(pattern.c_str())) {
    // kind is a set of bits, so Files and Dirs can be asked for together.
    const bool wanted = entry.folder ? (kind & Dirs) != 0 : (kind & Files) != 0;
    if (wanted) it.m_entries->push_back(folder + Path(entry.name));
  }
  return it;
}

bool Dirent::exists(const Path& path) { return VEKFile::Exist(path.c_str()) != FALSE; }

TempfileAllocator::~TempfileAllocator() {
  // The folders go with everything in them, so a path from allocate() must not be used once its
  // allocator is gone.
  for (const Path& folder : m_folders) VEKFile::RemoveTree(folder.c_str());
}

// Creates the folder as well as naming it, and returns it with a trailing backslash; an empty Path
// means failure.
Path TempfileAllocator::allocate() {
  static std::atomic<unsigned> counter{0};
  char temp[MAX_PATH] = {};
  if (GetTempPathA(MAX_PATH, temp) == 0) return Path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    CString name;
    name.Format("zdtmp-%ld-%u", static_cast<long>(::getpid()), counter++);
    CString folder = CString(temp) + name;
    if (CreateDirectoryA(folder, nullptr)) {
      TermPath(folder, 1);
      m_folders.emplace_back(folder);
      return m_folders.back();
    }
    // Only a name already taken is worth another try with the next counter value; another error
    // would meet the next name too.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return Path();
  }
  return Path();
}

}  // namespace vek_core_library

VEKFile::iterator& VEKFile::iterator::operator++() {
  ++m_index;
  return *this;
}

BOOL VEKFile::Exist(LPCTSTR path) { return path != nullptr && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

BOOL VEKFile::IsDir(LPCTSTR path) {
  if (path == nullptr) return FALSE;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL VEKFile::Mkdir(LPCTSTR path) { return path != nullptr && CreateDirectoryA(path, nullptr); }

BOOL VEKFile::MkdirAll(LPCTSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  if (IsDir(path)) return TRUE;
  CString text = WithBackslashes(CString(path));
  TermPath(text, 0);
  const int root = RootLength(text);
  // Stops at each backslash and at the end: "C:\a\b" makes "C:\a" at 4 and "C:\a\b" at 6. Levels
  // already made stay when a later one fails.
  for (int i = root; i <= text.GetLength(); ++i) {
    if (i != text.GetLength() && text[i] != '\\') continue;
    const CString level = text.Left(i);
    // The second IsDir accepts a folder that someone else created between the first test and
    // CreateDirectoryA.
    if (level.GetLength() > root && !IsDir(level) && !CreateDirectoryA(level, nullptr) && !IsDir(level)) return FALSE;
  }
  return IsDir(text);
}

BOOL VEKFile::Rmdir(LPCTSTR path) { return path != nullptr && RemoveDirectoryA(path); }

BOOL VEKFile::Remove(LPCTSTR path) { return path != nullptr && DeleteFileA(path); }

// The folder keeps its separator, so both parts joined give the input again. "C:name" splits after
// the colon, and a path ending in a separator has an empty name.
void VEKFile::SplitPath(LPCTSTR path, CString* folder, CString* name) {
  const CString text(path != nullptr ? path : "");
  int cut = text.GetLength();
  while (cut > 0 && !IsSeparator(text[cut - 1]) && !(cut == 2 && text[1] == ':')) --cut;
  if (folder != nullptr) *folder = text.Left(cut);
  if (name != nullptr) *name = text.Mid(cut);
}

// "C:\a\b.txt" gives "C:", "\a\", "b" and ".txt". Unlike Path::extension, a leading dot counts
// here: ".profile" has an empty fname and the ext ".profile".
void VEKFile::SplitPath(LPCTSTR path, CString* drive, CString* dir, CString* fname, CString* ext) {
  const CString text(path != nullptr ? path : "");
  const int driveLength = text.GetLength() >= 2 && text[1] == ':' ? 2 : 0;
  CString folder;
  CString name;
  SplitPath(text, &folder, &name);
  if (drive != nullptr) *drive = text.Left(driveLength);
  if (dir != nullptr) *dir = folder.Mid(driveLength);
  const int dot = name.ReverseFind('.');
  if (fname != nullptr) *fname = dot < 0 ? name : name.Left(dot);
  if (ext != nullptr) *ext = dot < 0 ? CString() : name.Mid(dot);
}

CString VEKFile::VolName(LPCTSTR path) {
  if (path == nullptr) return CString();
  const std::optional<std::string> root = zd::win32::VolumeRoot(path);
  return root ? CString(*root) : CString();
}

VEKFile::iterator VEKFile::Begin(LPCTSTR pattern, bool folders) {
  iterator it;
  it.m_entries = std::make_shared<std::vector<iterator::Entry>>();
  const CString folder = FolderOf(CString(pattern != nullptr ? pattern : ""));
  for (const FoundEntry& entry : Find(pattern))
    if (entry.folder == folders) it.m_entries->push_back({entry.name, folder + entry.name});
  return it;
}

VEKFile::iterator VEKFile::beginFiles(LPCTSTR pattern) { return Begin(pattern, false); }
VEKFile::iterator VEKFile::beginDirs(LPCTSTR pattern) { return Begin(pattern, true); }

// With n 1 the path ends in one backslash, otherwise in none beyond its root: "C:\a\\" becomes
// "C:\a\" or "C:\a", but "C:\" stays. An empty path stays empty either way, so it never turns into
// "\".
void TermPath(CString& path, int n) {
  if (path.IsEmpty()) return;
  path.Replace('/', '\\');
  const int root = RootLength(path);
  int end = path.GetLength();
  while (end > root && path[end - 1] == '\\') --end;
  path = path.Left(end);
  if (n == 1 && (path.IsEmpty() || path[path.GetLength() - 1] != '\\')) path += '\\';
}

// Reads a fixed-width field that need not be terminated: it ends at the first NUL or at width,
// then loses its trailing blanks.
CString MemToStr(const void* data, int width) {
  if (data == nullptr || width <= 0) return CString();
  const char* bytes = static_cast<const char*>(data);
  int length = 0;
  while (length < width && bytes[length] != '\0') ++length;
  while (length > 0 && bytes[length - 1] == ' ') --length;
  return CString(bytes, length);
}

// Items must be in ascending order, and compare is negative when the sought one belongs before the
// given index. Seeking 25 in 10, 20, 30, 40 tests 2, then 1, and ends with *pos 2 and false, the
// place to insert it. Among equal items, whichever is met first is reported.
bool VEKSearch::BSearchInsPos(int count, void* context, Compare compare, int* pos) {
  int low = 0;
  int high = count;  // the answer lies in [low, high]
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const int result = compare(context, middle);
    if (result == 0) {
      if (pos != nullptr) *pos = middle;
      return true;
    }
    if (result < 0) high = middle;
    else low = middle + 1;
  }
  if (pos != nullptr) *pos = low;
  return false;
}

namespace {

// Sinks the item at start until neither child is larger. Both subtrees below it must already be
// heaps.
void SiftDown(void* context, VEKSort::Swap swap, VEKSort::Compare compare, int start, int count) {
  int root = start;
  for (;;) {
    int child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && compare(context, child, child + 1) < 0) ++child;
    if (compare(context, root, child) >= 0) return;
    swap(context, root, child);
    root = child;
  }
}

}  // namespace

// Heap sort: in place, through swap and compare only, and never worse than n log n.
void VEKSort::QSort(int count, void* context, Swap swap, Compare compare) {
  if (count < 2 || swap == nullptr || compare == nullptr) return;
  // Starts at the last item that has a child, index 2 of 7, and works back, so the subtrees below
  // are heaps already.
  for (int start = count / 2 - 1; start >= 0; --start) SiftDown(context, swap, compare, start, count);
  for (int end = count - 1; end > 0; --end) {
    // The largest item moves behind the shrinking heap, which gives ascending order; equal items
    // may change places.
    swap(context, 0, end);
    SiftDown(context, swap, compare, 0, end);
  }
}
