/*
 * Converts between OLE dates and SYSTEMTIME in both directions and checks the results against
 * fixed days, the rounding to whole seconds and the refusal of values out of range. An OLE date is
 * a double that counts days from 1899-12-30, with the time of day as its fraction. Time builds the
 * calendar side of the comparisons.
 */
#include <gtest/gtest.h>
#include <ole/oledate.h>

#include <cmath>
#include <limits>

namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME t;
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

TEST(OleDate, KnownDatesBothWays) {
  struct Case {
    double date;
    SYSTEMTIME time;
    WORD dayOfWeek;  // 0 = Sunday
  };
  // For example, 43890.75 is 60 days after 43830 (2019-12-31), which is 2020-02-29, and 0.75 of a
  // day is 18:00. The years 100 and 9999 are the ends of the range.
  const Case cases[] = {
      {0.0, Time(1899, 12, 30), 6},
      {1.0, Time(1899, 12, 31), 0},
      {2.0, Time(1900, 1, 1), 1},
      {60.0, Time(1900, 2, 28), 3},  // 1900 is no leap year
      {36526.0, Time(2000, 1, 1), 6},
      {43830.0, Time(2019, 12, 31), 2},
      {43830.5, Time(2019, 12, 31, 12), 2},
      {43890.75, Time(2020, 2, 29, 18), 6},
      {-1.0, Time(1899, 12, 29), 5},
      {-1.25, Time(1899, 12, 29, 6), 5},  // the fraction counts forward from midnight
      {-36522.0, Time(1800, 1, 1), 3},
      {-657434.0, Time(100, 1, 1), 5},
      {2958465.0, Time(9999, 12, 31), 5},
      {2958465.0 + 86399.0 / 86400.0, Time(9999, 12, 31, 23, 59, 59), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    SYSTEMTIME got;
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &got));
    EXPECT_EQ(got.wYear, c.time.wYear);
    EXPECT_EQ(got.wMonth, c.time.wMonth);
    EXPECT_EQ(got.wDay, c.time.wDay);
    EXPECT_EQ(got.wHour, c.time.wHour);
    EXPECT_EQ(got.wMinute, c.time.wMinute);
    EXPECT_EQ(got.wSecond, c.time.wSecond);
    EXPECT_EQ(got.wMilliseconds, 0);
    EXPECT_EQ(got.wDayOfWeek, c.dayOfWeek);
    double back = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &back));
    // The tolerance is in days, about 0.0001 seconds. The way back from 1899-12-29 06:00 must give
    // -1.25 again, not -0.75.
    EXPECT_NEAR(back, c.date, 1e-9);
  }
}

TEST(OleDate, MidnightAndRoundingToTheSecond) {
  SYSTEMTIME t;
  // Just before midnight rounds up into the next day.
  ASSERT_TRUE(VariantTimeToSystemTime(43830.0 + 0.9999999, &t));
  // The time is less than 0.01 seconds short of 24:00:00, so the carry runs through day, month and
  // year.
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wYear, 2020);
  EXPECT_EQ(t.wHour, 0);
  // Before 1899-12-30 as well: 1899-12-29 23:59:59.99 is 1899-12-30 00:00:00.
  ASSERT_TRUE(VariantTimeToSystemTime(-1.9999999, &t));
  EXPECT_EQ(t.wDay, 30);
  EXPECT_EQ(t.wHour, 0);
  // Half a second rounds up; less rounds down.
  ASSERT_TRUE(VariantTimeToSystemTime(43830.0 + 1.6 / 86400.0, &t));
  EXPECT_EQ(t.wSecond, 2);
  ASSERT_TRUE(VariantTimeToSystemTime(43830.0 + 1.4 / 86400.0, &t));
  EXPECT_EQ(t.wSecond, 1);
  // -0.5 and 0.5 are the same moment.
  SYSTEMTIME a, b;
  ASSERT_TRUE(VariantTimeToSystemTime(-0.5, &a));
  ASSERT_TRUE(VariantTimeToSystemTime(0.5, &b));
  EXPECT_EQ(a.wDay, b.wDay);
  EXPECT_EQ(a.wHour, 12);
  EXPECT_EQ(b.wHour, 12);
}

TEST(OleDate, InvalidInputIsRefused) {
  SYSTEMTIME untouched = Time(2001, 2, 3);
  // The first two lie one day outside each end of the range. NaN compares false with both limits,
  // so a test for "too small or too large" alone would let it through.
  for (double bad : {-657435.0, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    SYSTEMTIME t = untouched;
    EXPECT_FALSE(VariantTimeToSystemTime(bad, &t));
    EXPECT_EQ(t.wYear, 2001);
  }
  EXPECT_FALSE(VariantTimeToSystemTime(1.0, nullptr));

  const SYSTEMTIME invalid[] = {
      Time(2019, 0, 1),  Time(2019, 13, 1),     Time(2019, 2, 29),     Time(1900, 2, 29), Time(2019, 4, 31),
      Time(2019, 1, 0),  Time(2019, 1, 1, 24),  Time(2019, 1, 1, 0, 60), Time(2019, 1, 1, 0, 0, 60),
      Time(99, 12, 31),  Time(10000, 1, 1),
  };
  for (const SYSTEMTIME& t : invalid) {
    SCOPED_TRACE(testing::Message() << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":"
                                    << t.wMinute << ":" << t.wSecond);
    // The value 123.0 shows whether a refused call wrote to its output.
    double date = 123.0;
    EXPECT_FALSE(SystemTimeToVariantTime(&t, &date));
    EXPECT_EQ(date, 123.0);
  }
  SYSTEMTIME leap = Time(2000, 2, 29);
  double date = 0;
  EXPECT_TRUE(SystemTimeToVariantTime(&leap, &date));
  // 2000-01-01 is 36526; the 31 days of January and 28 more lead to 36585. Unlike 1900, 2000 is a
  // leap year.
  EXPECT_EQ(date, 36585.0);
}

}  // namespace
