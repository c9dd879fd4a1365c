// The rows behind the host's client double list: CFocusSingleLstCtrl holds the clients the list
// builder took (m_cltRefs) and the left list's rows as indexes into them (m_leftIdx);
// CFocusDoubleLstCtrl adds the right list's (m_rightIdx). The list controls show exactly these
// arrays, row for row; CDoubleListCtrl keeps them in step.
//
// Invariants: every index is a valid index of m_cltRefs and appears at most once in the two
// arrays together; the left array holds exactly the clients that pass the filter and are not in
// the right array, in the order of the sort column.
//
// The filter (CltFocusFilter, set by the focus panel): a client is shown on the left when
// - its system's product bit is in the filter mask (which systems can be listed at all; 0xFFFF:
//   every one, 0x1FF: the nine a backup location keeps; productfilter.h gives the bits), and
// - it passes the product boxes (host::prod::ClientPasses), and
// - with a preparer text, its preparer's name or PRP code is that text (ignoring case), and
// - with an event focus, its current status is that event, on or after the day when one is
//   given, and
// - with the exclusion flag kExcludeUnchanged (8), it was backed up and has not changed since
//   (its change date-time is 0 or not after its backup date-time, which is not 0), and
// - it passes the office options (officefilter.h).
// CltRefPassesFilter is virtual: a list may let more clients through.
#pragma once

#include <vector>

#include <afx/array.h>
#include <afx/object.h>
#include <afx/string.h>

#include "host/clients/cltref.h"
#include "host/clients/events.h"
#include "host/clients/vekdate.h"
#include "host/ui/lists/officefilter.h"

// Exclusion flags of the client lists.
inline constexpr DWORD kExcludeUnchanged = 8;  // clients unchanged since their last backup

struct CltFocusFilter {
  DWORD m_dwProdFilter = 0xFF;
  DWORD m_dwFilterMask = 0xFFFF;
  DWORD m_dwExcludes = 0;
  CString m_strPreparer;
  CEventID m_event;
  VEKDataType::CVekDate m_eventSince;
  Office_filtering::ListBuilderOptions m_office;
};

class CFocusSingleLstCtrl : public CObject {
  DECLARE_DYNAMIC(CFocusSingleLstCtrl)

 public:
  // Columns of a client row.
  static constexpr int kColID = 0;
  static constexpr int kColName = 1;
  static constexpr int kColType = 2;

  CFocusSingleLstCtrl() = default;
  ~CFocusSingleLstCtrl() override = default;

  virtual bool CltRefPassesFilter(const CCltRef& ref) const;

  // The text of a client's cell: its ID, its name, or the return it files (lpstrAltSysEntToStr).
  CString CellText(int nClt, int nCol) const;
  // Sorts indexes by the sort column (ties by ID, then by index).
  void SortIndexes(CArray<int, int>& indexes) const;
  // The client's index in m_cltRefs; -1 when it is not listed.
  int FindClt(const CTaxCID& id) const;
  virtual void Clear();

  std::vector<CCltRef> m_cltRefs;
  // Grows whenever m_cltRefs changes (Clear, clients added): a list's rows name clients of one
  // generation only.
  unsigned m_nGeneration = 0;
  CArray<int, int> m_leftIdx;
  int m_nSortCol = kColID;
  CltFocusFilter m_filter;
};

class CFocusDoubleLstCtrl : public CFocusSingleLstCtrl {
  DECLARE_DYNAMIC(CFocusDoubleLstCtrl)

 public:
  CFocusDoubleLstCtrl() = default;
  ~CFocusDoubleLstCtrl() override = default;

  void Clear() override;
  // The left array anew from the clients and the filter, sorted; the right array stays.
  void Refilter();

  CArray<int, int> m_rightIdx;
};
