// CNoCltsFoundDlg: where the backup is. On "Clients Not Found" (5445) the Restore dialog asks what
// to restore and from where, after it found no clients at the chosen location; on "Cannot Access
// Drive" (5449) the Backup dialog asks for another backup location. Both end with IDOK only when
// the user confirms: "Con&tinue..." on 5445, Enter on 5449, which has no OK button (there Enter
// is the OK command; "&Change Backup Location..." only picks a folder).
#pragma once

#include "host/ui/vekdialog.h"
#include "host/ui/combos/userpathcombo.h"

class CNoCltsFoundDlg : public CVekDialog {
 public:
  // The user path combo of backup locations and the number of folders it keeps.
  static constexpr int kPathComboTag = 1;
  static constexpr int kPathComboEntries = 10;

  explicit CNoCltsFoundDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CVekDialog(nIDTemplate, pParentWnd) {}

  BOOL WantEnterAsTab() const override { return FALSE; }

  CString m_strPath;            // in and out: the backup location
  BYTE m_bFromCabinet = FALSE;  // out: the cabinet source was ticked at OK
  int m_nCategory = 0;          // out: CATEGORY_CLIENTS ... CATEGORY_DATA_MINING, ticked at OK
  CUserPathCombo m_pathCombo{kPathComboTag, kPathComboEntries};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeBackupLocation();
  afx_msg void OnSelendokLocation();
  afx_msg void OnSourceRadio();
  DECLARE_MESSAGE_MAP()

 private:
  // The text of a row of the location combo; empty when there is no such row.
  CString LocationRowText(int row) const;
};
