// Dates as the host stores them, and the OLE date-time of the automation interfaces.
//
// A CVekDate is one 32-bit value, the decimal digits YYYYMMDD (20191231 for 31 December 2019);
// 0 is the empty date and 0xFFFFFFFF a date whose parts were not a real day. That value is what
// the general record, the depreciation record and CCltRef::Serialize store.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

using DATE = double;  // an OLE date: days since 30 December 1899, the fraction the time of day

namespace VEKDataType {

class CVekDate {
 public:
  static constexpr DWORD kInvalid = 0xFFFFFFFFu;

  CVekDate() = default;
  // The stored form, as read from a record; not checked.
  explicit CVekDate(DWORD value) : m_value(value) {}
  // From parts; all three 0 give the empty date, any part that does not make a real day gives the
  // invalid date.
  CVekDate(int month, int day, int year);

  DWORD GetValue() const { return m_value; }
  bool IsEmpty() const { return m_value == 0; }
  // A real day (not empty, not invalid, and a stored value that names a real day).
  bool IsValid() const;
  int GetYear() const;   // 0 unless valid
  int GetMonth() const;  // 0 unless valid
  int GetDay() const;    // 0 unless valid

  // Moves the date by whole months (negative: back). The last day of a month stays the last day
  // of the target month; any other day keeps its number, cut to the target month's length. A
  // date that is not valid does not move.
  CVekDate& dtDateAddSubMths(int months);
  // The default tax year end of a year: 31 December.
  CVekDate& SetDefTaxFYE(int year);

  // OLE date at midnight; 0 for a date that is not valid.
  DATE ToOleDate() const;
  // The day of an OLE date (its time of day is dropped); invalid for a value out of range.
  static CVekDate FromOleDate(DATE date);
  // "MM/DD/YYYY", "" for the empty date, "\?\?/\?\?/\?\?\?\?" for an invalid one.
  CString Format() const;

  friend bool operator==(const CVekDate& a, const CVekDate& b) { return a.m_value == b.m_value; }
  friend bool operator!=(const CVekDate& a, const CVekDate& b) { return a.m_value != b.m_value; }
  friend bool operator<(const CVekDate& a, const CVekDate& b) { return a.m_value < b.m_value; }
  friend bool operator>(const CVekDate& a, const CVekDate& b) { return a.m_value > b.m_value; }
  friend bool operator<=(const CVekDate& a, const CVekDate& b) { return a.m_value <= b.m_value; }
  friend bool operator>=(const CVekDate& a, const CVekDate& b) { return a.m_value >= b.m_value; }

 private:
  DWORD m_value = 0;
};

// The host's string value type: a CString with two attributes that the edit manager
// (CEditManager) honours when it binds the value to a control: a style (kTrim: blanks around the
// text are dropped when the value is read from its control) and a length limit (the control takes
// no more characters; 0 for none). Assigning a text keeps the attributes.
class CVekStr : public CString {
 public:
  static constexpr DWORD kTrim = 0x01;

  using CString::CString;
  CVekStr() = default;
  CVekStr(const CString& text) : CString(text) {}  // NOLINT(google-explicit-constructor)
  CVekStr& operator=(const CString& text) {
    CString::operator=(text);
    return *this;
  }
  CVekStr& operator=(const char* text) {
    CString::operator=(text);
    return *this;
  }

  void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  DWORD GetStyle() const { return m_dwStyle; }
  void SetMaxLength(int nMax) { m_nMaxLength = nMax > 0 ? nMax : 0; }
  int GetMaxLength() const { return m_nMaxLength; }

 private:
  DWORD m_dwStyle = 0;
  int m_nMaxLength = 0;
};

}  // namespace VEKDataType

namespace ATL {

// A point in time as an OLE date.
class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE date) : m_dt(date) {}  // NOLINT(google-explicit-constructor)
  // Invalid status when a part is out of range.
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  static COleDateTime GetCurrentTime();  // local time

  DateTimeStatus GetStatus() const { return m_status; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  operator DATE() const { return m_dt; }  // NOLINT(google-explicit-constructor)

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  bool Split(int* year, int* month, int* day, int* hour, int* minute, int* second) const;
};

}  // namespace ATL

namespace host {
// Days since 1 January 1970 of a civil date, and back; the proleptic Gregorian calendar.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int* year, int* month, int* day);
int DaysInMonth(int year, int month);
}  // namespace host
