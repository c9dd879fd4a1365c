/*
 * Keeps a moment as whole seconds since 1970 UTC and converts it to and from calendar fields,
 * FILETIME, SYSTEMTIME, text and archive data. The local getters, GetLocalTm and Format share
 * LocalParts, while FormatGmt relies on GetGmtTm. Both formatting paths end in FormatParts, which
 * turns the Windows format codes into those of glibc and then runs strftime. Spans have a small
 * formatter of their own. Null and unknown formats raise an exception.
 */
#include <afx/ctime.h>

#include <cstring>
#include <string>

#include <afx/archive.h>
#include <afx/exception.h>

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
constexpr LONGLONG kTicksPerSecond = 10000000;
// The gap is 134774 days (369 years with 89 leap days) of 86400 seconds.
constexpr LONGLONG kSecondsFrom1601To1970 = 11644473600LL;

// The conversions the Windows run time accepts; '#' may stand between '%' and the letter.
constexpr const char* kTimeCodes = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";
// Codes whose '#' form drops leading zeros (glibc spells that "%-").
constexpr const char* kNumericCodes = "dHIjmMSUwWyY";

// Each pass handles one plain character or one whole code: the inner steps leave p on the code's
// letter and the loop then moves past it. "%#d" becomes "%-d", while "%#x" becomes plain "%x"
// because x is not in kNumericCodes.
std::string TranslateTimeFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    bool alternate = false;
    if (p[1] == '#') {
      alternate = true;
      ++p;
    }
    const char code = p[1];
    // strchr also matches the terminating zero, so a '%' at the end of the format has to be caught
    // before the search.
    if (code == '\0' || std::strchr(kTimeCodes, code) == nullptr) AfxThrowInvalidArgException();
    ++p;
    out.push_back('%');
    if (alternate && std::strchr(kNumericCodes, code) != nullptr) out.push_back('-');
    out.push_back(code);
  }
  return out;
}

CString FormatParts(const struct tm& parts, LPCTSTR format) {
  if (format == nullptr) AfxThrowInvalidArgException();
  const std::string translated = TranslateTimeFormat(format);
  if (translated.empty()) return CString();
  // strftime answers 0 both for "too small" and for an empty result; a marker tells them apart.
  const std::string marked = translated + "\x01";
  std::string buffer(128, '\0');
  // The buffer grows fourfold from 128 up to 131072 bytes; text that does not fit even then is
  // refused. The count from strftime includes the marker, so n - 1 drops it, and an empty
  // expansion gives n = 1 and an empty string.
  for (;;) {
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), marked.c_str(), &parts);
    if (n > 0) return CString(buffer.data(), static_cast<int>(n - 1));
    if (buffer.size() > 65536) AfxThrowInvalidArgException();
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace

// Widening days first makes the outer sums 64-bit as well. One day, 2 hours, 3 minutes and 4
// seconds give 26 hours, then 1563 minutes, then 93784 seconds. Parts are not range-checked, so 90
// minutes is accepted.
CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan(seconds + 60 * (minutes + 60 * (hours + 24 * static_cast<LONGLONG>(days)))) {}

CString CTimeSpan::Format(LPCTSTR format) const {
  if (format == nullptr) AfxThrowInvalidArgException();
  CString out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // A '%' at the end yields the terminating zero here, which falls to default and throws before
    // the loop can step past the string.
    switch (*++p) {
      case 'D':
        out.AppendFormat("%I64d", GetDays());
        break;
      case 'H':
        out.AppendFormat("%02d", GetHours());
        break;
      case 'M':
        out.AppendFormat("%02d", GetMinutes());
        break;
      case 'S':
        out.AppendFormat("%02d", GetSeconds());
        break;
      case '%':
        out += '%';
        break;
      default:
        AfxThrowInvalidArgException();
    }
  }
  return out;
}

// Takes local time. mktime normalises what the range check lets through, so 30 February becomes 1
// or 2 March. A negative dst leaves it to mktime to decide whether daylight saving time applies.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  if (year < 1900 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    AfxThrowInvalidArgException();
  struct tm parts = {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = dst;
  const std::time_t value = std::mktime(&parts);
  if (value == static_cast<std::time_t>(-1)) {
    // -1 is also one second before 1970 UTC: only then is it a time.
    struct tm check = {};
    if (localtime_r(&value, &check) == nullptr || check.tm_year != parts.tm_year || check.tm_yday != parts.tm_yday ||
        check.tm_hour != parts.tm_hour || check.tm_min != parts.tm_min || check.tm_sec != parts.tm_sec)
      AfxThrowInvalidArgException();
  }
  m_time = value;
}

CTime::CTime(const SYSTEMTIME& localTime, int dst)
    : CTime(localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour, localTime.wMinute,
            localTime.wSecond, dst) {}

// An invalid fileTime leaves m_time untouched, and the int is ignored. Dividing before subtracting
// keeps the dividend non-negative, so fractions of a second round down even before 1970: half a
// second before it gives -1, not 0.
CTime::CTime(const FILETIME& fileTime, int) {
  if (!IsValidFILETIME(fileTime)) return;
  const auto ticks = static_cast<LONGLONG>((static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
  m_time = ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

CTime CTime::GetCurrentTime() { return std::time(nullptr); }

BOOL CTime::IsValidFILETIME(const FILETIME& fileTime) {
  // Zero means "no time"; values past 2^63 ticks are not times at all.
  return (fileTime.dwHighDateTime != 0 || fileTime.dwLowDateTime != 0) && (fileTime.dwHighDateTime & 0x80000000u) == 0;
}

// Nothing is cached: each getter converts m_time again, so code that needs several fields does
// less work with one GetLocalTm call.
struct tm CTime::LocalParts() const {
  struct tm parts = {};
  const auto value = static_cast<std::time_t>(m_time);
  if (localtime_r(&value, &parts) == nullptr) AfxThrowInvalidArgException();
  return parts;
}

int CTime::GetYear() const { return LocalParts().tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts().tm_mon + 1; }
int CTime::GetDay() const { return LocalParts().tm_mday; }
int CTime::GetHour() const { return LocalParts().tm_hour; }
int CTime::GetMinute() const { return LocalParts().tm_min; }
int CTime::GetSecond() const { return LocalParts().tm_sec; }
int CTime::GetDayOfWeek() const { return LocalParts().tm_wday + 1; }

struct tm* CTime::GetLocalTm(struct tm* result) const {
  if (result == nullptr) AfxThrowInvalidArgException();
  *result = LocalParts();
  return result;
}

struct tm* CTime::GetGmtTm(struct tm* result) const {
  if (result == nullptr) AfxThrowInvalidArgException();
  const auto value = static_cast<std::time_t>(m_time);
  if (gmtime_r(&value, result) == nullptr) AfxThrowInvalidArgException();
  return result;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& localTime) const {
  struct tm parts = {};
  const auto value = static_cast<std::time_t>(m_time);
  if (localtime_r(&value, &parts) == nullptr) return FALSE;
  localTime.wYear = static_cast<WORD>(parts.tm_year + 1900);
  localTime.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  // SYSTEMTIME counts Sunday as 0, just as tm does, so this is one less than GetDayOfWeek.
  localTime.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  localTime.wDay = static_cast<WORD>(parts.tm_mday);
  localTime.wHour = static_cast<WORD>(parts.tm_hour);
  localTime.wMinute = static_cast<WORD>(parts.tm_min);
  localTime.wSecond = static_cast<WORD>(parts.tm_sec);
  localTime.wMilliseconds = 0;
  return TRUE;
}

FILETIME CTime::GetAsFileTime() const {
  FILETIME fileTime;
  // The last second whose tick count still fits 63 bits, 910692730085. The checks against it and
  // against 1601 keep the sum below from going negative and the product from overflowing.
  constexpr LONGLONG kLastSecond = 0x7FFFFFFFFFFFFFFFLL / kTicksPerSecond - kSecondsFrom1601To1970;
  if (m_time == 0 || m_time < -kSecondsFrom1601To1970 || m_time > kLastSecond) return fileTime;
  const auto ticks = static_cast<ULONGLONG>((m_time + kSecondsFrom1601To1970) * kTicksPerSecond);
  fileTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return fileTime;
}

CString CTime::Format(LPCTSTR format) const { return FormatParts(LocalParts(), format); }

CString CTime::FormatGmt(LPCTSTR format) const {
  struct tm parts = {};
  return FormatParts(*GetGmtTm(&parts), format);
}

CString CTime::Format(UINT formatId) const {
  CString format;
  if (!format.LoadString(formatId)) AfxThrowInvalidArgException();
  return Format(format);
}

CArchive& operator<<(CArchive& ar, CTime time) { return ar << static_cast<LONGLONG>(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& time) {
  // Reading into a local first means time keeps its old value if the archive throws.
  LONGLONG value = 0;
  ar >> value;
  time = CTime(value);
  return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span) { return ar << static_cast<LONGLONG>(span.GetTimeSpan()); }

CArchive& operator>>(CArchive& ar, CTimeSpan& span) {
  LONGLONG value = 0;
  ar >> value;
  span = CTimeSpan(value);
  return ar;
}
