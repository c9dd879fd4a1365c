/*
 * Adds column setup and row shading to the MFC list control. The AddHeaders overloads all end in
 * the pointer and count form, and widths are worked out from the client area at the time of the
 * call, so they do not follow a later resize.
 */
#include "host/ui/newlistctrl.h"

#include <algorithm>
#include <vector>

#include <afx/commctrl.h>

IMPLEMENT_DYNAMIC(CNewListCtrl, CListCtrl)

int CNewListCtrl::ClientWidth() const {
  RECT client;
  GetClientRect(&client);
  return client.right - client.left;
}

int CNewListCtrl::GetColumnCount() const {
  const CHeaderCtrl* header = GetHeaderCtrl();
  return header != nullptr ? header->GetItemCount() : 0;
}

int CNewListCtrl::AddHeaders(LPCTSTR const* headers, int count) {
  if (headers == nullptr || count <= 0) return GetColumnCount();
  // With a client width of 400, four headers get 100 each, unless kMinColumnWidth is larger; then
  // the columns may run past the window.
  const int width = std::max(kMinColumnWidth, ClientWidth() / count);
  // New columns go after the existing ones, so a second call appends.
  for (int i = 0; i < count; ++i) InsertColumn(GetColumnCount(), headers[i], LVCFMT_LEFT, width);
  return GetColumnCount();
}

int CNewListCtrl::AddHeaders(std::initializer_list<LPCTSTR> headers) {
  return AddHeaders(headers.begin(), static_cast<int>(headers.size()));
}

int CNewListCtrl::AddHeaders(const CStringArray& headers) {
  std::vector<LPCTSTR> texts;
  for (int i = 0; i < headers.GetSize(); ++i) texts.push_back(headers[i]);
  return AddHeaders(texts.data(), static_cast<int>(texts.size()));
}

BOOL CNewListCtrl::SetColumnWidthPct(int nCol, int percent) {
  if (nCol < 0 || nCol >= GetColumnCount() || percent < 0 || percent > 100) return FALSE;
  return SetColumnWidth(nCol, ClientWidth() * percent / 100);
}

BOOL CNewListCtrl::MaximizeColumn(int nCol) {
  const int columns = GetColumnCount();
  if (nCol < 0 || nCol >= columns) return FALSE;
  int others = 0;
  for (int i = 0; i < columns; ++i)
    if (i != nCol) others += GetColumnWidth(i);
  return SetColumnWidth(nCol, std::max(kMinColumnWidth, ClientWidth() - others));
}

void CNewListCtrl::SetShading(BOOL bShadeRows, BOOL bGridLines) {
  m_bShadeRows = bShadeRows;
  m_bGridLines = bGridLines;
  // The flags are kept even before the window exists, but the grid style can be set only on a live
  // window.
  if (GetSafeHwnd() != nullptr) {
    const DWORD style = GetExtendedStyle();
    SetExtendedStyle(bGridLines ? (style | LVS_EX_GRIDLINES) : (style & ~static_cast<DWORD>(LVS_EX_GRIDLINES)));
  }
}

COLORREF CNewListCtrl::GetRowBkColor(int nRow) const {
  return m_bShadeRows && nRow % 2 == 1 ? kShadeColor : kWindowColor;
}
