// CVekDialog: the host's dialog base. Every host dialog has a short display id (GetDispID), a
// help mode and a help id (and a help id per control, GetHelpID(control)), and may ask that Enter
// move to the next control instead of pressing the default button (WantEnterAsTab). Commands of a
// control whose object is an enhanced combo (CEnhCombo) or a path combo (CUserPathCombo) are handed
// to the combo before the message map sees them, as Windows would reflect them.
#pragma once

#include <afx/dialog.h>

class CVekDialog : public CDialog {
  DECLARE_DYNAMIC(CVekDialog)

 public:
  CVekDialog() = default;
  // helpMode 0: no help; 1: the dialog's help id names its help topic. The help id starts as the
  // template id.
  explicit CVekDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr, int nHelpMode = 0);
  explicit CVekDialog(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr, int nHelpMode = 0);
  ~CVekDialog() override = default;

  // The dialog's display id ("FB"); empty for a dialog that names none.
  virtual CString GetDispID() const { return CString(); }
  // TRUE: Enter moves the focus to the next control unless the focus is on the default button.
  virtual BOOL WantEnterAsTab() const { return FALSE; }

  int GetHelpMode() const { return m_nHelpMode; }
  UINT GetHelpID() const { return m_nIDHelp; }
  // The help id of one of the dialog's controls: its own id unless the dialog maps it. (A class
  // that overrides it hides GetHelpID(); call CVekDialog::GetHelpID() for the dialog's.)
  virtual UINT GetHelpID(UINT nCtrlID) const { return nCtrlID; }
  void SetHelpID(UINT nIDHelp) { m_nIDHelp = nIDHelp; }

  // Logs the display id as the dialog opens and closes (channel "::dialogs").
  INT_PTR DoModal() override;

 protected:
  // Enter reaches a dialog as a click of its default button while the focus is elsewhere; with
  // WantEnterAsTab that click moves the focus on instead.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_nHelpMode = 0;
};
