// Files and folders by DOS path: copy, move, delete, folders, attributes, and the C run-time
// functions of the same kind. Read-only is the absence of the owner's write permission.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))

// C run-time permission bits and _access modes.
#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

struct SECURITY_ATTRIBUTES {
  DWORD nLength = 0;
  LPVOID lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = FALSE;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;

// Copies content, modification time and the read-only attribute. The copy is written under a
// temporary name in the destination folder and renamed into place, so a failed copy never
// leaves a partial file under the destination name. Onto an existing read-only file it fails
// with ERROR_ACCESS_DENIED; with bFailIfExists onto any existing file, ERROR_FILE_EXISTS.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Fails with ERROR_ALREADY_EXISTS when the target exists; moves files across file systems.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008
// MoveFileA with flags. MOVEFILE_REPLACE_EXISTING replaces an existing file in one step (never a
// folder, ERROR_ACCESS_DENIED; nor a read-only file, ERROR_ACCESS_DENIED; nor one open elsewhere
// without FILE_SHARE_DELETE, ERROR_SHARING_VIOLATION). Without MOVEFILE_COPY_ALLOWED a move to
// another file system fails with ERROR_NOT_SAME_DEVICE. MOVEFILE_WRITE_THROUGH returns once the
// new name is on the disk.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
// A read-only file cannot be deleted (ERROR_ACCESS_DENIED), nor one that is open elsewhere
// without FILE_SHARE_DELETE (ERROR_SHARING_VIOLATION). A symbolic link is deleted itself.
BOOL DeleteFileA(LPCSTR lpFileName);
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);

// Attributes of the file or folder a path names (a symbolic link is followed, and reported
// with FILE_ATTRIBUTE_REPARSE_POINT). Files carry FILE_ATTRIBUTE_ARCHIVE.
DWORD GetFileAttributesA(LPCSTR lpFileName);
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission); the others are
// accepted and not kept. A symbolic link is left as it is, and so is what it points to.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);

// The C run-time forms: 0 on success, -1 with errno (and the last error) set.
int _unlink(const char* filename);
int _mkdir(const char* dirname);
int _rmdir(const char* dirname);
// _S_IWRITE given: writable (owner write bit set); not given: read-only. _S_IREAD makes sure the
// owner may read. A symbolic link is left as it is.
int _chmod(const char* filename, int pmode);
// mode 0: exists; 2: writable (not read-only); 4: readable; 6: both.
int _access(const char* path, int mode);

namespace zd::win32 {

// Made just before, and ended just after, a change of folder entries (a name created, removed or
// renamed), given the Linux paths of the entries. Name look-ups keep the listings of folders while
// the folder's status shows no change; a change made inside an EntryChange is taken into them,
// where any other change makes the folder be read again. The file calls above use it, and so must
// code of this process that changes with Linux calls a folder the file calls also change: a change
// of its own made just after one of theirs could fall in the same tick of the file system's clock
// and leave the folder's times as the listing knows them.
class EntryChange {
 public:
  explicit EntryChange(std::initializer_list<std::string_view> linuxPaths);
  ~EntryChange();
  EntryChange(const EntryChange&) = delete;
  EntryChange& operator=(const EntryChange&) = delete;

  // How a call that succeeded left some of the paths: `present` are there (made, or renamed to),
  // `gone` are not (removed, or renamed from). They are not looked at again when the change ends;
  // the others are, so that a failed or half-done call is taken in as it ended.
  void Succeeded(std::initializer_list<std::string_view> present, std::initializer_list<std::string_view> gone = {});

  // A name the change touched in one folder, and how the call left it where that is known: what
  // the folder's kept listing is told when the change ends.
  enum class Outcome { kLookAgain, kPresent, kGone };
  struct Name {
    std::string name;
    Outcome outcome = Outcome::kLookAgain;
  };

 private:
  struct Folder {
    std::string path;
    std::uint64_t id = 0;
    std::vector<Name> names;
  };
  void Mark(std::string_view linuxPath, Outcome outcome);
  std::vector<Folder> m_folders;
};

// Tells the layer that `linuxPath` is a folder this process has just made with a Linux call, inside
// an EntryChange: it starts with an empty listing, as one CreateDirectoryA made, so every name
// made in it afterwards must come through the file calls or be announced with an EntryChange.
void KeepListingOfNewFolder(const std::string& linuxPath);

// Tells the layer that no one reads below the folder `linuxPath` until this process has put the
// folder in its place or removed it (a copy being put together), and ends that. Meanwhile a copy
// onto a name missing there is written under that name from the start, without a temporary name
// renamed at the end: a copy that fails still leaves nothing, but a process killed during one
// leaves a part-written file, which goes with the folder when its owner discards it.
void BeginUnpublishedFolder(const std::string& linuxPath);
void EndUnpublishedFolder(const std::string& linuxPath);
// Whether `linuxPath` lies below such a folder: a new file there may be written under its name.
bool IsBelowUnpublishedFolder(const std::string& linuxPath);

}  // namespace zd::win32
