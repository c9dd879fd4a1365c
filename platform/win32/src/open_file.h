// Opening a mapped file with Win32 access, share mode and disposition.
#pragma once

#include <win32/types.h>

#include "resolve.h"
#include "unique_fd.h"

namespace zd::win32::detail {

struct OpenRequest {
  DWORD access = 0;
  DWORD share = 0;
  DWORD disposition = 0;
  DWORD flagsAndAttributes = 0;
};

struct OpenedFile {
  UniqueFd fd;
  unsigned rights = 0;     // Right bits held
  bool existed = false;    // the file was there before the open
  bool directory = false;  // opened with FILE_FLAG_BACKUP_SEMANTICS
};

// Sets the last error and returns nothing on failure; on success the last error is
// ERROR_ALREADY_EXISTS for OPEN_ALWAYS / CREATE_ALWAYS on an existing file, else 0.
std::optional<OpenedFile> OpenTarget(const Target& target, const OpenRequest& request);

// Opens an existing file only to ask about its share marks; invalid when it cannot be opened.
UniqueFd OpenForShareQuery(const std::string& path);

}  // namespace zd::win32::detail
