// COfficeSelectionDlg: "Select Office", the host's prompt after the user changed the data
// location, when the user's option "promptOfficeSelectionDlg" is on (CUsrMisc::GetWinMiscOpts):
// the firm's offices in a list, the user's default office highlighted. OK with another office
// makes it the user's default office (CUsrMisc::ChgDefOffice; the firm's default follows, the
// settings are saved and the host works in that office's folder) and sets m_bChanged; OK with the
// same office, Cancel and Escape change nothing and leave m_bChanged clear.
#pragma once

#include <afx/dialog.h>
#include <afx/string.h>

constexpr UINT IDD_OFFICE_SELECTION = 7320;
constexpr int IDC_OFFICE_SELECTION_LIST = 7321;

class COfficeSelectionDlg : public CDialog {
 public:
  explicit COfficeSelectionDlg(CWnd* pParentWnd = nullptr);

  BOOL m_bChanged = FALSE;  // the default office changed
  CString m_strOffice;      // after IDOK: the office chosen

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDblClkList();
  DECLARE_MESSAGE_MAP()
};
