// NoDriveAccessDlg: "Drive Not Available", the host's prompt when the drive of a location cannot
// be reached (a removable disk taken out, a share not mounted). It names the location and what
// was being done ("Backing up clients"), and lets the user enter another location (a DOS path, or
// a Linux path converted through the drive table) or pick a folder ("&Browse..."). OK hands the
// location back (Path) without testing it: the caller tests the drive again and may show the
// prompt again. An empty location is refused with a message and the prompt stays open.
#pragma once

#include <afx/dialog.h>
#include <afx/string.h>

constexpr UINT IDD_NO_DRIVE_ACCESS = 7310;
constexpr int IDC_NO_DRIVE_MESSAGE = 7311;
constexpr int IDC_NO_DRIVE_PATH = 7312;
constexpr int IDC_NO_DRIVE_BROWSE = 7313;

class NoDriveAccessDlg : public CDialog {
 public:
  // what: what was being done, shown in the message ("Backing up clients", "Send to File").
  NoDriveAccessDlg(LPCTSTR path, LPCTSTR what, CWnd* pParentWnd = nullptr);

  // After IDOK: the location entered, a DOS path (a folder ends with a backslash when it exists).
  const CString& Path() const { return m_strPath; }
  // The message the prompt shows (of the location it was opened with).
  CString Message() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strAsked;
  CString m_strPath;
  CString m_strWhat;
};
