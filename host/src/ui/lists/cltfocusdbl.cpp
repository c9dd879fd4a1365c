/*
 * Joins the two-list dialog with the client focus panel, so that filtering and moving work on the
 * same clients. A command is offered to the Select All button first, then to the focus panel and
 * last to the base dialog. The focus code calls back into AddCltsToLstCtrl to show its result, and
 * OnOK saves the focus before the base class handles the button.
 */
#include "host/ui/lists/cltfocusdbl.h"

#include <afx/messages.h>

#include "host/profile/tax.h"

IMPLEMENT_DYNAMIC(CCltFocusDblLstCtrl, CDoubleListCtrl)

namespace {

constexpr int kPreparerTiePosition = 1;

}  // namespace

CCltFocusDblLstCtrl::CCltFocusDblLstCtrl(UINT nIDTemplate, CWnd* pParentWnd)
    : CDoubleListCtrl(nIDTemplate, pParentWnd) {}

CCltFocusDblLstCtrl::CCltFocusDblLstCtrl(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
    : CDoubleListCtrl(dialogTemplate, pParentWnd) {}

BOOL CCltFocusDblLstCtrl::OnInitDialog() {
  CDoubleListCtrl::OnInitDialog();
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  // Has to be read before InitFocusControls, which sets the product boxes from it.
  if (settings != nullptr) m_dwProdFilter = settings->GetProdFilter();
  InitFocusControls();
  // InitFocusControls gives the combo its window, so the tie can only be made after it; a template
  // without the combo skips it.
  if (m_preparerCombo.GetSafeHwnd() != nullptr) m_preparerCombo.GetSubject().tieTo(this, kPreparerTiePosition);
  ShowCounts();
  return TRUE;
}

int CCltFocusDblLstCtrl::AddCltsToLstCtrl() {
  FillLists(m_showClt.IsEmpty() ? nullptr : &m_showClt);
  return LGetNumItems();
}

void CCltFocusDblLstCtrl::SortColumn(int nCol) { CDoubleListCtrl::SortColumn(nCol); }

void CCltFocusDblLstCtrl::ShowNumLeft(int nID, int nKind) {
  CDoubleListCtrl::ShowNumLeft(nID, nKind);
  // ShowCounts comes through here after each refill, which keeps the button in step with the left
  // list.
  if (CWnd* selectAll = GetDlgItem(SelectAllID())) selectAll->EnableWindow(LGetNumItems() > 0 ? TRUE : FALSE);
}

BOOL CCltFocusDblLstCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == SelectAllID()) {
    if (LGetNumItems() > 0) {
      HighlightAllLeft();
      MoveItemsFromLeftToRight();
    }
    return TRUE;
  }
  if (OnFocusCommand(wParam, lParam)) return TRUE;
  return CDoubleListCtrl::OnCommand(wParam, lParam);
}

void CCltFocusDblLstCtrl::cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) {
  // A change that comes without a row, with nRow below 0, leaves the filter as it is.
  if (pCombo == &m_preparerCombo && nRow >= 0) OnPreparerPicked(text);
}

void CCltFocusDblLstCtrl::cmbChangeCommit(CEnhCombo* /*pCombo*/, LPCTSTR /*text*/, int /*nRow*/) {}

void CCltFocusDblLstCtrl::OnOK() {
  SaveUMSCInfo();
  CDoubleListCtrl::OnOK();
}

void CCltFocusDblLstCtrl::OnCancel() { CDoubleListCtrl::OnCancel(); }
