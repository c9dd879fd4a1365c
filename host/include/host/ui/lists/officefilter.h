// The office filter of the client list builder (Office_filtering).
//
// A firm with several offices may keep the clients of one office apart. The host's profile ties
// no office to a data location and no client to an office, so in this host no office filter is
// ever determined: DetermineOfficeFilter evaluates to outcome 0 with an empty filter text and no
// office value, and ListBuilderOptions with any office text lets every client through. The calls
// are there so that the dialogs can make them as they do in an office that keeps its clients
// apart.
#pragma once

#include <afx/string.h>

#include "host/clients/cltref.h"

namespace Office_filtering {

class ListBuilderOptions {
 public:
  ListBuilderOptions() = default;
  ListBuilderOptions(LPCTSTR officeText, DWORD dwFlags, bool bStrict)
      : m_strOffice(officeText != nullptr ? officeText : ""), m_dwFlags(dwFlags), m_bStrict(bStrict) {}

  const CString& GetOfficeText() const { return m_strOffice; }
  DWORD GetFlags() const { return m_dwFlags; }
  bool IsStrict() const { return m_bStrict; }
  // Whether the client passes the office filter (see the header comment: always).
  bool Passes(const CCltRef& /*ref*/) const { return true; }

  friend bool operator==(const ListBuilderOptions& a, const ListBuilderOptions& b) {
    return a.m_strOffice == b.m_strOffice && a.m_dwFlags == b.m_dwFlags && a.m_bStrict == b.m_bStrict;
  }
  friend bool operator!=(const ListBuilderOptions& a, const ListBuilderOptions& b) { return !(a == b); }

 private:
  CString m_strOffice;
  DWORD m_dwFlags = 0;
  bool m_bStrict = false;
};

// Works out the office filter for a data location (mode 3) or for the user's office (mode 0).
class DetermineOfficeFilter {
 public:
  void setDataLocation(LPCTSTR location) { m_strLocation = location != nullptr ? location : ""; }
  // The outcome: 1 when an office filter applies (its text and office value are then set), 0 when
  // none does.
  int evaluate(int /*nMode*/) { return 0; }
  const CString& GetFilterText() const { return m_strText; }
  DWORD GetOfficeValue() const { return m_dwOffice; }

 private:
  CString m_strLocation;
  CString m_strText;
  DWORD m_dwOffice = 0;
};

}  // namespace Office_filtering
