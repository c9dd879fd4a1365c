/*
 * Lets documents be chosen by moving them from an available list to a chosen one. Both are arrays
 * of indexes into a deque that belongs to the caller and has to outlive its use here. The list
 * views hold callback rows without text, and DispCtrlInfo answers each text request from the
 * matching array, so a view and its array must agree in length and order. BldCltList takes the
 * deque and fills the available side; RetrieveChosenItems copies the choice out.
 */
#include "host/ui/lists/docfocus.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "celltext.h"
#include "host/ui/lists/productfilter.h"

IMPLEMENT_DYNAMIC(CDocFocusSingleLstCtrl, CObject)
IMPLEMENT_DYNAMIC(CDocFocusDoubleLstCtrl, CDocFocusSingleLstCtrl)

namespace {

bool HasWindow(const CListCtrl* list) { return list != nullptr && list->GetSafeHwnd() != nullptr; }

}  // namespace

// ---- CDocFocusSingleLstCtrl

const CDocRef& CDocFocusSingleLstCtrl::DocAt(int nDoc) const {
  // A missing deque and a bad index both end in std::out_of_range, the latter through at(); a
  // negative index turns into a huge one and is caught as well.
  if (m_pDocs == nullptr) throw std::out_of_range("the document list has no documents");
  return m_pDocs->at(static_cast<std::size_t>(nDoc));
}

CString CDocFocusSingleLstCtrl::CellText(int nDoc, int nCol) const {
  const CDocRef& doc = DocAt(nDoc);
  return nCol == kColProduct ? doc.GetProd() : nCol == kColDocument ? doc.GetName() : CString();
}

bool CDocFocusSingleLstCtrl::bBelongInFilteredList(int nDoc) const {
  return host::prod::DocumentPasses(DocAt(nDoc).GetSys(), m_dwListFilter);
}

void CDocFocusSingleLstCtrl::RebuildCltLst(DWORD dwFilter) {
  m_dwListFilter = dwFilter;
  // Emptied before the null test, so that having no documents leaves no old indexes behind.
  m_availIdx.RemoveAll();
  if (m_pDocs == nullptr) return;
  for (std::size_t i = 0; i < m_pDocs->size(); ++i)
    if (bBelongInFilteredList(static_cast<int>(i))) m_availIdx.Add(static_cast<int>(i));
  // No view is passed, because its rows still belong to the previous array; ResyncAvailable makes
  // them anew.
  SortList(nullptr, m_availIdx);
}

void CDocFocusSingleLstCtrl::AppendRow(CListCtrl& list) {
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = list.GetItemCount();
  // With callback text a row shows whatever its array holds at that place, so rows can simply be
  // added at the end.
  item.pszText = LPSTR_TEXTCALLBACK;
  list.InsertItem(&item);
}

int CDocFocusSingleLstCtrl::ResyncAvailable() {
  if (!HasWindow(m_pAvailList)) return 0;
  // One flag for each document, so that a single pass over the available rows can tell which are
  // already chosen.
  std::vector<char> chosen(m_pDocs != nullptr ? m_pDocs->size() : 0, 0);
  if (const CArray<int, int>* rows = ChosenRows())
    for (INT_PTR i = 0; i < rows->GetSize(); ++i) chosen.at(static_cast<std::size_t>((*rows)[i])) = 1;
  m_pAvailList->DeleteAllItems();
  // The index moves on only when a row is kept, because RemoveAt slides the next entry into the
  // same place. Available 0, 1, 2 with 1 chosen leaves 0, 2 and two rows in the view.
  for (INT_PTR i = 0; i < m_availIdx.GetSize();) {
    if (chosen.at(static_cast<std::size_t>(m_availIdx[i])) != 0) {
      m_availIdx.RemoveAt(i);
      continue;
    }
    AppendRow(*m_pAvailList);
    ++i;
  }
  SelectItem(0);
  m_pAvailList->Invalidate();
  return m_pAvailList->GetItemCount();
}

BOOL CDocFocusSingleLstCtrl::SelectItem(int nRow) {
  return HasWindow(m_pAvailList) ? SelectItem(*m_pAvailList, nRow) : FALSE;
}

BOOL CDocFocusSingleLstCtrl::SelectItem(CListCtrl& list, int nRow) {
  if (list.GetSafeHwnd() == nullptr || nRow < 0 || nRow >= list.GetItemCount()) return FALSE;
  // Only the other rows are cleared, so a target that is already selected does not flicker off and
  // on.
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
    if (row != nRow) list.SetItemState(row, 0, LVIS_SELECTED);
  list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(nRow, FALSE);
  return TRUE;
}

void CDocFocusSingleLstCtrl::SortList(CListCtrl* list, CArray<int, int>& rows) {
  // Highlight and focus are noted by document, not by row, because after the sort a row number
  // stands for another document.
  std::vector<char> highlighted(m_pDocs != nullptr ? m_pDocs->size() : 0, 0);
  int focused = -1;
  if (HasWindow(list)) {
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED))
      if (row < rows.GetSize()) highlighted.at(static_cast<std::size_t>(rows[row])) = 1;
    const int focusRow = list->GetNextItem(-1, LVNI_FOCUSED);
    if (focusRow >= 0 && focusRow < rows.GetSize()) focused = rows[focusRow];
  }
  std::vector<int> order(rows.GetData(), rows.GetData() + rows.GetSize());
  // Any sort column other than the document column sorts by product. The remaining column breaks
  // ties, and rows equal in both keep their order because the sort is stable.
  const int first = m_nCurSortCol == kColDocument ? kColDocument : kColProduct;
  const int second = first == kColProduct ? kColDocument : kColProduct;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int byFirst = CellText(a, first).CompareNoCase(CellText(b, first));
    if (byFirst != 0) return byFirst < 0;
    return CellText(a, second).CompareNoCase(CellText(b, second)) < 0;
  });
  // Has to be worked out before the loop below overwrites the old order. An unchanged order leaves
  // the view untouched.
  const bool changed = !std::equal(order.begin(), order.end(), rows.GetData());
  for (std::size_t i = 0; i < order.size(); ++i) rows[static_cast<INT_PTR>(i)] = order[i];
  if (!HasWindow(list) || !changed) return;
  // The rows are callback rows: only their states follow their documents.
  for (INT_PTR row = 0; row < rows.GetSize() && row < list->GetItemCount(); ++row) {
    const int doc = rows[row];
    const UINT state = (highlighted.at(static_cast<std::size_t>(doc)) != 0 ? LVIS_SELECTED : 0U) |
                       (doc == focused ? LVIS_FOCUSED : 0U);
    // The mask covers both states, so a row also loses a highlight or focus that has moved
    // elsewhere.
    list->SetItemState(static_cast<int>(row), state, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // An empty view would give -1 as the last row; the lower bound keeps it at 0.
  list->RedrawItems(0, std::max(list->GetItemCount() - 1, 0));
}

void CDocFocusSingleLstCtrl::SortAvailColumn() { SortList(m_pAvailList, m_availIdx); }

// ---- CDocFocusDoubleLstCtrl

void CDocFocusDoubleLstCtrl::SetDblCtrlWnds(CListCtrl* pAvailable, CListCtrl* pChosen) {
  m_pAvailList = pAvailable;
  m_pChosenList = pChosen;
}

int CDocFocusDoubleLstCtrl::BldCltList(std::deque<CDocRef>& documents, DWORD dwFilter) {
  m_pDocs = &documents;
  // Old choices are indexes into the previous deque. They must go before ResyncAvailable, which
  // would otherwise hide the wrong documents or throw on an index beyond the new size.
  m_chosenIdx.RemoveAll();
  if (HasWindow(m_pChosenList)) m_pChosenList->DeleteAllItems();
  RebuildCltLst(dwFilter);
  return ResyncAvailable();
}

// The chosen side is sorted each time, the available side only when bNotify is set.
void CDocFocusDoubleLstCtrl::SortColumn(BOOL bNotify) {
  SortList(m_pChosenList, m_chosenIdx);
  if (bNotify) SortAvailColumn();
}

int CDocFocusDoubleLstCtrl::SelCltInList(CListCtrl& list, const CString& product, const CString& name) {
  const CArray<int, int>& rows = RowsOf(list);
  for (INT_PTR row = 0; row < rows.GetSize(); ++row) {
    const CDocRef& doc = DocAt(rows[row]);
    // Product and name must match exactly, case included, and the first match wins. -1 comes back
    // when nothing matches or the row cannot be selected.
    if (doc.GetProd() == product && doc.GetName() == name)
      return SelectItem(list, static_cast<int>(row)) ? static_cast<int>(row) : -1;
  }
  return -1;
}

void CDocFocusDoubleLstCtrl::SelectAllItems(BOOL bMove) {
  if (!HasWindow(m_pAvailList)) return;
  m_pAvailList->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  if (!bMove || !HasWindow(m_pChosenList)) return;
  // Takes the whole available array, then empties it together with its view. The sort comes last
  // because the new documents were added behind those chosen earlier.
  for (INT_PTR i = 0; i < m_availIdx.GetSize(); ++i) {
    m_chosenIdx.Add(m_availIdx[i]);
    AppendRow(*m_pChosenList);
  }
  m_availIdx.RemoveAll();
  m_pAvailList->DeleteAllItems();
  SortColumn(FALSE);
}

int CDocFocusDoubleLstCtrl::RetrieveChosenItems(std::deque<CDocRef>& documents) const {
  documents.clear();
  // Copies in the order of the chosen rows, so the caller gets the documents as sorted.
  for (INT_PTR i = 0; i < m_chosenIdx.GetSize(); ++i) documents.push_back(DocAt(m_chosenIdx[i]));
  return static_cast<int>(documents.size());
}

void CDocFocusDoubleLstCtrl::RemoveAllItems() {
  m_availIdx.RemoveAll();
  m_chosenIdx.RemoveAll();
  if (HasWindow(m_pAvailList)) m_pAvailList->DeleteAllItems();
  if (HasWindow(m_pChosenList)) m_pChosenList->DeleteAllItems();
}

void CDocFocusDoubleLstCtrl::ResetView() {
  if (HasWindow(m_pAvailList) && m_pAvailList->GetItemCount() > 0) SelectItem(0);
}

BOOL CDocFocusDoubleLstCtrl::DispCtrlInfo(LVDISPINFO* pInfo) {
  if (pInfo == nullptr || (pInfo->item.mask & LVIF_TEXT) == 0) return FALSE;
  const HWND from = pInfo->hdr.hwndFrom;
  const CArray<int, int>* rows = nullptr;
  if (HasWindow(m_pAvailList) && from == m_pAvailList->GetSafeHwnd()) rows = &m_availIdx;
  if (HasWindow(m_pChosenList) && from == m_pChosenList->GetSafeHwnd()) rows = &m_chosenIdx;
  const int row = pInfo->item.iItem;
  // A request from another window, or for a row the array does not have, is left unanswered.
  if (rows == nullptr || row < 0 || row >= rows->GetSize()) return FALSE;
  return host::ui::CopyCellText(CellText((*rows)[row], pInfo->item.iSubItem), pInfo->item) ? TRUE : FALSE;
}
