/*
 * Replaces or reads a whole file addressed by a DOS path. WriteWholeFile puts the bytes into a new
 * temporary file, named by TempSibling and lying in the destination's folder, closes it, then lets
 * ReplaceWith rename it over the destination, so that the old content stays in place until the new
 * is complete. When a write or the rename fails, the temporary file is deleted.
 */
#include "dosfs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>
#include <win32/paths.h>

#include "host/clients/genrec.h"
#include "host/clients/locks.h"

namespace host {

std::optional<std::string> LinuxPathOf(LPCTSTR dosPath) {
  if (dosPath == nullptr) return std::nullopt;
  return zd::win32::DosToLinuxPath(dosPath);
}

std::string TempSibling(LPCTSTR dosPath) {
  static std::atomic<unsigned> counter{0};
  // The writing process's tag, so that a run after a killed one can tell what it may remove.
  static const std::string tag = ThisProcessTag();
  // The counter is atomic and shared by the whole process, so two threads writing the same
  // destination still get different temporary names.
  return std::string(dosPath) + ".~" + tag + "-" + std::to_string(counter++) + ".tmp";
}

bool ReplaceWith(LPCTSTR tempDosPath, LPCTSTR dosPath) {
  const std::optional<std::string> from = LinuxPathOf(tempDosPath);
  const std::optional<std::string> to = LinuxPathOf(dosPath);
  if (from && to) {
    // Lives across the rename, because the Win32 layer keeps folder listings and has to hear that
    // both names change.
    const zd::win32::EntryChange change({*from, *to});
    if (std::rename(from->c_str(), to->c_str()) == 0) return true;
  }
  const DWORD error = from && to ? (errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT)
                                 : GetLastError();
  DeleteFileA(tempDosPath);
  SetLastError(error);
  return false;
}

bool WriteWholeFile(LPCTSTR dosPath, const void* data, std::size_t size) {
  if (dosPath == nullptr) return false;
  // A read-only destination stays untouched, as a copy onto it would.
  const DWORD attributes = GetFileAttributesA(dosPath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::string temp = TempSibling(dosPath);
  // CREATE_NEW fails on a name already present instead of overwriting it.
  const HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    // Pieces of at most 1 MiB keep each length within a DWORD: 2.5 MiB goes out as 1, 1 and 0.5.
    // Size 0 skips the loop and leaves an empty file.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(file, bytes + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  // Read before CloseHandle and DeleteFileA, which may set a last error of their own.
  const DWORD error = ok ? 0 : GetLastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileA(temp.c_str());
    SetLastError(error);
    return false;
  }
  return ReplaceWith(temp.c_str(), dosPath);
}

bool ReadWholeFile(LPCTSTR dosPath, std::string* data) {
  if (dosPath == nullptr || data == nullptr) return false;
  const HANDLE file = CreateFileA(dosPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Gathered apart from *data, so a failed read leaves the caller's string as it was.
  std::string read;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      SetLastError(error);
      return false;
    }
    read.append(buffer, got);
    // ReadFile gives less than asked only at the end of the file.
    if (got < sizeof buffer) break;
  }
  CloseHandle(file);
  *data = std::move(read);
  return true;
}

}  // namespace host
