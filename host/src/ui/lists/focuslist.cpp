/*
 * Decides which clients a focus list shows, in what order and with what cell text. m_cltRefs holds
 * the clients, while the left and right index arrays hold positions in it, so filtering and
 * sorting move ints and leave the references in place. In the double list, Refilter rebuilds the
 * left side from clients that are not on the right and pass the filter, then sorts it. The
 * positions mean nothing without the vector they point into, so Clear empties both.
 */
#include "host/ui/lists/focuslist.h"

#include <algorithm>
#include <vector>

#include "host/clients/taxsys.h"
#include "host/ui/lists/productfilter.h"

IMPLEMENT_DYNAMIC(CFocusSingleLstCtrl, CObject)
IMPLEMENT_DYNAMIC(CFocusDoubleLstCtrl, CFocusSingleLstCtrl)

namespace {

// Midnight (UTC) of a host date, in the seconds of the date-times.
__time64_t StartOfDay(const VEKDataType::CVekDate& date) {
  return static_cast<__time64_t>(host::DaysFromCivil(date.GetYear(), date.GetMonth(), date.GetDay())) * 86400;
}

bool UnchangedSinceBackup(const CCltRef& ref) {
  // A client without a backup time (0) counts as changed, so kExcludeUnchanged keeps it in the
  // list.
  const __time64_t backup = ref.GetDateTime(kDateTimeBackup);
  return backup != 0 && ref.GetDateTime(kDateTimeChanged) <= backup;
}

}  // namespace

bool CFocusSingleLstCtrl::CltRefPassesFilter(const CCltRef& ref) const {
  const CltFocusFilter& filter = m_filter;
  if ((host::prod::ProductBit(ref.GetSys()) & filter.m_dwFilterMask) == 0) return false;
  if (!host::prod::ClientPasses(ref.GetSys(), filter.m_dwProdFilter)) return false;
  // A client passes when either GetPrep or GetPRP equals the filter's preparer, ignoring case.
  if (!filter.m_strPreparer.IsEmpty() && ref.GetPrep().CompareNoCase(filter.m_strPreparer) != 0 &&
      ref.GetPRP().CompareNoCase(filter.m_strPreparer) != 0)
    return false;
  if (!filter.m_event.IsEmpty()) {
    const CEventData& status = ref.GetCurrentStatusEvent();
    if (status.GetID() != filter.m_event) return false;
    // The day itself is included: a status stamped exactly at its midnight passes. The date is
    // looked at only when the filter names an event.
    if (filter.m_eventSince.IsValid() && status.GetTime() < StartOfDay(filter.m_eventSince)) return false;
  }
  if ((filter.m_dwExcludes & kExcludeUnchanged) != 0 && UnchangedSinceBackup(ref)) return false;
  return filter.m_office.Passes(ref);
}

CString CFocusSingleLstCtrl::CellText(int nClt, int nCol) const {
  if (nClt < 0 || nClt >= static_cast<int>(m_cltRefs.size())) return CString();
  const CCltRef& ref = m_cltRefs[static_cast<std::size_t>(nClt)];
  switch (nCol) {
    case kColID:
      return ref.GetCltID().GetString();
    case kColName:
      return ref.GetName();
    case kColType:
      return lpstrAltSysEntToStr(ref.GetSys(), ref.GetFedEnt());
    default:
      return CString();
  }
}

void CFocusSingleLstCtrl::SortIndexes(CArray<int, int>& indexes) const {
  std::vector<int> order(indexes.GetData(), indexes.GetData() + indexes.GetSize());
  const int column = m_nSortCol;
  std::stable_sort(order.begin(), order.end(), [this, column](int a, int b) {
    const CCltRef& left = m_cltRefs[static_cast<std::size_t>(a)];
    const CCltRef& right = m_cltRefs[static_cast<std::size_t>(b)];
    // Equal texts fall through to the client ID. A column without text is equal for all rows, so
    // it sorts by ID as well.
    if (column != kColID) {
      const int byColumn = CellText(a, column).CompareNoCase(CellText(b, column));
      if (byColumn != 0) return byColumn < 0;
    }
    return left.GetCltID().CompareID(right.GetCltID()) < 0;
  });
  for (std::size_t i = 0; i < order.size(); ++i) indexes[static_cast<INT_PTR>(i)] = order[i];
}

int CFocusSingleLstCtrl::FindClt(const CTaxCID& id) const {
  for (std::size_t i = 0; i < m_cltRefs.size(); ++i)
    if (m_cltRefs[i].GetCltID() == id) return static_cast<int>(i);
  return -1;
}

void CFocusSingleLstCtrl::Clear() {
  ++m_nGeneration;
  m_cltRefs.clear();
  m_leftIdx.RemoveAll();
}

void CFocusDoubleLstCtrl::Clear() {
  CFocusSingleLstCtrl::Clear();
  m_rightIdx.RemoveAll();
}

void CFocusDoubleLstCtrl::Refilter() {
  // Flags by position: with four clients and m_rightIdx holding 2, chosen is 0,0,1,0. The right
  // side is not filtered again, so a chosen client stays there even if it no longer passes.
  std::vector<char> chosen(m_cltRefs.size(), 0);
  for (INT_PTR i = 0; i < m_rightIdx.GetSize(); ++i) chosen[static_cast<std::size_t>(m_rightIdx[i])] = 1;
  m_leftIdx.RemoveAll();
  for (std::size_t i = 0; i < m_cltRefs.size(); ++i)
    if (chosen[i] == 0 && CltRefPassesFilter(m_cltRefs[i])) m_leftIdx.Add(static_cast<int>(i));
  SortIndexes(m_leftIdx);
}
