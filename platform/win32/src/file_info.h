// Win32 attributes, times and sizes from a Linux status.
#pragma once

#include <win32/files.h>

#include <sys/stat.h>

namespace zd::win32::detail {

// FILE_ATTRIBUTE_DIRECTORY for folders, FILE_ATTRIBUTE_ARCHIVE for everything else, and
// FILE_ATTRIBUTE_READONLY without the owner's write permission.
DWORD AttributesOf(const struct stat& info);

FILETIME ToFileTime(const struct timespec& time);
// The birth time where the file system keeps one, else the modification time.
struct timespec CreationTimeOf(int dirFd, const char* path, const struct stat& info);
// The status of `path` itself (a link is not followed) and its creation time as above, in one
// system call; false with errno set when it cannot be read.
bool StatusWithCreationTime(const char* path, struct stat& info, struct timespec& created);

inline DWORD HighPart(unsigned long long value) { return static_cast<DWORD>(value >> 32); }
inline DWORD LowPart(unsigned long long value) { return static_cast<DWORD>(value & 0xFFFFFFFFu); }

}  // namespace zd::win32::detail
