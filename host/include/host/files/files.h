// The host's file helpers. Every path here is a DOS path ("X:\a\b", "\\server\share\a") and
// every operation goes through the Win32 layer, so the drive table decides what exists.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <afx/memfile.h>
#include <afx/string.h>

namespace vek_core_library {

// A DOS path value. '/' is kept as '\'.
class Path {
 public:
  Path() = default;
  Path(LPCTSTR text);               // NOLINT(google-explicit-constructor)
  Path(const CString& text);        // NOLINT(google-explicit-constructor)
  Path(const std::string& text);    // NOLINT(google-explicit-constructor)

  LPCTSTR c_str() const { return m_strPath; }
  const CString& str() const { return m_strPath; }
  bool empty() const { return m_strPath.IsEmpty(); }

  // Joins with exactly one backslash between the parts.
  Path operator+(const Path& name) const;
  Path& operator+=(const Path& name);
  // The parent folder, in place: "X:\a\b" and "X:\a\b\" become "X:\a"; a volume root stays.
  Path& operator--();
  Path operator--(int);  // returns the path before the change
  Path parent() const;

  // The extension with its dot (".ZIP"), or "" when the last name has none.
  CString extension() const;
  // Replaces the extension ("WIZ" and ".WIZ" both give ".WIZ"; "" removes it).
  Path& extension(LPCTSTR newExtension);
  // The last name with its extension.
  CString fnm_ext() const;
  // The last name without its extension.
  CString fnm() const;
  // The volume root ("X:\" or "\\server\share\"); empty for a relative path.
  Path volume() const;

  friend bool operator==(const Path& a, const Path& b) { return a.m_strPath.CompareNoCase(b.m_strPath) == 0; }
  friend bool operator!=(const Path& a, const Path& b) { return !(a == b); }

 private:
  int NameStart() const;  // index of the last name
  CString m_strPath;
};

// Folder entries by pattern. Kinds: 1 files, 2 folders, 3 both; "." and ".." never.
class Dirent {
 public:
  enum Kind { Files = 1, Dirs = 2, All = 3 };

  class iterator {
   public:
    iterator() = default;
    const Path& operator*() const { return (*m_entries)[m_index]; }
    const Path* operator->() const { return &(*m_entries)[m_index]; }
    iterator& operator++();
    friend bool operator==(const iterator& a, const iterator& b) { return a.AtEnd() == b.AtEnd() && (a.AtEnd() || a.m_index == b.m_index); }
    friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

   private:
    friend class Dirent;
    bool AtEnd() const { return !m_entries || m_index >= m_entries->size(); }
    std::shared_ptr<std::vector<Path>> m_entries;
    std::size_t m_index = 0;
  };

  // The full paths of the entries matching the pattern, sorted by name ignoring case.
  static iterator begin(const Path& pattern, int kind);
  static iterator end() { return iterator(); }
  static bool exists(const Path& path);
};

// Temporary folders under the Win32 temporary path; each one is removed, with everything in it,
// when the allocator is destroyed.
class TempfileAllocator {
 public:
  TempfileAllocator() = default;
  TempfileAllocator(const TempfileAllocator&) = delete;
  TempfileAllocator& operator=(const TempfileAllocator&) = delete;
  ~TempfileAllocator();

  // A new empty folder, with a terminating backslash; empty when it cannot be made.
  Path allocate();
  const std::vector<Path>& folders() const { return m_folders; }

 private:
  std::vector<Path> m_folders;
};

}  // namespace vek_core_library

class VEKFile {
 public:
  // Matches of a pattern: operator* is the name, path() the full path. Sorted by name ignoring
  // case (the Win32 layer's order).
  class iterator {
   public:
    iterator() = default;
    const CString& operator*() const { return name(); }
    const CString& name() const { return (*m_entries)[m_index].name; }
    const CString& path() const { return (*m_entries)[m_index].path; }
    iterator& operator++();
    friend bool operator==(const iterator& a, const iterator& b) { return a.AtEnd() == b.AtEnd() && (a.AtEnd() || a.m_index == b.m_index); }
    friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

   private:
    friend class VEKFile;
    struct Entry {
      CString name;
      CString path;
    };
    bool AtEnd() const { return !m_entries || m_index >= m_entries->size(); }
    std::shared_ptr<std::vector<Entry>> m_entries;
    std::size_t m_index = 0;
  };

  static BOOL Exist(LPCTSTR path);  // a file or a folder
  static BOOL IsDir(LPCTSTR path);
  static BOOL Mkdir(LPCTSTR path);  // one level
  // Makes the folder and every missing folder above it.
  static BOOL MkdirAll(LPCTSTR path);
  static BOOL Rmdir(LPCTSTR path);  // an empty folder
  static BOOL Remove(LPCTSTR path);  // a file
  // Removes a folder with everything in it (read-only files too, whose attributes are never
  // changed, so that another link to such a file keeps them); a symbolic link is removed itself,
  // never followed. TRUE when the folder is gone.
  static BOOL RemoveTree(LPCTSTR path);
  // Makes destination (which must not exist; its parent must) a copy of the folder source that
  // takes no room: the same folders with the same permissions, every file a hard link to the
  // source's (a copy where the file system cannot link), every symbolic link a link to the same
  // target, never followed. Names that leaveOut answers true for are left out at every level;
  // entries that are neither files, folders nor links are not copied. TRUE when the whole tree
  // was made; otherwise the last error says why, and what was made stays.
  static BOOL CloneTree(LPCTSTR source, LPCTSTR destination,
                        const std::function<bool(const CString& name)>& leaveOut = {});
  // Removes one file's name from a copy that CloneTree made, read-only or not. The file may be a
  // link to the source tree's file, so its attributes are never changed to let it go: they are
  // the source's too. A folder is not removed. TRUE when the name is gone.
  static BOOL RemoveClonedFile(LPCTSTR path);
  // Makes durable (fsync) every file of a folder that has no other link — what was written into
  // a copy made by CloneTree — and the folders themselves. TRUE when all of it is on the disk.
  static BOOL FlushTree(LPCTSTR folder);
  // FlushTree of folders given by their Linux paths, all in one wave: for work that runs beside
  // the main thread, which alone looks DOS paths up on the drive table. 0, or the errno of what
  // was not flushed.
  static int FlushLinuxTrees(const std::vector<std::string>& folders);
  // Whether copy is what copying source over it would leave, as far as the file system tells
  // without reading them: a plain file (no link) that another name shares — a file carried over
  // from an old copy by CloneTree — with source's size, modification time to the nanosecond and
  // permissions, and writable, and whose name on disk is spelt as copy's (a copy whose name
  // differs in case would keep the old spelling). Such a copy can stay where it is instead of
  // being written again.
  static BOOL IsUnchangedCopy(LPCTSTR copy, LPCTSTR source);
  // How a folder lies against another on disk, both resolved as the drive table maps them, with
  // their links followed and names compared ignoring case: the same folder, inside the other,
  // holding the other, or apart. Neither needs to exist.
  enum class Nesting { Apart, Same, Inside, Holds };
  static Nesting NestingOf(LPCTSTR folder, LPCTSTR other);
  // The same for several others, in their order: the folder is looked at once for all of them.
  static std::vector<Nesting> NestingOf(LPCTSTR folder, const std::vector<CString>& others);
  // folder gets the part up to and including the last separator, name the rest.
  static void SplitPath(LPCTSTR path, CString* folder, CString* name);
  // The C run-time split: drive ("X:"), folder (with its separators), name, extension (with its dot).
  static void SplitPath(LPCTSTR path, CString* drive, CString* dir, CString* fname, CString* ext);
  // The volume root of a path ("X:\" or "\\server\share\"); empty when there is none.
  static CString VolName(LPCTSTR path);

  static iterator beginFiles(LPCTSTR pattern);
  static iterator beginDirs(LPCTSTR pattern);
  static iterator endFiles() { return iterator(); }
  static iterator endDirs() { return iterator(); }

 private:
  static iterator Begin(LPCTSTR pattern, bool folders);
};

// n = 1: the path ends with exactly one '\' (an empty path stays empty). n = 0: trailing
// separators are removed, except from a volume root.
void TermPath(CString& path, int n);
// The text of a fixed-width byte field: up to the first zero byte, trailing blanks dropped.
CString MemToStr(const void* data, int width);

class VEKSearch {
 public:
  // Binary search over count ordered entries; compare(context, i) is the key against entry i
  // (<0: the key sorts before it). True when found (*pos = its index); false with *pos = where
  // the key would be inserted.
  using Compare = int (*)(void* context, int index);
  static bool BSearchInsPos(int count, void* context, Compare compare, int* pos);
};

class VEKSort {
 public:
  // Sorts count entries in place, ascending, touching them only through swap and compare
  // (compare(context, a, b) < 0 when entry a sorts before entry b).
  using Swap = void (*)(void* context, int a, int b);
  using Compare = int (*)(void* context, int a, int b);
  static void QSort(int count, void* context, Swap swap, Compare compare);
};

// The host's memory file.
class VEKMemFile : public CMemFile {
 public:
  explicit VEKMemFile(UINT growBytes = 4096) : CMemFile(growBytes) {}
};
