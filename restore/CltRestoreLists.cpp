// The Restore dialog's selection lists: how its overrides adjust the host's double lists. A client
// from the cabinet is restored alone, so while the cabinet is the source of clients one client can
// be highlighted and chosen at a time; for the document categories the shared buttons, boxes and
// list notifications go to the document lists.
#include <afx/messages.h>
#include <win32/codepage.h>
#include <win32/types.h>

#include "resources/resource.h"
#include "restore/CltRestore.h"

namespace {

// Shown in the type column for a client whose entity is kCabinetOnlyEntity, in place of the host's
// own entity text.
constexpr const char* kNotInZandrel = "Not in ZD";
// What a document row's first column shows before the document lists are filled.
constexpr const char* kUpdatesProduct = "Zandrel Product Updates";

// Pairs a filter box with the part of the document product mask it switches. The masks do not
// overlap, so one box leaves the bits of the others alone; IDC_FILTER_OTHER stands for four bits
// at once (0xF0).
struct ProductBox {
  int id;
  DWORD bit;
};
constexpr ProductBox kProductBoxes[] = {
    {IDC_FILTER_1040, 0x01}, {IDC_FILTER_1120, 0x04}, {IDC_FILTER_1065, 0x02}, {IDC_FILTER_1041, 0x08},
    {IDC_FILTER_OTHER, 0xF0}};

// The product bit of a product box; 0 for another control.
DWORD ProductBit(int id) {
  for (const ProductBox& box : kProductBoxes)
    if (box.id == id) return box.bit;
  return 0;
}

// Writes into the buffer the list control supplied, cut to its size with room for the closing
// null: "Not in ZD" needs cchTextMax of 10, and with 8 only "Not in " arrives. LPSTR_TEXTCALLBACK
// is a marker value and not a buffer, so writing through it would fault.
void CopyText(LVITEM& item, const CString& text) {
  if (item.pszText == nullptr || item.pszText == LPSTR_TEXTCALLBACK || item.cchTextMax <= 0) return;
  lstrcpynA(item.pszText, text, item.cchTextMax);
}

}  // namespace

CString CCltRestore::EntityColumnText(const CCltRef& ref) {
  if (ref.GetFedEnt() == kCabinetOnlyEntity) return kNotInZandrel;
  return lpstrAltSysEntToStr(ref.GetSys(), ref.GetFedEnt());
}

// Besides the count, this sets the state of the Select and Select All buttons, after the base has
// run. For cabinet clients Select is only ever switched off here; AfterClientMove switches it on
// again once the chosen list is empty.
void CCltRestore::ShowNumLeft(int nID, int nKind) {
  CDoubleListCtrl::ShowNumLeft(nID, nKind);
  if (CabinetClients()) {
    if (RGetNumItems() > 0) EnableIds({GetSelectID()}, false);
    EnableIds({SelectAllID()}, false);
    return;
  }
  CListCtrl& left = GetLeftList();
  // The count can be asked for before the list window exists, so the handle is tested before the
  // control is queried.
  const bool highlighted = left.GetSafeHwnd() != nullptr && left.GetSelectedCount() != 0;
  EnableIds({GetSelectID()}, LGetNumItems() > 0 && highlighted);
  EnableIds({SelectAllID()}, left.GetSafeHwnd() != nullptr && left.GetItemCount() >= 1);
}

// Select All is switched off after the base fill, so that it ends disabled for cabinet clients
// whatever state the base left.
int CCltRestore::AddCltsToLstCtrl() {
  const int rows = CCltFocusDblLstCtrl::AddCltsToLstCtrl();
  if (CabinetClients()) EnableIds({SelectAllID()}, false);
  return rows;
}

void CCltRestore::MoveItemsFromLeftToRight() {
  // One client at a time is restored from the cabinet.
  if (CabinetClients() && RGetNumItems() > 0) return;
  CCltFocusDblLstCtrl::MoveItemsFromLeftToRight();
  AfterClientMove();
}

void CCltRestore::MoveItemsFromRightToLeft() {
  CCltFocusDblLstCtrl::MoveItemsFromRightToLeft();
  AfterClientMove();
}

// Runs after the base has moved the rows, because it decides by the new number of chosen clients.
// Choosing one client from the cabinet makes it 1 and switches Select off; removing that client
// makes it 0 and switches Select on again.
void CCltRestore::AfterClientMove() {
  if (RGetNumItems() == 0) {
    UpdateCabinetControls();
    EnableIds({GetSelectID()}, true);
  } else {
    EnableIds({GetSelectID()}, !CabinetClients());
  }
}

BOOL CCltRestore::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const int id = static_cast<int>(wParam);
  if (header == nullptr) return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
  if (m_nCategory != CATEGORY_CLIENTS) {
    if (id == m_pDocList->IdAvailableList() || id == m_pDocList->IdChosenList()) {
      // FALSE means the document lists did not use the notification, and it goes on to the base
      // below.
      if (OnDocumentNotify(id, header, pResult)) return TRUE;
    }
    return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
  }
  if (id == GetLeftListID() && (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK)) {
    CListCtrl& left = GetLeftList();
    // With several rows highlighted the count is still refreshed, but Select goes off and the base
    // does not see the notification. Select is set after ShowNumLeft, which may set the same
    // button.
    if (CabinetBoxInEffect() && left.GetSelectedCount() > 1) {
      ShowNumLeft(GetHighlightedCountID(), 1);
      EnableIds({GetSelectID()}, false);
      return TRUE;
    }
    EnableIds({GetSelectID()}, left.GetItemCount() > 0);
  }
  return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
}

// A notification of the document lists; FALSE when the base should have it.
BOOL CCltRestore::OnDocumentNotify(int nID, NMHDR* pHeader, LRESULT* pResult) {
  const bool fromAvailable = nID == m_pDocList->IdAvailableList();
  switch (pHeader->code) {
    case LVN_GETDISPINFO: {
      auto* info = reinterpret_cast<LVDISPINFO*>(pHeader);
      // Until m_pDocs is set there are no documents to read a row from, so the first column gets a
      // fixed text and the others stay untouched.
      if (m_pDocList->m_pDocs != nullptr)
        m_pDocList->DispCtrlInfo(info);
      else if ((info->item.mask & LVIF_TEXT) != 0 && info->item.iSubItem == 0)
        CopyText(info->item, kUpdatesProduct);
      return TRUE;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<NMLISTVIEW*>(pHeader)->iSubItem;
      // A click on the column already sorted by does nothing; it does not reverse the order.
      if (column != m_pDocList->GetCurSortCol()) {
        m_pDocList->SetCurSortCol(column);
        m_pDocList->SortColumn(TRUE);
        if (pResult != nullptr) *pResult = 0;
      }
      return TRUE;
    }
    case LVN_ITEMCHANGED:
      if (!fromAvailable) return FALSE;
      if (GetDlgItem(m_pDocList->IdHighlightedCount()) != nullptr)
        m_pDocList->UpdateCount(m_pDocList->m_availList, m_pDocList->IdHighlightedCount(), TRUE);
      EnableIds({m_pDocList->IdSelect()}, m_pDocList->m_availList.GetItemCount() > 0);
      return TRUE;
    case NM_DBLCLK:
      if (fromAvailable)
        m_pDocList->OnSelect();
      else
        m_pDocList->OnRemove();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CCltRestore::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The high word is 0 for a button click (BN_CLICKED) or a menu choice. Other control
  // notifications, such as those of a combo box, go straight to the base.
  if (HIWORD(wParam) != 0) return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
  if (m_nCategory != CATEGORY_CLIENTS) return OnDocumentCommand(wParam, lParam);
  // Both filters stay in step: a product box also toggles the documents' product bit.
  const int id = LOWORD(wParam);
  if (const DWORD bit = ProductBit(id); bit != 0) m_pDocList->OnSystemCheck(id, bit);
  return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
}

BOOL CCltRestore::OnDocumentCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == m_pDocList->IdSelect()) {
    m_pDocList->OnSelect();
    return TRUE;
  }
  if (id == m_pDocList->IdRemove()) {
    m_pDocList->OnRemove();
    return TRUE;
  }
  // Highlights the rows first and then takes the same path as Select, which works on the
  // highlight. Counts and buttons are refreshed afterwards, from the lists as they then stand.
  if (id == SelectAllID()) {
    m_pDocList->SelectAllItems(FALSE);
    m_pDocList->OnSelect();
    m_pDocList->UpdateCount(m_pDocList->m_availList, m_pDocList->IdAvailableCount(), FALSE);
    m_pDocList->UpdateCount(m_pDocList->m_chosenList, m_pDocList->IdChosenCount(), FALSE);
    EnableIds({m_pDocList->IdSelect()}, m_pDocList->m_availList.GetItemCount() > 0);
    EnableIds({m_pDocList->IdRemove()}, m_pDocList->m_chosenList.GetItemCount() > 0);
    EnableIds({SelectAllID()}, false);
    return TRUE;
  }
  // Unlike the clients branch of OnCommand, this does not pass the box on to the base.
  if (const DWORD bit = ProductBit(id); bit != 0) {
    m_pDocList->OnSystemCheck(id, bit);
    return TRUE;
  }
  return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
}

// Serves the type column of a cabinet client. The rows array maps a list row to an index in
// m_cltRefs: with rows {4, 0}, row 0 shows client 4.
void CCltRestore::DispCabinetInfo(const CArray<int, int>& rows, LVDISPINFO* pInfo, bool bCheckBuffer) {
  const int row = pInfo->item.iItem;
  if (row < 0 || row >= rows.GetSize()) return;  // a row the lists do not have is not served
  // A negative index becomes a huge unsigned value here, so the single comparison below rejects it
  // too.
  const auto index = static_cast<std::size_t>(rows[row]);
  if (index >= m_restoreFocusList.m_cltRefs.size()) return;
  if (bCheckBuffer && pInfo->item.cchTextMax <= 0) return;
  CopyText(pInfo->item, EntityColumnText(m_restoreFocusList.m_cltRefs[index]));
}

// Only the text of the type column is answered here, and only while the source is the cabinet;
// other requests go to the base.
void CCltRestore::DispLeftCtrlInfo(LVDISPINFO* pInfo) {
  if (pInfo != nullptr && m_nSourceState == SOURCE_CABINET && pInfo->item.iSubItem == CFocusSingleLstCtrl::kColType &&
      (pInfo->item.mask & LVIF_TEXT) != 0) {
    DispCabinetInfo(m_restoreFocusList.m_leftIdx, pInfo, false);
    return;
  }
  CCltFocusDblLstCtrl::DispLeftCtrlInfo(pInfo);
}

void CCltRestore::DispRightCtrlInfo(LVDISPINFO* pInfo) {
  if (pInfo != nullptr && m_nSourceState == SOURCE_CABINET && pInfo->item.iSubItem == CFocusSingleLstCtrl::kColType &&
      (pInfo->item.mask & LVIF_TEXT) != 0) {
    DispCabinetInfo(m_restoreFocusList.m_rightIdx, pInfo, true);
    return;
  }
  CCltFocusDblLstCtrl::DispRightCtrlInfo(pInfo);
}

void CCltRestore::InitDlgFields(int /*nFlags*/) {
  // The earlier value is put back at the end, not 0, so a call made during a wider initialisation
  // does not end it early.
  const BYTE previous = m_bInitialising;
  m_bInitialising = 1;
  CCltFocusDblLstCtrl::InitDlgFields(0);
  SetPrepInfo(m_strPrepInfo.IsEmpty() ? nullptr : m_strPrepInfo.GetString(), m_listOptions);
  m_bInitialising = previous;
}
