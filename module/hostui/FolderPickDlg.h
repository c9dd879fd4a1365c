// "Browse for Folder": the prompt in which the user names a folder. It takes a DOS path, or a
// Linux path that it converts through the drive table, and accepts only a folder that exists.
#pragma once

#include <afx/dialog.h>
#include <afx/string.h>

// The prompt's template id (given in code; no module resource) and its controls.
constexpr UINT IDD_FOLDER_PICK = 7300;
constexpr int IDC_FOLDER_PICK_TEXT = 7301;
constexpr int IDC_FOLDER_PICK_PATH = 7302;

class CFolderPickDlg : public CDialog {
 public:
  // The prompt starts with the folder in its edit (may be empty).
  explicit CFolderPickDlg(LPCTSTR startFolder, CWnd* pParentWnd = nullptr);

  // After IDOK: the chosen folder as a DOS path ending with a backslash.
  const CString& GetFolder() const { return m_strFolder; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // The DOS path of what was typed, or an empty text when it names no existing folder.
  static CString ExistingFolder(const CString& typed);

  CString m_strFolder;
};
