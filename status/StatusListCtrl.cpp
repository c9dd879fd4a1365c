/*
 * Shows the completion rows through two levels of index: a row number looks up a client index in
 * m_rowOrder, and that index finds both the client and its status id. Sorting swaps entries of
 * m_rowOrder alone, so the other two containers keep the run's order. SetUpColumns must come
 * first, because it attaches the control and copies the clients that later lookups use.
 */
#include "status/StatusListCtrl.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <afx/exception.h>

#include "host/files/files.h"
#include "resources/resource.h"

namespace {

constexpr int kColumnClientID = 0;
constexpr int kColumnClientName = 1;
constexpr int kColumnStatus = 2;

constexpr int kClientIDWidth = 90;
constexpr int kClientNameWidth = 160;

// Copies the text into the list's buffer: at most size - 1 characters and the terminator.
void CopyBounded(const CString& text, LPSTR buffer, int size) {
  // LPSTR_TEXTCALLBACK is a marker and not a buffer, so nothing may be written through it. With
  // size 5, "Smith" becomes "Smit" and the terminator goes to buffer[4].
  if (buffer == nullptr || buffer == LPSTR_TEXTCALLBACK || size <= 0) return;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()),
                                                  static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.GetString(), count);
  buffer[count] = '\0';
}

}  // namespace

BOOL CStatusListCtrl::SetUpColumns(CWnd* pDialog, const std::deque<CCltRef>& clients) {
  // Attaching comes first because the messages below need the control's window.
  if (!SubclassDlgItem(IDC_STATUS_LIST, pDialog)) return FALSE;
  m_pListWnd = this;
  AddHeaders({"Client ID", "Client Name", "Completion Status"});
  SendMessage(LVM_SETCOLUMNWIDTH, kColumnClientID, kClientIDWidth);
  SendMessage(LVM_SETCOLUMNWIDTH, kColumnClientName, kClientNameWidth);
  MaximizeColumn(kColumnStatus);
  ModifyStyle(0, LVS_SHOWSELALWAYS);
  m_clients = clients;
  return TRUE;
}

void CStatusListCtrl::AddStatusRow(int nClientIndex, StatusCode code) {
  // Both arrays are filled before InsertItem, since the list may ask for the new row's text as
  // soon as it exists. The status id is appended, not stored at nClientIndex, so calls must come
  // as 0, 1, 2 and so on without gaps for GetStatusText to find the right one.
  m_rowOrder.Add(nClientIndex);
  m_statusIds.Add(static_cast<int>(StatusTextId(code)));
  SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nClientIndex));  // a size hint
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = nClientIndex;
  item.iSubItem = 0;
  item.pszText = LPSTR_TEXTCALLBACK;
  const int row = InsertItem(&item);
  if (row >= 0) SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

CString CStatusListCtrl::GetStatusText(int nIndex) const {
  // The bound is the number of rows added, not of clients, so a client still waiting for its turn
  // raises the exception.
  if (nIndex < 0 || nIndex >= m_statusIds.GetSize()) AfxThrowInvalidArgException();
  CString text;
  text.LoadString(static_cast<UINT>(m_statusIds[nIndex]));
  return text;
}

const CCltRef& CStatusListCtrl::ClientAt(int nIndex) const {
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_clients.size())
    throw std::out_of_range("invalid deque<T> subscript");
  return m_clients[static_cast<std::size_t>(nIndex)];
}

void CStatusListCtrl::GetDispInfo(NMLVDISPINFO* pDispInfo) {
  LVITEM& item = pDispInfo->item;
  if (item.iItem < 0 || item.iItem >= m_rowOrder.GetSize()) AfxThrowInvalidArgException();
  // From here on the client index counts, not the row: after a sort, row 0 may show client 3,
  // whose name and status are both found under 3.
  const int nClientIndex = m_rowOrder[item.iItem];
  const CCltRef& client = ClientAt(nClientIndex);
  switch (item.iSubItem) {
    case kColumnClientID: CopyBounded(client.GetCltID().GetData(), item.pszText, item.cchTextMax); break;
    case kColumnClientName: CopyBounded(client.GetName(), item.pszText, item.cchTextMax); break;
    case kColumnStatus: CopyBounded(GetStatusText(nClientIndex), item.pszText, item.cchTextMax); break;
    default: break;
  }
}

void CStatusListCtrl::SortByColumn(NMLISTVIEW* pNMListView) {
  const int column = pNMListView->iSubItem;
  // A second click on the sort column neither sorts again nor reverses the order.
  if (column == m_nSortColumn) return;
  // Both columns are set before the sort because CompareRows reads them. Clicking column 1 and
  // then 2 gives previous columns 0 and then 1, so equal statuses end up ordered by name.
  m_nPrevSortColumn = m_nSortColumn < 0 ? 0 : m_nSortColumn;
  m_nSortColumn = column;
  VEKSort::QSort(static_cast<int>(m_rowOrder.GetSize()), this, &CStatusListCtrl::SwapRows,
                 &CStatusListCtrl::CompareRows);
  // The rows hold no text, so repainting makes the list ask for each visible cell again in the new
  // order.
  if (m_pListWnd != nullptr) m_pListWnd->InvalidateRect(nullptr, TRUE);
}

void CStatusListCtrl::SwapRows(void* context, int a, int b) {
  CArray<int, int>& order = static_cast<CStatusListCtrl*>(context)->m_rowOrder;
  const int kept = order[a];
  order[a] = order[b];
  order[b] = kept;
}

// The sort passes row positions; CompareRowsBy turns them into client indexes through m_rowOrder,
// which changes with every swap.
int CStatusListCtrl::CompareRows(void* context, int a, int b) {
  const CStatusListCtrl* list = static_cast<const CStatusListCtrl*>(context);
  return list->CompareRowsBy(list->m_nSortColumn, a, b);
}

int CStatusListCtrl::CompareRowsBy(int column, int a, int b) const {
  const int indexA = m_rowOrder[a];
  const int indexB = m_rowOrder[b];
  const CCltRef& clientA = ClientAt(indexA);
  const CCltRef& clientB = ClientAt(indexB);
  switch (column) {
    case kColumnClientID:
      return clientA.GetCltID().CompareID(clientB.GetCltID());
    case kColumnClientName:
      return clientA.GetName().CompareNoCase(clientB.GetName());
    // The tie-break passes column 0 or 1, never this one, so the recursion goes one level deep.
    case kColumnStatus: {
      const CString statusA = GetStatusText(indexA);
      const CString statusB = GetStatusText(indexB);
      if (statusA.Compare(statusB) != 0) return statusA.CompareNoCase(statusB);
      // Equal statuses follow the column sorted before: the client ID until the user has
      // sorted by another column.
      return CompareRowsBy(m_nPrevSortColumn == kColumnClientID ? kColumnClientID : kColumnClientName, a, b);
    }
    default:
      return 0;
  }
}
