// OLE dates (DATE, a double): days since 1899-12-30 00:00, the fraction being the time of day.
// A date before 1899-12-30 is negative in its whole days only: its fraction still counts forward
// from midnight, so -1.25 is 1899-12-29 06:00 and -0.5 is 1899-12-30 12:00. The range is
// 0100-01-01 (-657434) to 9999-12-31 23:59:59 (2958465.99999).
#pragma once

#include <ole/variant.h>

// Rounds to the nearest second (wMilliseconds is 0) and sets wDayOfWeek; FALSE for a value out
// of range or not a number, leaving *lpSystemTime as it was.
INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime);
// Reads year, month, day, hour, minute and second (wDayOfWeek and wMilliseconds are not read);
// FALSE for a field out of range (year 100-9999, a day that the month lacks, hour 24 …).
INT SystemTimeToVariantTime(const SYSTEMTIME* lpSystemTime, DOUBLE* pvtime);
