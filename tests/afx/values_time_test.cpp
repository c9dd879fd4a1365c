/*
 * Checks times, spans and their conversions. A time is built from local calendar parts, from
 * seconds since 1970 or from a Windows file time, and the tests go back and forth between these
 * forms to show that nothing is lost. Calendar parts are local, so tests with fixed epoch values
 * compare raw seconds or format in GMT and do not depend on the time zone of the machine.
 */
#include <gtest/gtest.h>

#include <ctime>

#include <afx/archive.h>
#include <afx/ctime.h>

namespace {

TEST(Time, LocalComponentsRoundTrip) {
  struct Case {
    int year, month, day, hour, minute, second;
    int dayOfWeek;  // 1 = Sunday
  };
  // The 1969 row lies before the epoch, -43200 seconds in UTC, so negative times must work too.
  const Case cases[] = {
      {2023, 7, 15, 12, 30, 45, 7},
      {2024, 2, 29, 0, 0, 0, 5},
      {2000, 1, 1, 23, 59, 59, 7},
      {1969, 12, 31, 12, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const CTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(t.GetYear(), c.year);
    EXPECT_EQ(t.GetMonth(), c.month);
    EXPECT_EQ(t.GetDay(), c.day);
    EXPECT_EQ(t.GetHour(), c.hour);
    EXPECT_EQ(t.GetMinute(), c.minute);
    EXPECT_EQ(t.GetSecond(), c.second);
    EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek);
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), t);
  }
  // February 2023 has 28 days, so day 31 is three days into March. Days up to 31 are accepted
  // whatever the month.
  EXPECT_EQ(CTime(2023, 2, 31, 12, 0, 0), CTime(2023, 3, 3, 12, 0, 0)) << "days past the month roll over";
}

TEST(Time, OutOfRangePartsAreRefused) {
  // Each row has one part out of range and the others valid, so the refusal can only come from
  // that part.
  const int cases[][6] = {
      {1899, 1, 1, 0, 0, 0}, {3001, 1, 1, 0, 0, 0}, {2020, 0, 1, 0, 0, 0},  {2020, 13, 1, 0, 0, 0},
      {2020, 1, 0, 0, 0, 0}, {2020, 1, 32, 0, 0, 0}, {2020, 1, 1, 24, 0, 0}, {2020, 1, 1, 0, 60, 0},
      {2020, 1, 1, 0, 0, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c[0] << "-" << c[1] << "-" << c[2] << " " << c[3] << ":" << c[4] << ":" << c[5]);
    EXPECT_THROW(CTime(c[0], c[1], c[2], c[3], c[4], c[5]), CInvalidArgException);
  }
}

TEST(Time, FormatTakesWindowsCodes) {
  // Single-digit parts make "%#d" (5) differ from "%d" (05). For "%j", 181 days up to the end of
  // June plus 5 give 186.
  const CTime t(2023, 7, 5, 8, 3, 9);
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {"%Y-%m-%d %H:%M:%S", "2023-07-05 08:03:09"},
      {"%#d/%#m/%Y %#H:%M", "5/7/2023 8:03"},
      {"%A %B %p %%", "Wednesday July AM %"},
      {"%y%j", "23186"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(t.Format(c.format), c.text);
  }
  // These are an unknown code, a percent sign with nothing after it, a flag before an unknown code
  // and a modifier without its code.
  for (const char* bad : {"%Q", "100%", "%#Q", "%E"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(t.Format(bad), CInvalidArgException);
  }
  EXPECT_EQ(CTime(0).FormatGmt("%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
}

TEST(Time, SpansAndArithmetic) {
  const CTimeSpan span(1, 2, 3, 4);
  // 86400 + 7200 + 180 + 4 seconds.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // GetHours gives what is left after whole days, 2, while the total counts the day as well: 24 +
  // 2. Likewise 26 * 60 + 3 is 1563 minutes.
  EXPECT_EQ(span.GetTotalHours(), 26);
  EXPECT_EQ(span.GetTotalMinutes(), 1563);
  EXPECT_EQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  EXPECT_THROW(span.Format("%Y"), CInvalidArgException);

  const CTime start(2023, 12, 31, 22, 0, 0);
  // Ends on 2 January 2024 at 00:03:04, so the sum crosses midnight twice and a year end.
  const CTime end = start + span;
  EXPECT_EQ(end.GetYear(), 2024);
  EXPECT_EQ(end.GetDay(), 2);
  EXPECT_EQ(end - start, span);
  EXPECT_EQ(end - span, start);
  EXPECT_LT(start, end);
  CTime moved = start;
  moved += CTimeSpan(60);
  moved -= CTimeSpan(30);
  EXPECT_EQ(moved.GetTime(), start.GetTime() + 30);
}

TEST(Time, FileTimesAreUtc) {
  FILETIME oneSecondAfter1970;
  // File times count 100-nanosecond ticks from 1601. The first number is the start of 1970 and the
  // second is one second.
  const ULONGLONG ticks = 116444736000000000ULL + 10000000ULL;
  oneSecondAfter1970.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  oneSecondAfter1970.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  const CTime t(oneSecondAfter1970);
  EXPECT_EQ(t.GetTime(), 1);
  const FILETIME back = t.GetAsFileTime();
  EXPECT_EQ(back.dwLowDateTime, oneSecondAfter1970.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, oneSecondAfter1970.dwHighDateTime);

  // An empty file time means no time: it becomes 0 rather than a date in 1601, and a zero CTime
  // turns back into an empty one.
  const FILETIME none;
  EXPECT_FALSE(CTime::IsValidFILETIME(none));
  EXPECT_EQ(CTime(none).GetTime(), 0);
  const FILETIME zero = CTime().GetAsFileTime();
  EXPECT_EQ(zero.dwLowDateTime | zero.dwHighDateTime, 0u);

  const std::time_t before = std::time(nullptr);
  const CTime now = CTime::GetCurrentTime();
  // The clock was read first, so the two are equal within one second and never in reverse order.
  EXPECT_GE(now.GetTime(), before);
}

}  // namespace
