/*
 * Implements the Win32 path calls, and the conversions between DOS and Linux paths, on top of
 * FullPath, Resolve and the drive table. Purely textual calls stop at FullPath, while those that
 * need the file system go through Resolve. The current directory is text kept by the resolver:
 * setting it does not move the process's own working directory, which serves only until one is set
 * or after a reset.
 */
#include <win32/errors.h>
#include <win32/paths.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "linux_path.h"
#include "resolve.h"
#include "text.h"

namespace {

using zd::win32::detail::FullPath;

// Copies `text` out by the Win32 rule: the length without the zero when it fits, else the size
// the buffer needs.
DWORD CopyOut(const std::string& text, DWORD size, LPSTR buffer) {
  const DWORD length = static_cast<DWORD>(text.size());
  // For a text of 5 characters, a size of 6 copies it and returns 5; a size of 5 returns 6 and
  // leaves the buffer untouched.
  if (buffer == nullptr || size < length + 1) return length + 1;
  std::memcpy(buffer, text.c_str(), length + 1);
  return length;
}

// The current directory never ends in a separator, except as a root.
std::string DirectoryText(const zd::win32::detail::DosPath& path) {
  zd::win32::detail::DosPath copy = path;
  copy.trailingSeparator = false;
  return copy.Text();
}

}  // namespace

// A null or empty `relPath` means the current directory. With a null `absPath` the result is
// allocated with malloc, `maxLength` is ignored and the caller must free it; otherwise `maxLength`
// has to include the terminating zero.
char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength) {
  const bool current = relPath == nullptr || *relPath == '\0';
  auto full = current ? FullPath(zd::win32::detail::CurrentDirectory()) : FullPath(relPath);
  if (!full) {
    errno = zd::win32::ErrnoFromError(GetLastError());
    return nullptr;
  }
  const std::string text = current ? DirectoryText(*full) : full->Text();
  if (absPath == nullptr) {
    absPath = static_cast<char*>(std::malloc(text.size() + 1));
    if (absPath == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (maxLength < text.size() + 1) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(absPath, text.c_str(), text.size() + 1);
  return absPath;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto full = FullPath(lpFileName);
  if (!full) return 0;
  const std::string text = full->Text();
  const DWORD result = CopyOut(text, nBufferLength, lpBuffer);
  if (lpFilePart != nullptr && result < nBufferLength) {
    // A root or a path ending in a separator has no file part. For "C:\A\B.TXT" the offset is 10 -
    // 5 = 5, the position of the 'B'.
    const bool named = !full->parts.empty() && !full->trailingSeparator;
    *lpFilePart = named ? lpBuffer + (text.size() - full->parts.back().size()) : nullptr;
  }
  return result;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  const std::string current = zd::win32::detail::CurrentDirectory();
  if (current.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return CopyOut(current, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  auto target = zd::win32::detail::Resolve(lpPathName);
  if (!target) return FALSE;
  // A dangling link passes this test but fails the next one, so it reports ERROR_DIRECTORY.
  if (!target->exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!target->IsDirectory()) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // Keeps the spelling the caller gave, not the case found on disk.
  zd::win32::detail::SetCurrentDirectoryText(DirectoryText(target->dos));
  return TRUE;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* tmp = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is ignored. The folder is not checked for existence, but some drive
  // must map it.
  std::string folder = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  auto dos = zd::win32::LinuxToDosPath(folder);
  if (!dos) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // A volume's own folder already converts to a text ending in a backslash, so one is added only
  // where it is lacking.
  if (dos->back() != '\\') dos->push_back('\\');
  return CopyOut(*dos, nBufferLength, lpBuffer);
}

namespace zd::win32 {

std::optional<std::string> FullDosPath(std::string_view path) {
  auto full = detail::FullPath(path);
  if (!full) return std::nullopt;
  return full->Text();
}

std::optional<std::string> VolumeRoot(std::string_view path) {
  auto full = detail::FullPath(path);
  if (!full) return std::nullopt;
  return full->Root();
}

std::optional<LinuxEntry> DosToLinuxEntry(std::string_view dosPath) {
  auto target = detail::Resolve(dosPath);
  if (!target) return std::nullopt;
  LinuxEntry entry;
  entry.path = std::move(target->path);
  entry.exists = target->exists;
  entry.isLink = target->isLink;
  // `status` is filled only when the entry could be read through any link; for a missing last
  // component or a dangling link just the path and the flags are set.
  if (target->reachable) entry.status = target->info;
  return entry;
}

std::optional<std::string> DosToLinuxPath(std::string_view dosPath) {
  std::optional<LinuxEntry> entry = DosToLinuxEntry(dosPath);
  if (!entry) return std::nullopt;
  return std::move(entry->path);
}

std::optional<std::string> LinuxToDosPath(std::string_view linuxPath) {
  if (linuxPath.empty() || linuxPath.find('\0') != std::string_view::npos) return std::nullopt;
  std::string absolute(linuxPath);
  if (absolute[0] != '/') {
    char cwd[4096];
    // Relative Linux paths start from the process's working directory, not from the one
    // SetCurrentDirectoryA stores. CurrentDirectory calls this function, so asking it here could
    // recurse.
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
    absolute = detail::JoinLinux(cwd, absolute);
  }
  absolute = detail::NormaliseLinuxPath(absolute);

  // Entries() lists drives by letter before shares, so the first of equal length wins.
  std::optional<Volume> best;
  std::string_view below;
  for (const Volume& volume : Drives().Entries()) {
    auto rest = detail::PathBelow(volume.folder, absolute);
    // The deepest folder wins: with volumes at /srv and /srv/data, /srv/data/a/b belongs to the
    // second and leaves "a/b", which becomes the volume's name followed by "\a\b".
    if (rest && (!best || volume.folder.size() > best->folder.size())) {
      best = volume;
      // This is a view into `absolute`, which therefore must not change until the text is copied
      // below.
      below = *rest;
    }
  }
  if (!best) return std::nullopt;
  std::string rest(below);
  // A backslash within a Linux name would read as a separator in the DOS path and name a different
  // entry, so such a path has no DOS form.
  if (rest.find('\\') != std::string::npos) return std::nullopt;
  for (char& c : rest)
    if (c == '/') c = '\\';
  return best->name + "\\" + rest;
}

// Afterwards CurrentDirectory derives its answer from the process's working directory again.
void ResetCurrentDirectory() { detail::SetCurrentDirectoryText(std::nullopt); }

}  // namespace zd::win32
