// Calendar arithmetic of OLE dates, and their US English text form, shared by the date functions
// and VariantChangeType.
#pragma once

#include <ole/oledate.h>

#include <string>
#include <string_view>

namespace zd::ole::detail {

// The open range of valid dates: above 0099-12-31 and below 10000-01-01.
inline bool IsValidDate(double date) { return date > -657435.0 && date < 2958466.0; }

// Calendar parts of a valid date, rounded to the second; false out of range.
bool SplitDate(double date, SYSTEMTIME& parts);
// A date from calendar parts; false for a field out of range.
bool JoinDate(const SYSTEMTIME& parts, double& date);

// "12/31/2019", "1:02:03 PM" (a time on 1899-12-30) or "12/31/2019 1:02:03 PM"; empty for a
// date out of range.
std::string FormatDate(double date);
// Reads "M/D/Y", "Y-M-D" (also with a "T" before the time), a time "H:MM[:SS] [AM|PM]" alone or
// after a date, and "H AM"/"H PM". A two-digit year below 30 is 20xx, from 30 on 19xx.
bool ParseDate(std::string_view text, double& date);

}  // namespace zd::ole::detail
