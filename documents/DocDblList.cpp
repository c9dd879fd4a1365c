/*
 * Runs the available and the chosen document list on controls that belong to the owner dialog.
 * Each list has an index array beside it, and moves and resyncs change row and entry together. A
 * click on a product box changes the filter bits, has the base rebuild for them and refills the
 * available rows without the documents already chosen. A move carries the highlighted rows across,
 * after which counters, buttons and default button follow from the row counts. SetupLists has to
 * come first, because moves and resyncs work on the controls it attaches.
 */
#include "documents/DocDblList.h"

#include <afx/controls.h>
#include <afx/messages.h>

#include "host/profile/tax.h"

IMPLEMENT_DYNAMIC(CDocDblList, CDocFocusDoubleLstCtrl)

namespace {

constexpr int kProductColumnPct = 30;
constexpr int kDocumentColumnPct = 50;

// The bits of the four named product boxes.
constexpr DWORD kBit1040 = 0x001;
constexpr DWORD kBit1120 = 0x004;
constexpr DWORD kBit1065 = 0x002;
constexpr DWORD kBit1041 = 0x008;

}  // namespace

CDocDblList::CDocDblList(CWnd* pOwner, int bBackupOwner) : m_pOwner(pOwner), m_bBackupOwner(bBackupOwner) {}

void CDocDblList::Enable(int nID, bool bEnable) {
  if (CWnd* control = m_pOwner->GetDlgItem(nID)) control->EnableWindow(bEnable ? TRUE : FALSE);
}

void CDocDblList::SetupLists() {
  for (CNewListCtrl* list : {&m_availList, &m_chosenList}) {
    const int id = list == &m_availList ? IdAvailableList() : IdChosenList();
    list->SubclassDlgItem(static_cast<UINT>(id), m_pOwner);
    list->AddHeaders({"Product", "Documents"});
    list->SetColumnWidthPct(kColProduct, kProductColumnPct);
    list->SetColumnWidthPct(kColDocument, kDocumentColumnPct);
    list->MaximizeColumn(kColDocument);
    // Keeps the highlighted rows visible while the focus is on a button or in the other list.
    list->ModifyStyle(0, LVS_SHOWSELALWAYS);
  }
  SetDblCtrlWnds(&m_availList, &m_chosenList);
}

// The default button depends on both lists, whichever one is counted: OK once something is chosen,
// else Select while documents are available, else Cancel.
void CDocDblList::UpdateCount(CListCtrl& list, int nStaticID, BOOL bCountSelected) {
  const int count = bCountSelected ? static_cast<int>(list.GetSelectedCount()) : list.GetItemCount();
  if (m_pOwner->GetDlgItem(nStaticID) != nullptr) m_pOwner->SetDlgItemInt(nStaticID, static_cast<UINT>(count), FALSE);
  if (m_chosenList.GetItemCount() > 0) {
    Enable(IdOK(), true);
    m_pOwner->SendMessage(DM_SETDEFID, static_cast<WPARAM>(IdOK()));
  } else if (m_availList.GetItemCount() > 0) {
    Enable(IdOK(), false);
    m_pOwner->SendMessage(DM_SETDEFID, static_cast<WPARAM>(IdSelect()));
  } else {
    m_pOwner->SendMessage(DM_SETDEFID, static_cast<WPARAM>(IdCancel()));
  }
}

void CDocDblList::AfterMove() {
  UpdateCount(m_availList, IdAvailableCount(), FALSE);
  Enable(IdSelect(), m_availList.GetItemCount() > 0);
  UpdateCount(m_chosenList, IdChosenCount(), FALSE);
  Enable(IdRemove(), m_chosenList.GetItemCount() > 0);
}

void CDocDblList::OnSelect() {
  MoveToChosen();
  AfterMove();
}

void CDocDblList::OnRemove() {
  MoveToAvailable();
  Enable(IdSelectAll(), true);
  AfterMove();
}

// Belongs before SetFilter, which checks only enabled boxes and counts another system only when
// its flag is set; the flags start at 0.
void CDocDblList::InitSystemChecks() {
  for (const int id : {Id1040(), Id1120(), Id1065(), Id1041()}) Enable(id, true);
  for (int& flag : m_bOtherSystems) flag = 1;
  Enable(IdOther(), true);
}

// Sets the filter and the boxes but leaves the rows alone. With neither a filter nor user
// settings, the current filter stays.
void CDocDblList::SetFilter(const DWORD* pFilter) {
  if (pFilter != nullptr) {
    m_dwProdFilter = *pFilter;
  } else if (const CUsrMisc* settings = CTax::inst().UsrMisc()) {
    m_dwProdFilter = settings->GetProdFilter();
  }
  // These four bits make 0x00F and kOtherBits makes 0x1F0, together the 511 of kAllProducts.
  const struct {
    int id;
    DWORD bit;
  } boxes[] = {{Id1040(), kBit1040}, {Id1120(), kBit1120}, {Id1065(), kBit1065}, {Id1041(), kBit1041}};
  for (const auto& box : boxes) {
    CWnd* control = m_pOwner->GetDlgItem(box.id);
    if (control == nullptr) continue;
    if ((m_dwProdFilter & box.bit) == 0)
      m_pOwner->CheckDlgButton(box.id, BST_UNCHECKED);
    else if (control->IsWindowEnabled())
      m_pOwner->CheckDlgButton(box.id, BST_CHECKED);
  }
  CWnd* other = m_pOwner->GetDlgItem(IdOther());
  bool anyOther = false;
  // One box stands for five systems, so a single bit whose flag is set is enough: filter 0x021
  // checks the box for 0x001 and, through 0x020, the other box.
  for (int i = 0; i < 5; ++i) anyOther = anyOther || ((m_dwProdFilter & kOtherBits[i]) != 0 && m_bOtherSystems[i] != 0);
  if (other != nullptr && other->IsWindowEnabled() && anyOther) m_pOwner->CheckDlgButton(IdOther(), BST_CHECKED);
}

void CDocDblList::OnSystemCheck(int nCheckID, DWORD dwBit) {
  const bool checked = m_pOwner->IsDlgButtonChecked(nCheckID) == BST_CHECKED;
  if (nCheckID == IdOther()) {
    // Unchecking clears all five bits, so 0x1FF becomes 0x00F; checking sets only the flagged
    // ones. The caller's dwBit plays no part for this box.
    for (int i = 0; i < 5; ++i) {
      if (!checked)
        m_dwProdFilter &= ~kOtherBits[i];
      else if (m_bOtherSystems[i] != 0)
        m_dwProdFilter |= kOtherBits[i];
    }
  } else if (checked) {
    m_dwProdFilter |= dwBit;
  } else {
    m_dwProdFilter &= ~dwBit;
  }
  // The rebuild comes first, because ResyncAvailable makes its rows from m_availIdx.
  RebuildCltLst(m_dwProdFilter);
  ResyncAvailable();
}

int CDocDblList::ResyncAvailable() {
  m_availList.DeleteAllItems();
  for (INT_PTR i = 0; i < m_availIdx.GetSize(); ++i) AppendRow(m_availList);
  m_availList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_availList.Invalidate();
  Enable(IdSelect(), m_availList.GetItemCount() > 0);
  UpdateCount(m_availList, IdAvailableCount(), FALSE);

  // A document already chosen is not offered again: the same product and document texts.
  for (int row = 0; row < m_availList.GetItemCount();) {
    const CString product = m_availList.GetItemText(row, kColProduct);
    const CString name = m_availList.GetItemText(row, kColDocument);
    // The search by string sees only the first column, the product. Several documents can share
    // one, so each match has its document text compared as well.
    LVFINDINFO find;
    find.flags = LVFI_STRING;
    find.psz = product;
    bool chosen = false;
    for (int match = m_chosenList.FindItem(&find, -1); match >= 0 && !chosen;
         match = m_chosenList.FindItem(&find, match))
      chosen = m_chosenList.GetItemText(match, kColDocument) == name;
    if (!chosen) {
      ++row;
      continue;
    }
    // Row and entry go together, or later rows would stand for the wrong document. The row number
    // stays, since the next row has moved up into it.
    m_availList.DeleteItem(row);
    m_availIdx.RemoveAt(row);
  }

  // The row highlighted above may just have been deleted, so the first remaining one is
  // highlighted.
  SelectItem(0);
  UpdateCount(m_availList, IdAvailableCount(), FALSE);
  UpdateCount(m_chosenList, IdChosenCount(), FALSE);
  Enable(IdSelect(), m_availList.GetItemCount() > 0);
  Enable(IdRemove(), m_chosenList.GetItemCount() > 0);
  Enable(IdSelectAll(), m_availList.GetItemCount() > 0);
  m_availList.SetFocus();
  return m_availList.GetItemCount();
}

// With rows 2 and 3 of five moved away, the old row 4 is now row 2 and gets the highlight. If the
// moved rows were the last ones, row 1 gets it.
void CDocDblList::HighlightAfterMove(CListCtrl& list, int nFirstRow) {
  if (SelectItem(list, nFirstRow)) return;
  if (nFirstRow == 0)
    list.SetFocus();
  else
    SelectItem(list, nFirstRow - 1);
}

void CDocDblList::Move(bool bToChosen) {
  CNewListCtrl& from = bToChosen ? m_availList : m_chosenList;
  CNewListCtrl& to = bToChosen ? m_chosenList : m_availList;
  CArray<int, int>& fromRows = bToChosen ? m_availIdx : m_chosenIdx;
  CArray<int, int>& toRows = bToChosen ? m_chosenIdx : m_availIdx;
  from.SetFocus();
  const int first = from.GetNextItem(-1, LVNI_SELECTED);
  CString product;
  CString name;
  // The search resumes just before the deleted row, because the rows below have moved up. With
  // rows 1 and 2 highlighted, deleting 1 turns 2 into 1, and a search from 0 finds it.
  for (int row = first; row >= 0; row = from.GetNextItem(row - 1, LVNI_SELECTED)) {
    const int doc = fromRows[row];
    // A document that goes back is offered only when it passes the product filter.
    if (bToChosen || bBelongInFilteredList(doc)) {
      toRows.Add(doc);
      AppendRow(to);
    }
    from.DeleteItem(row);
    fromRows.RemoveAt(row);
    // After the loop these hold the last document moved, even one the filter kept out of the
    // available list.
    product = DocAt(doc).GetProd();
    name = DocAt(doc).GetName();
  }
  if (bToChosen)
    SortColumn(FALSE);
  else
    SortAvailColumn();
  if (first >= 0) {
    // Sorting may have put the moved row anywhere, so it is looked up by its texts and not by its
    // position.
    SelCltInList(to, product, name);
    HighlightAfterMove(from, first);
  }
  Enable(IdSelectAll(), m_availList.GetItemCount() > 0);
}

void CDocDblList::MoveToChosen() { Move(true); }
void CDocDblList::MoveToAvailable() { Move(false); }
