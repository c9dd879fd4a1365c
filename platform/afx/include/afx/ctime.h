// CTime and CTimeSpan: seconds since 1970-01-01 UTC in 64 bits, broken down in local time.
#pragma once

#include <ctime>

#include <afx/string.h>
#include <win32/types.h>

// Some Win32 headers define GetCurrentTime as a macro for GetTickCount; CTime has a member of
// that name.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class CArchive;

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(__time64_t seconds) : m_timeSpan(seconds) {}  // NOLINT(google-explicit-constructor)
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  __time64_t GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign; any other code
  // raises CInvalidArgException.
  CString Format(LPCTSTR format) const;

  CTimeSpan operator+(CTimeSpan other) const { return m_timeSpan + other.m_timeSpan; }
  CTimeSpan operator-(CTimeSpan other) const { return m_timeSpan - other.m_timeSpan; }
  CTimeSpan& operator+=(CTimeSpan other) {
    m_timeSpan += other.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan other) {
    m_timeSpan -= other.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

 private:
  __time64_t m_timeSpan = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(__time64_t time) : m_time(time) {}  // NOLINT(google-explicit-constructor)
  // A local date and time; dst < 0 lets the C library decide whether daylight saving applies.
  // Out-of-range parts (year before 1900 or after 3000, month 0, hour 24 …) raise
  // CInvalidArgException; days past the end of a month roll over as mktime does.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  explicit CTime(const SYSTEMTIME& localTime, int dst = -1);
  // A FILETIME is UTC; the zero FILETIME gives the zero time.
  explicit CTime(const FILETIME& fileTime, int dst = -1);

  static CTime GetCurrentTime();
  static BOOL IsValidFILETIME(const FILETIME& fileTime);

  __time64_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday

  // Broken-down local (or UTC) time in *result; raises CInvalidArgException when result is null.
  struct tm* GetLocalTm(struct tm* result) const;
  struct tm* GetGmtTm(struct tm* result) const;
  BOOL GetAsSystemTime(SYSTEMTIME& localTime) const;
  // The UTC FILETIME of this time (0 for the zero time).
  FILETIME GetAsFileTime() const;

  // strftime codes as the Windows run time takes them, including the '#' flag (no leading
  // zeros); an unknown code raises CInvalidArgException.
  CString Format(LPCTSTR format) const;
  CString FormatGmt(LPCTSTR format) const;
  CString Format(UINT formatId) const;

  CTimeSpan operator-(CTime other) const { return m_time - other.m_time; }
  CTime operator-(CTimeSpan span) const { return m_time - span.GetTimeSpan(); }
  CTime operator+(CTimeSpan span) const { return m_time + span.GetTimeSpan(); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  auto operator<=>(const CTime&) const = default;

 private:
  struct tm LocalParts() const;

  __time64_t m_time = 0;
};

// Both are stored as a 64-bit little-endian count of seconds.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& time);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& span);
