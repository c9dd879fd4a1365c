// CCltFocusDblLstCtrl: the host's client selection dialog base, which the Backup and Restore
// dialogs inherit: the double list (CDoubleListCtrl) with its focus panel (CCltListDblFocus), an
// edit manager for the dialog's texts, and an observer of the dialog's enhanced combos.
//
// At first display (OnInitDialog) the base sets up the two lists and the panel's controls (the
// product boxes, the preparer combo, the revert button) and shows the user's product filter; it
// builds no list: the dialog does, with InitDlgFields and then BldCltList. Further:
// - "Se&lect All >>" (SelectAllID) highlights every left row and moves them all to the right;
//   it is enabled while the left list has rows.
// - OnOK remembers the user's focus (SaveUMSCInfo, which the dialogs extend) and ends the dialog
//   with IDOK; OnCancel ends it with IDCANCEL and remembers nothing.
// - As an observer it hears the preparer combo (tied at position 1): a picked preparer focuses the
//   lists on that preparer's clients. Other combos' changes reach cmbChange and cmbChangeCommit,
//   which the dialogs override and pass on here for combos that are not theirs.
#pragma once

#include "host/ui/combos/enhcombo.h"
#include "host/ui/lists/cltfocus.h"
#include "host/ui/lists/doublelist.h"

class CCltFocusDblLstCtrl : public CDoubleListCtrl, public CCltListDblFocus, public CEnhCombo_Types::Observer {
  DECLARE_DYNAMIC(CCltFocusDblLstCtrl)

 public:
  explicit CCltFocusDblLstCtrl(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CCltFocusDblLstCtrl(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  ~CCltFocusDblLstCtrl() override = default;

  int AddCltsToLstCtrl() override;
  void SortColumn(int nCol) override;
  void ShowNumLeft(int nID, int nKind) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;
  void cmbChangeCommit(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CWnd* FocusWnd() override { return this; }
  CFocusDoubleLstCtrl* FocusLists() override { return GetFDLC(); }
};
