/*
 * Converts between OLE dates, calendar parts and US English text. The whole part of an OLE date
 * counts days from 1899-12-30 and its fraction is the time of day, counted away from zero, so
 * -1.25 is 6:00 on 1899-12-29. SplitDate and JoinDate handle that format and leave whole days to
 * CivilFromDays and DaysFromCivil. FormatDate starts from SplitDate, ParseDate reads through
 * Reader and ends in JoinDate, and the exported functions wrap the same pair.
 */
#include <ole/oledate.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "date_math.h"

namespace zd::ole::detail {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kOleEpochFromUnixEpoch = 25569;  // 1899-12-30 is 25569 days before 1970-01-01

// Days since 1899-12-30 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are taken to start in March, which puts the leap day last; January and February count to
  // the year before. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4
  // * 146097 + 135080 - 719468 is 0, leaving just the epoch shift of 25569.
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March on have 153 days, so the division gives the days before a month: 0 for
  // March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468 + kOleEpochFromUnixEpoch;
}

void CivilFromDays(long long days, long long& y, unsigned& m, unsigned& d) {
  const long long z = days - kOleEpochFromUnixEpoch + 719468;
  // Rounds down for negative z too, which keeps doe within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
  // next calendar year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; JoinDate checks the month first.
unsigned DaysInMonth(long long y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A small reader over the text of a date.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}
  void SkipSpaces() {
    while (m_at < m_text.size() && m_text[m_at] == ' ') ++m_at;
  }
  bool AtEnd() const { return m_at == m_text.size(); }
  bool Take(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) return ++m_at, true;
    return false;
  }
  // The word must be given in upper case, while the text may use either. The position moves only
  // on a full match.
  bool TakeWord(const char* word) {
    std::size_t n = 0;
    while (word[n] != 0) {
      if (m_at + n >= m_text.size() ||
          std::toupper(static_cast<unsigned char>(m_text[m_at + n])) != static_cast<unsigned char>(word[n]))
        return false;
      ++n;
    }
    m_at += n;
    return true;
  }
  // Up to `maxDigits` decimal digits, at least one.
  std::optional<int> Number(std::size_t maxDigits, std::size_t* digits = nullptr) {
    std::size_t n = 0;
    int value = 0;
    while (n < maxDigits && m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
      value = value * 10 + (m_text[m_at++] - '0');
      ++n;
    }
    if (digits != nullptr) *digits = n;
    return n == 0 ? std::nullopt : std::optional<int>(value);
  }
  std::size_t Position() const { return m_at; }
  void Rewind(std::size_t at) { m_at = at; }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

int FullYear(int year, std::size_t digits) {
  // The number of digits typed decides, not the value: "99" becomes 1999, but "0099" stays 99,
  // which JoinDate then refuses.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// "M/D/Y" or "Y-M-D"; false (reader unmoved) when neither is there.
bool ReadCalendar(Reader& in, SYSTEMTIME& parts) {
  const std::size_t start = in.Position();
  std::size_t digits = 0;
  const auto first = in.Number(4, &digits);
  // The dash form needs a four-digit year in front, the slash form a month of one or two digits.
  // Ranges are left to JoinDate.
  if (first && digits == 4 && in.Take('-')) {
    const auto month = in.Number(2);
    if (month && in.Take('-')) {
      if (const auto day = in.Number(2)) {
        parts.wYear = static_cast<WORD>(*first);
        parts.wMonth = static_cast<WORD>(*month);
        parts.wDay = static_cast<WORD>(*day);
        return true;
      }
    }
  } else if (first && digits <= 2 && in.Take('/')) {
    const auto day = in.Number(2);
    if (day && in.Take('/')) {
      if (const auto year = in.Number(4, &digits)) {
        parts.wYear = static_cast<WORD>(FullYear(*year, digits));
        parts.wMonth = static_cast<WORD>(*first);
        parts.wDay = static_cast<WORD>(*day);
        return true;
      }
    }
  }
  // A time such as "10:30" also gets here, with its 10 already read; ReadTime has to see it from
  // the start.
  in.Rewind(start);
  return false;
}

// "H:MM[:SS] [AM|PM]" or "H AM|PM".
bool ReadTime(Reader& in, SYSTEMTIME& parts) {
  const auto hour = in.Number(2);
  if (!hour) return false;
  int minute = 0;
  int second = 0;
  const bool hasMinutes = in.Take(':');
  if (hasMinutes) {
    const auto m = in.Number(2);
    if (!m) return false;
    minute = *m;
    if (in.Take(':')) {
      const auto s = in.Number(2);
      if (!s) return false;
      second = *s;
    }
  }
  in.SkipSpaces();
  int h = *hour;
  const bool am = in.TakeWord("AM");
  const bool pm = !am && in.TakeWord("PM");
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // 12 % 12 is 0, so 12 AM becomes hour 0 and 12 PM hour 12, while 1 PM becomes 13.
    h = h % 12 + (pm ? 12 : 0);
  } else if (!hasMinutes) {
    return false;  // a bare number is not a time
  }
  parts.wHour = static_cast<WORD>(h);
  parts.wMinute = static_cast<WORD>(minute);
  parts.wSecond = static_cast<WORD>(second);
  return true;
}

}  // namespace

bool SplitDate(double date, SYSTEMTIME& parts) {
  if (std::isnan(date) || !IsValidDate(date)) return false;
  const double whole = std::trunc(date);
  long long days = static_cast<long long>(whole);
  // The sign is dropped because the time runs forwards on negative dates too: -1.25 gives 0.25 of
  // a day, or 21600 seconds. Hence -0.5 and 0.5 are the same moment.
  long long seconds = std::llround(std::fabs(date - whole) * static_cast<double>(kSecondsPerDay));
  // Rounding can fill up the day: 0.999999 is 86399.91 seconds, which rounds to 86400 and becomes
  // midnight of day 1.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;  // the next calendar day, also for dates before 1899-12-30
  }
  long long year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  // Reached when that carry moves the last seconds of 9999-12-31 into the year 10000.
  if (year > 9999) return false;
  parts.wYear = static_cast<WORD>(year);
  parts.wMonth = static_cast<WORD>(month);
  parts.wDay = static_cast<WORD>(day);
  // A remainder keeps the sign of a negative dividend, so the second step brings it into 0 to 6:
  // day -8 gives -2, then 5, a Friday.
  parts.wDayOfWeek = static_cast<WORD>(((days + 6) % 7 + 7) % 7);  // 1899-12-30 was a Saturday
  parts.wHour = static_cast<WORD>(seconds / 3600);
  parts.wMinute = static_cast<WORD>(seconds / 60 % 60);
  parts.wSecond = static_cast<WORD>(seconds % 60);
  parts.wMilliseconds = 0;
  return true;
}

// The day of the week and the milliseconds are ignored.
bool JoinDate(const SYSTEMTIME& parts, double& date) {
  if (parts.wYear < 100 || parts.wYear > 9999 || parts.wMonth < 1 || parts.wMonth > 12) return false;
  if (parts.wDay < 1 || parts.wDay > DaysInMonth(parts.wYear, parts.wMonth)) return false;
  if (parts.wHour > 23 || parts.wMinute > 59 || parts.wSecond > 59) return false;
  const long long days = DaysFromCivil(parts.wYear, parts.wMonth, parts.wDay);
  const double time = static_cast<double>(parts.wHour * 3600 + parts.wMinute * 60 + parts.wSecond) /
                      static_cast<double>(kSecondsPerDay);
  // Adding 0.25 to day -1 would give -0.75, which SplitDate reads as 18:00 on 1899-12-30.
  date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
  return true;
}

std::string FormatDate(double date) {
  SYSTEMTIME parts;
  if (!SplitDate(date, parts)) return {};
  char text[48];
  const bool hasTime = parts.wHour != 0 || parts.wMinute != 0 || parts.wSecond != 0;
  const bool onEpochDay = parts.wYear == 1899 && parts.wMonth == 12 && parts.wDay == 30;
  const int hour12 = parts.wHour % 12 == 0 ? 12 : parts.wHour % 12;
  const char* half = parts.wHour < 12 ? "AM" : "PM";
  // Day 0 stands for "no date", so even its midnight is written as a time, "12:00:00 AM".
  if (onEpochDay)
    std::snprintf(text, sizeof text, "%d:%02u:%02u %s", hour12, parts.wMinute, parts.wSecond, half);
  else if (!hasTime)
    std::snprintf(text, sizeof text, "%u/%u/%u", parts.wMonth, parts.wDay, parts.wYear);
  else
    std::snprintf(text, sizeof text, "%u/%u/%u %d:%02u:%02u %s", parts.wMonth, parts.wDay, parts.wYear, hour12,
                  parts.wMinute, parts.wSecond, half);
  return text;
}

bool ParseDate(std::string_view text, double& date) {
  Reader in(text);
  in.SkipSpaces();
  SYSTEMTIME parts;
  // A time alone keeps this date, which is day 0, so "6:00" gives 0.25.
  parts.wYear = 1899;
  parts.wMonth = 12;
  parts.wDay = 30;
  const bool hasDate = ReadCalendar(in, parts);
  if (hasDate && !in.Take('T')) in.SkipSpaces();
  bool hasTime = false;
  // Whatever follows the date must be a time; any other text fails the whole parse.
  if (!in.AtEnd()) {
    if (!ReadTime(in, parts)) return false;
    hasTime = true;
  }
  in.SkipSpaces();
  if (!in.AtEnd() || (!hasDate && !hasTime)) return false;
  return JoinDate(parts, date);
}

}  // namespace zd::ole::detail

INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return FALSE;
  SYSTEMTIME parts;
  if (!zd::ole::detail::SplitDate(vtime, parts)) return FALSE;
  *lpSystemTime = parts;
  return TRUE;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* lpSystemTime, DOUBLE* pvtime) {
  if (lpSystemTime == nullptr || pvtime == nullptr) return FALSE;
  double date = 0;
  if (!zd::ole::detail::JoinDate(*lpSystemTime, date)) return FALSE;
  *pvtime = date;
  return TRUE;
}
