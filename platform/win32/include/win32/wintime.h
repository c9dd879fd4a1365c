// Time: the run time's 64-bit time functions, system and local time, file times (100 ns since
// 1601-01-01 UTC), the tick count and Sleep.
#pragma once

#include <win32/types.h>

#include <ctime>

__time64_t _time64(__time64_t* timer);
// 0, or EINVAL for null arguments or a time that cannot be converted.
int _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// A per-thread result; null for a time that cannot be converted.
struct tm* _localtime64(const __time64_t* timer);
int _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
__time64_t _mktime64(struct tm* timeptr);

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// Uses the time zone's offset in force now, as Windows does, not the one of the given time.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// Milliseconds since the system started; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);

namespace zd::win32 {

// Conversions between Unix time and file times.
constexpr LONGLONG kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in file time
FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds = 0);
struct timespec UnixFromFileTime(const FILETIME& fileTime);

}  // namespace zd::win32
