// "Browse for Folder": the prompt in which the user names a folder. It takes a DOS path, or a
// Linux path that it converts through the drive table, and accepts only a folder that exists:
// for anything else a message box says why and the prompt stays open.
#pragma once

#include <afx/dialog.h>
#include <afx/string.h>

// The prompt's template (given in code) and its controls.
constexpr UINT IDD_FOLDER_PICK = 7300;
constexpr int IDC_FOLDER_PICK_TEXT = 7301;
constexpr int IDC_FOLDER_PICK_PATH = 7302;

class CFolderPickDlg : public CDialog {
 public:
  // The prompt starts with the folder in its edit (may be empty); the label names what the folder
  // is for ("Choose a folder:" without one).
  explicit CFolderPickDlg(LPCTSTR startFolder, CWnd* pParentWnd = nullptr, LPCTSTR label = nullptr);

  // The DOS path of a folder a person typed (a DOS path, or a Linux path converted through the
  // drive table), ending with a backslash; empty when it names no existing folder.
  static CString ExistingFolder(const CString& typed);

  // After IDOK: the chosen folder as a DOS path ending with a backslash.
  const CString& GetFolder() const { return m_strFolder; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strFolder;
  CString m_strLabel;
};
