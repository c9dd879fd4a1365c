/*
 * Runs a dialog in which clients are chosen by moving them from a left list to a right one. The
 * data sits in the object GetFDLC returns: m_cltRefs holds the clients, and m_leftIdx and
 * m_rightIdx hold indexes into it in display order. The controls ask for their texts through
 * LVN_GETDISPINFO and are answered from those arrays. Moves and sorts change the arrays first and
 * then refill both controls with FillList, and ShowCounts afterwards brings counts and buttons up
 * to date.
 */
#include "host/ui/lists/doublelist.h"

#include <algorithm>

#include <afx/messages.h>

#include "celltext.h"
#include "host/app/app.h"

IMPLEMENT_DYNAMIC(CDoubleListCtrl, CVekDialog)

namespace {

void Enable(CWnd& dialog, int nID, bool enable) {
  if (CWnd* control = dialog.GetDlgItem(nID)) control->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace

CDoubleListCtrl::CDoubleListCtrl(UINT nIDTemplate, CWnd* pParentWnd) : CVekDialog(nIDTemplate, pParentWnd, 1) {}

CDoubleListCtrl::CDoubleListCtrl(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
    : CVekDialog(dialogTemplate, pParentWnd, 1) {}

BOOL CDoubleListCtrl::OnInitDialog() {
  CVekDialog::OnInitDialog();
  SetUpList(m_leftList, GetLeftListID());
  SetUpList(m_rightList, GetRightListID());
  ShowCounts();
  return TRUE;
}

void CDoubleListCtrl::SetUpList(CNewListCtrl& list, int nID) {
  // A list the template lacks stays without a window, which is why the other methods test
  // GetSafeHwnd before using it.
  if (GetDlgItem(nID) == nullptr || !list.SubclassDlgItem(static_cast<UINT>(nID), this)) return;
  list.AddHeaders({"Client ID", "Client Name", "Type"});
  list.SetColumnWidthPct(CFocusSingleLstCtrl::kColID, 30);
  list.SetColumnWidthPct(CFocusSingleLstCtrl::kColName, 45);
  list.MaximizeColumn(CFocusSingleLstCtrl::kColType);
  // Keeps the highlighted rows visible while the input focus is on a button.
  list.ModifyStyle(0, LVS_SHOWSELALWAYS);
  const BOOL shade = (wtxGetApp()->GetListShading() & 1) != 0 ? TRUE : FALSE;
  list.SetShading(shade, shade);
}

int CDoubleListCtrl::LGetNumItems() const {
  return m_leftList.GetSafeHwnd() != nullptr ? m_leftList.GetItemCount() : 0;
}

int CDoubleListCtrl::RGetNumItems() const {
  return m_rightList.GetSafeHwnd() != nullptr ? m_rightList.GetItemCount() : 0;
}

// nKind 0 counts the rows, any other value the highlighted ones. The buttons are updated even when
// the dialog has no control for the number.
void CDoubleListCtrl::ShowNumLeft(int nID, int nKind) {
  const int count = nKind != 0
                        ? (m_leftList.GetSafeHwnd() != nullptr ? static_cast<int>(m_leftList.GetSelectedCount()) : 0)
                        : LGetNumItems();
  if (GetDlgItem(nID) != nullptr) SetDlgItemInt(nID, static_cast<UINT>(count), FALSE);
  UpdateListButtons();
}

void CDoubleListCtrl::ShowNumRight(int nID, int nKind) {
  const int count = nKind != 0
                        ? (m_rightList.GetSafeHwnd() != nullptr ? static_cast<int>(m_rightList.GetSelectedCount()) : 0)
                        : RGetNumItems();
  if (GetDlgItem(nID) != nullptr) SetDlgItemInt(nID, static_cast<UINT>(count), FALSE);
  UpdateListButtons();
}

void CDoubleListCtrl::ShowCounts() {
  ShowNumLeft(GetAvailCountID(), 0);
  ShowNumLeft(GetHighlightedCountID(), 1);
  ShowNumRight(GetSelectedCountID(), 0);
}

void CDoubleListCtrl::UpdateListButtons() {
  const int left = LGetNumItems();
  const int right = RGetNumItems();
  const int highlighted = m_leftList.GetSafeHwnd() != nullptr ? static_cast<int>(m_leftList.GetSelectedCount()) : 0;
  Enable(*this, GetSelectID(), highlighted > 0);
  Enable(*this, GetRemoveID(), right > 0);
  Enable(*this, OKID(), right > 0);
  // The Enter key follows the state: OK once something is chosen, Select while only the left list
  // has clients, Cancel when both are empty.
  if (right > 0)
    SetDefID(static_cast<UINT>(OKID()));
  else
    SetDefID(static_cast<UINT>(left > 0 ? GetSelectID() : IDCANCEL));
}

void CDoubleListCtrl::DispInfo(const CArray<int, int>& rows, LVDISPINFO* pInfo) {
  if (pInfo == nullptr || (pInfo->item.mask & LVIF_TEXT) == 0) return;
  const int row = pInfo->item.iItem;
  // The control may ask for a row the array does not have, and such a request is left unanswered.
  if (row < 0 || row >= rows.GetSize()) return;
  host::ui::CopyCellText(GetFDLC()->CellText(rows[row], pInfo->item.iSubItem), pInfo->item);
}

void CDoubleListCtrl::DispLeftCtrlInfo(LVDISPINFO* pInfo) { DispInfo(GetFDLC()->m_leftIdx, pInfo); }
void CDoubleListCtrl::DispRightCtrlInfo(LVDISPINFO* pInfo) { DispInfo(GetFDLC()->m_rightIdx, pInfo); }

// Turns highlighted rows into client indexes through the array, in display order. That is right
// only while the array still matches what the control shows, so callers use it before changing the
// array.
std::vector<int> CDoubleListCtrl::Highlighted(CNewListCtrl& list, const CArray<int, int>& rows) const {
  std::vector<int> clients;
  if (list.GetSafeHwnd() == nullptr) return clients;
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
    if (row < rows.GetSize()) clients.push_back(rows[row]);
  return clients;
}

void CDoubleListCtrl::FillList(CNewListCtrl& list, const CArray<int, int>& rows, const std::vector<char>& highlighted,
                               int nFocusClt) {
  if (list.GetSafeHwnd() == nullptr) return;
  // Inserting rows with states raises LVN_ITEMCHANGED for them; while the counter is above zero
  // OnNotify drops these instead of recounting for each row.
  ++m_nFilling;
  list.DeleteAllItems();
  // For a list that stores its rows this only reserves room; the rows themselves come from
  // InsertItem.
  list.SetItemCount(static_cast<int>(rows.GetSize()));
  int focusRow = -1;
  for (INT_PTR row = 0; row < rows.GetSize(); ++row) {
    const int clt = rows[row];
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = static_cast<int>(row);
    item.pszText = LPSTR_TEXTCALLBACK;
    // FillLists reads this client index back to find out which clients were highlighted.
    item.lParam = clt;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // The flags are looked up by client index, not by row, so the same vector serves both lists.
    const bool on = clt >= 0 && static_cast<std::size_t>(clt) < highlighted.size() &&
                    highlighted[static_cast<std::size_t>(clt)] != 0;
    item.state = (on ? LVIS_SELECTED : 0U) | (clt == nFocusClt ? LVIS_FOCUSED : 0U);
    if (clt == nFocusClt) focusRow = static_cast<int>(row);
    list.InsertItem(&item);
  }
  if (focusRow >= 0) list.EnsureVisible(focusRow, FALSE);
  --m_nFilling;
}

void CDoubleListCtrl::FillLists(const CTaxCID* pShow) {
  CFocusDoubleLstCtrl* lists = GetFDLC();
  std::vector<char> highlighted(lists->m_cltRefs.size(), 0);
  // A row's item data is its client's index, valid while the clients are those it was made for.
  if (m_nFilledGeneration == lists->m_nGeneration) {
    // Reads the item data rather than the index arrays, because a filter run may already have
    // changed the arrays while the controls still show the old rows.
    for (CNewListCtrl* list : {&m_leftList, &m_rightList}) {
      if (list->GetSafeHwnd() == nullptr) continue;
      for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED)) {
        const auto clt = static_cast<std::size_t>(list->GetItemData(row));
        if (clt < highlighted.size()) highlighted[clt] = 1;
      }
    }
  }
  // With -1 no row gets the focus and the list is not scrolled.
  const int show = pShow != nullptr ? lists->FindClt(*pShow) : -1;
  if (show >= 0) highlighted[static_cast<std::size_t>(show)] = 1;
  FillList(m_leftList, lists->m_leftIdx, highlighted, show);
  FillList(m_rightList, lists->m_rightIdx, highlighted, show);
  // Recorded only now that the item data belongs to the current clients, so that the next call can
  // carry the highlights over.
  m_nFilledGeneration = lists->m_nGeneration;
  ShowCounts();
}

void CDoubleListCtrl::Move(bool bToRight) {
  CFocusDoubleLstCtrl* lists = GetFDLC();
  CNewListCtrl& fromList = bToRight ? m_leftList : m_rightList;
  CArray<int, int>& from = bToRight ? lists->m_leftIdx : lists->m_rightIdx;
  // Clients and first row are both taken before the array changes, while rows and entries still
  // match.
  const std::vector<int> moved = Highlighted(fromList, from);
  if (moved.empty()) return;
  const int firstRow = fromList.GetNextItem(-1, LVNI_SELECTED);

  std::vector<char> isMoved(lists->m_cltRefs.size(), 0);
  for (int clt : moved) isMoved[static_cast<std::size_t>(clt)] = 1;
  CArray<int, int> kept;
  // Copying what stays keeps its order, so the source side needs no new sort.
  for (INT_PTR i = 0; i < from.GetSize(); ++i)
    if (isMoved[static_cast<std::size_t>(from[i])] == 0) kept.Add(from[i]);
  from.Copy(kept);

  CArray<int, int>& to = bToRight ? lists->m_rightIdx : lists->m_leftIdx;
  int lastShown = -1;
  for (int clt : moved) {
    // A client that goes back to the left list is shown there only when it passes the filter.
    if (!bToRight && !lists->CltRefPassesFilter(lists->m_cltRefs[static_cast<std::size_t>(clt)])) {
      // Such a client enters neither index array but remains in m_cltRefs. Its flag is cleared
      // because it has no row to highlight.
      isMoved[static_cast<std::size_t>(clt)] = 0;
      continue;
    }
    to.Add(clt);
    lastShown = clt;
  }
  // The moved clients were added at the end and have to be put in their sorted places.
  lists->SortIndexes(to);

  // Where the clients left, the row at the first one's place keeps the highlight.
  std::vector<char> fromHighlight(lists->m_cltRefs.size(), 0);
  int fromFocus = -1;
  if (from.GetSize() > 0) {
    // Limited to the last row left: moving rows 3 and 4 out of five gives a first row of 3, three
    // rows remain, and row 2 gets the highlight. Repeated moves can thus go on without a new
    // selection.
    fromFocus = from[std::min<INT_PTR>(std::max(firstRow, 0), from.GetSize() - 1)];
    fromHighlight[static_cast<std::size_t>(fromFocus)] = 1;
  }
  CNewListCtrl& toList = bToRight ? m_rightList : m_leftList;
  FillList(fromList, from, fromHighlight, fromFocus);
  // On the receiving side the clients just moved are highlighted, and the last of them is scrolled
  // into view.
  FillList(toList, to, isMoved, lastShown);
  ShowCounts();
}

void CDoubleListCtrl::MoveItemsFromLeftToRight() { Move(true); }
void CDoubleListCtrl::MoveItemsFromRightToLeft() { Move(false); }

void CDoubleListCtrl::SortColumn(int nCol) {
  CFocusDoubleLstCtrl* lists = GetFDLC();
  // A click on the column already sorted by does nothing; it does not reverse the order.
  if (nCol < CFocusSingleLstCtrl::kColID || nCol > CFocusSingleLstCtrl::kColType || nCol == lists->m_nSortCol) return;
  // The highlighted clients stay highlighted in their new places.
  std::vector<char> highlighted(lists->m_cltRefs.size(), 0);
  // Must be read before the arrays are sorted, since Highlighted matches rows to array entries.
  for (int clt : Highlighted(m_leftList, lists->m_leftIdx)) highlighted[static_cast<std::size_t>(clt)] = 1;
  for (int clt : Highlighted(m_rightList, lists->m_rightIdx)) highlighted[static_cast<std::size_t>(clt)] = 1;
  lists->m_nSortCol = nCol;
  lists->SortIndexes(lists->m_leftIdx);
  lists->SortIndexes(lists->m_rightIdx);
  FillList(m_leftList, lists->m_leftIdx, highlighted, -1);
  FillList(m_rightList, lists->m_rightIdx, highlighted, -1);
  ShowCounts();
}

void CDoubleListCtrl::HighlightAllLeft() {
  if (m_leftList.GetSafeHwnd() == nullptr) return;
  // Holds back the notification for each row; the count is then updated once below.
  ++m_nFilling;
  m_leftList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  --m_nFilling;
  ShowNumLeft(GetHighlightedCountID(), 1);
}

void CDoubleListCtrl::RemoveAllItems() {
  GetFDLC()->Clear();
  ++m_nFilling;
  if (m_leftList.GetSafeHwnd() != nullptr) m_leftList.DeleteAllItems();
  if (m_rightList.GetSafeHwnd() != nullptr) m_rightList.DeleteAllItems();
  --m_nFilling;
  ShowCounts();
}

int CDoubleListCtrl::RetrieveChosenItems(std::deque<CCltRef>& clients) {
  clients.clear();
  CFocusDoubleLstCtrl* lists = GetFDLC();
  // The clients are copied in the right list's order.
  for (INT_PTR i = 0; i < lists->m_rightIdx.GetSize(); ++i)
    clients.push_back(lists->m_cltRefs[static_cast<std::size_t>(lists->m_rightIdx[i])]);
  return static_cast<int>(clients.size());
}

BOOL CDoubleListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The edit manager sees each command before the buttons are looked at.
  m_editMgr.OnCommand(wParam, lParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == GetSelectID()) {
      MoveItemsFromLeftToRight();
      return TRUE;
    }
    if (id == GetRemoveID()) {
      MoveItemsFromRightToLeft();
      return TRUE;
    }
  }
  return CVekDialog::OnCommand(wParam, lParam);
}

BOOL CDoubleListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const int id = static_cast<int>(wParam);
  const bool left = id == GetLeftListID();
  if (header != nullptr && (left || id == GetRightListID())) {
    switch (header->code) {
      case LVN_GETDISPINFO:
        if (left)
          DispLeftCtrlInfo(reinterpret_cast<LVDISPINFO*>(header));
        else
          DispRightCtrlInfo(reinterpret_cast<LVDISPINFO*>(header));
        if (pResult != nullptr) *pResult = 0;
        return TRUE;
      case LVN_ITEMCHANGED:
        // Changes made by the dialog's own filling are not counted; ShowCounts or ShowNumLeft
        // follows once it is done.
        if (m_nFilling > 0) return TRUE;
        if (left)
          ShowNumLeft(GetHighlightedCountID(), 1);
        else
          UpdateListButtons();
        // Unlike the other handled codes, this one still goes on to the base dialog.
        break;
      // Moves all highlighted clients of that list, not just the one under the pointer.
      case NM_DBLCLK:
        if (left)
          MoveItemsFromLeftToRight();
        else
          MoveItemsFromRightToLeft();
        return TRUE;
      case LVN_COLUMNCLICK:
        SortColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        if (pResult != nullptr) *pResult = 0;
        return TRUE;
      default:
        break;
    }
  }
  return CVekDialog::OnNotify(wParam, lParam, pResult);
}
