/*
 * Does the calendar arithmetic behind two date forms: a date packed into one number as year, month
 * and day digits, and an OLE date counted in days from 30 December 1899. Both go through a day
 * count relative to 1 January 1970, made and undone by the two civil-date functions. Parts are
 * checked against the real length of the month before they are packed or counted.
 */
#include "host/clients/vekdate.h"

#include <cmath>
#include <ctime>

namespace host {

long long DaysFromCivil(int year, int month, int day) {
  // The year is taken to start in March, so that a leap day falls at its very end and does not
  // shift the months before it. January and February therefore belong to the year before.
  const long long y = year - (month <= 2 ? 1 : 0);
  // Subtracting 399 makes the division round down for negative years: -1 gives era -1 and year 399
  // of that era, not era 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: April gives 155
  // / 5 = 31.
  const long long doy = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
  // January 1970.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long days, int* year, int* month, int* day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  // The corrections take out leap days before dividing by 365. Day 1460 is the 29 February that
  // ends the fourth year: 1460 - 1 = 1459 gives year 3, where 1460 / 365 would give 4.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace host

namespace {

constexpr long long kOleEpochDays = -25569;  // 30 December 1899 in days since 1970
constexpr int kMaxYear = 9999;

bool PartsMakeDay(int year, int month, int day) {
  return year >= 1 && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= host::DaysInMonth(year, month);
}

}  // namespace

namespace VEKDataType {

CVekDate::CVekDate(int month, int day, int year) {
  if (month == 0 && day == 0 && year == 0) return;
  // Packs 31 December 2024 as 20241231. Parts that make no real day become kInvalid, while three
  // zeros return earlier and stay apart from that as the empty date.
  m_value = PartsMakeDay(year, month, day) ? static_cast<DWORD>(year * 10000 + month * 100 + day) : kInvalid;
}

bool CVekDate::IsValid() const {
  if (m_value == 0 || m_value == kInvalid) return false;
  const int year = static_cast<int>(m_value / 10000);
  const int month = static_cast<int>(m_value / 100 % 100);
  const int day = static_cast<int>(m_value % 100);
  return PartsMakeDay(year, month, day);
}

int CVekDate::GetYear() const { return IsValid() ? static_cast<int>(m_value / 10000) : 0; }
int CVekDate::GetMonth() const { return IsValid() ? static_cast<int>(m_value / 100 % 100) : 0; }
int CVekDate::GetDay() const { return IsValid() ? static_cast<int>(m_value % 100) : 0; }

CVekDate& CVekDate::dtDateAddSubMths(int months) {
  if (!IsValid()) return *this;
  const int year = GetYear();
  const int month = GetMonth();
  const int day = GetDay();
  // A month's last day stays the last day: 30 April plus one month is 31 May, and 28 February 2023
  // plus twelve is 29 February 2024.
  const bool lastDay = day == host::DaysInMonth(year, month);
  // Months are counted from year 0 with January as 0. January 2024 minus one is 24287, which
  // splits into year 2023 and remainder 11, so December.
  const long long index = static_cast<long long>(year) * 12 + (month - 1) + months;
  const int newYear = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
  const int newMonth = static_cast<int>(index - static_cast<long long>(newYear) * 12) + 1;
  if (newYear < 1 || newYear > kMaxYear) {
    m_value = kInvalid;
    return *this;
  }
  const int length = host::DaysInMonth(newYear, newMonth);
  const int newDay = lastDay || day > length ? length : day;
  m_value = static_cast<DWORD>(newYear * 10000 + newMonth * 100 + newDay);
  return *this;
}

CVekDate& CVekDate::SetDefTaxFYE(int year) {
  *this = CVekDate(12, 31, year);
  return *this;
}

DATE CVekDate::ToOleDate() const {
  if (!IsValid()) return 0;
  return static_cast<DATE>(host::DaysFromCivil(GetYear(), GetMonth(), GetDay()) - kOleEpochDays);
}

CVekDate CVekDate::FromOleDate(DATE date) {
  if (!std::isfinite(date)) return CVekDate(kInvalid);
  const double whole = std::floor(date);
  const double days = whole + static_cast<double>(kOleEpochDays);
  // The range is checked on the double, because converting one that does not fit into long long is
  // undefined.
  if (days < static_cast<double>(host::DaysFromCivil(1, 1, 1)) ||
      days > static_cast<double>(host::DaysFromCivil(kMaxYear, 12, 31)))
    return CVekDate(kInvalid);
  int year = 0, month = 0, day = 0;
  host::CivilFromDays(static_cast<long long>(days), &year, &month, &day);
  return CVekDate(month, day, year);
}

CString CVekDate::Format() const {
  if (IsEmpty()) return CString();
  if (!IsValid()) return CString("\?\?/\?\?/\?\?\?\?");
  CString text;
  text.Format("%02d/%02d/%04d", GetMonth(), GetDay(), GetYear());
  return text;
}

}  // namespace VEKDataType

namespace ATL {

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!PartsMakeDay(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    m_status = invalid;
    return;
  }
  const double days = static_cast<double>(host::DaysFromCivil(year, month, day) - kOleEpochDays);
  m_dt = days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

COleDateTime COleDateTime::GetCurrentTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec);
}

bool COleDateTime::Split(int* year, int* month, int* day, int* hour, int* minute, int* second) const {
  if (m_status != valid || !std::isfinite(m_dt)) return false;
  // Before the epoch the fraction counts forward from the day's start, as in COM.
  const double whole = m_dt >= 0 ? std::floor(m_dt) : std::ceil(m_dt);
  // Rounding can reach a full day: 0.999995 of a day is 86399.568 seconds, which becomes 86400 and
  // is carried below to midnight of the next day.
  const long long seconds = std::llround(std::fabs(m_dt - whole) * 86400.0);
  long long days = static_cast<long long>(whole) + kOleEpochDays;
  long long secondOfDay = seconds;
  if (secondOfDay >= 86400) {
    secondOfDay -= 86400;
    days += 1;
  }
  host::CivilFromDays(days, year, month, day);
  *hour = static_cast<int>(secondOfDay / 3600);
  *minute = static_cast<int>(secondOfDay / 60 % 60);
  *second = static_cast<int>(secondOfDay % 60);
  return true;
}

// Each getter splits the whole value again and picks one part; -1 stands for an invalid date.
#define ZD_OLEDATE_PART(name, index)                        \
  int COleDateTime::name() const {                          \
    int parts[6] = {-1, -1, -1, -1, -1, -1};                \
    if (!Split(&parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5])) return -1; \
    return parts[index];                                    \
  }
ZD_OLEDATE_PART(GetYear, 0)
ZD_OLEDATE_PART(GetMonth, 1)
ZD_OLEDATE_PART(GetDay, 2)
ZD_OLEDATE_PART(GetHour, 3)
ZD_OLEDATE_PART(GetMinute, 4)
ZD_OLEDATE_PART(GetSecond, 5)
#undef ZD_OLEDATE_PART

}  // namespace ATL
