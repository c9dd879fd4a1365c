/*
 * Provides the Windows time functions and the run time's 64-bit ones on top of the POSIX clocks
 * and calendar calls. A FILETIME is handled as one 64-bit count of 100 ns ticks since 1601, and
 * conversions to and from calendar fields pass through Unix time by way of FileTimeFromUnix and
 * UnixFromFileTime. The FILETIME and SYSTEMTIME conversions refuse bad input with
 * ERROR_INVALID_PARAMETER.
 */
#include <win32/errors.h>
#include <win32/wintime.h>

#include "result.h"

#include <time.h>

#include <cerrno>
#include <cstdint>

namespace {

using zd::win32::detail::Fail;

// One tick is 100 ns.
constexpr LONGLONG kTicksPerSecond = 10000000;
// File times run from 1601 to 30827 on Windows; later values are refused.
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

ULONGLONG Ticks(const FILETIME& time) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

SYSTEMTIME FromTm(const struct tm& parts, long nanoseconds) {
  SYSTEMTIME time;
  // struct tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1.
  time.wYear = static_cast<WORD>(parts.tm_year + 1900);
  time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time.wDay = static_cast<WORD>(parts.tm_mday);
  time.wHour = static_cast<WORD>(parts.tm_hour);
  time.wMinute = static_cast<WORD>(parts.tm_min);
  time.wSecond = static_cast<WORD>(parts.tm_sec);
  time.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
  return time;
}

// The local time zone's offset from UTC now, in seconds.
long CurrentOffset() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // Positive east of UTC: two hours ahead gives 7200.
  return local.tm_gmtoff;
}

// 2000 is a leap year, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The run time's checked conversion: EINVAL (and a cleared result) for null or negative input.
int BreakDown(struct tm* tmDest, const __time64_t* sourceTime, struct tm* (*convert)(const time_t*, struct tm*)) {
  if (tmDest == nullptr || sourceTime == nullptr || *sourceTime < 0) {
    if (tmDest != nullptr) *tmDest = {};
    return EINVAL;
  }
  const time_t value = static_cast<time_t>(*sourceTime);
  return convert(&value, tmDest) != nullptr ? 0 : EINVAL;
}

}  // namespace

__time64_t _time64(__time64_t* timer) {
  const __time64_t now = time(nullptr);
  if (timer != nullptr) *timer = now;
  return now;
}

int _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  return BreakDown(tmDest, sourceTime, localtime_r);
}

struct tm* _localtime64(const __time64_t* timer) {
  // One result per thread: the next call on the same thread overwrites what an earlier pointer
  // shows.
  thread_local struct tm result {};
  return _localtime64_s(&result, timer) == 0 ? &result : nullptr;
}

int _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) { return BreakDown(tmDest, sourceTime, gmtime_r); }

__time64_t _mktime64(struct tm* timeptr) {
  if (timeptr == nullptr) return -1;
  // mktime reads the fields as local time and also normalizes them in the caller's struct.
  return static_cast<__time64_t>(mktime(timeptr));
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts {};
  gmtime_r(&now.tv_sec, &parts);
  *lpSystemTime = FromTm(parts, now.tv_nsec);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts {};
  localtime_r(&now.tv_sec, &parts);
  *lpSystemTime = FromTm(parts, now.tv_nsec);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (lpSystemTime == nullptr || lpFileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const SYSTEMTIME& t = *lpSystemTime;
  // The month is tested before DaysInMonth uses it as an index. wDayOfWeek is not looked at.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return Fail(ERROR_INVALID_PARAMETER);
  struct tm parts {};
  parts.tm_year = t.wYear - 1900;
  parts.tm_mon = t.wMonth - 1;
  parts.tm_mday = t.wDay;
  parts.tm_hour = t.wHour;
  parts.tm_min = t.wMinute;
  parts.tm_sec = t.wSecond;
  // timegm takes the fields as UTC, where mktime would apply the local zone.
  const std::int64_t seconds = timegm(&parts);
  *lpFileTime = zd::win32::FileTimeFromUnix(seconds, t.wMilliseconds * 1000000L);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  // Refuses values with the top bit set, which UnixFromFileTime would otherwise mask away.
  if (lpFileTime == nullptr || lpSystemTime == nullptr || Ticks(*lpFileTime) > kMaxFileTime)
    return Fail(ERROR_INVALID_PARAMETER);
  const struct timespec asUnix = zd::win32::UnixFromFileTime(*lpFileTime);
  struct tm parts {};
  if (gmtime_r(&asUnix.tv_sec, &parts) == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *lpSystemTime = FromTm(parts, asUnix.tv_nsec);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (lpFileTime == nullptr || lpLocalFileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Uses the offset in force now, not the one at the file's time, so a summer time converted in
  // winter gets the winter offset. At UTC+2 this adds 7200 * 10,000,000 = 72,000,000,000 ticks.
  const LONGLONG shifted = static_cast<LONGLONG>(Ticks(*lpFileTime)) + CurrentOffset() * kTicksPerSecond;
  if (shifted < 0) return Fail(ERROR_INVALID_PARAMETER);
  *lpLocalFileTime = FromTicks(static_cast<ULONGLONG>(shifted));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  if (lpLocalFileTime == nullptr || lpFileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The same shift with the opposite sign, so the two functions undo each other as long as the
  // zone's offset does not change between the calls.
  const LONGLONG shifted = static_cast<LONGLONG>(Ticks(*lpLocalFileTime)) - CurrentOffset() * kTicksPerSecond;
  if (shifted < 0) return Fail(ERROR_INVALID_PARAMETER);
  *lpFileTime = FromTicks(static_cast<ULONGLONG>(shifted));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  // Both pointers must be valid; they are read without a test.
  const ULONGLONG a = Ticks(*lpFileTime1);
  const ULONGLONG b = Ticks(*lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}

ULONGLONG GetTickCount64() {
  struct timespec now {};
  // CLOCK_BOOTTIME also counts the time the machine was suspended, and setting the wall clock does
  // not move it.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec / 1000000);
}

// Keeps the low 32 bits, so it wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD dwMilliseconds) {
  // 1500 ms becomes 1 s and 500,000,000 ns, as tv_nsec must stay below one second.
  struct timespec rest {static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  // When a signal interrupts it, nanosleep writes the time left into `rest`, so the loop sleeps
  // only the remainder.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

namespace zd::win32 {

FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds) {
  // Nanoseconds below a full tick are dropped: 250 ns gives 2 ticks.
  const LONGLONG ticks = kFileTimeUnixEpoch + seconds * kTicksPerSecond + nanoseconds / 100;
  // A time before 1601 becomes 0, since a negative count would turn into a huge unsigned one.
  return FromTicks(ticks < 0 ? 0 : static_cast<ULONGLONG>(ticks));
}

struct timespec UnixFromFileTime(const FILETIME& fileTime) {
  // The mask clears the top bit, so the cast cannot give a negative count.
  const LONGLONG sinceEpoch = static_cast<LONGLONG>(Ticks(fileTime) & kMaxFileTime) - kFileTimeUnixEpoch;
  LONGLONG seconds = sinceEpoch / kTicksPerSecond;
  LONGLONG remainder = sinceEpoch % kTicksPerSecond;
  // Division rounds toward zero, but tv_nsec may not be negative. One tick before 1970 gives 0 s
  // and -1 tick, which becomes -1 s and 9,999,999 ticks, or 999,999,900 ns.
  if (remainder < 0) {
    remainder += kTicksPerSecond;
    --seconds;
  }
  return {static_cast<time_t>(seconds), static_cast<long>(remainder * 100)};
}

}  // namespace zd::win32
