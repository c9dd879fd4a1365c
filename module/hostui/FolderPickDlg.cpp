/*
 * Runs a small modal prompt laid out in code: the start folder goes into the edit, and OK trims
 * the text, turns it into a DOS path and looks it up on disk. Only a path that passes is stored
 * and ends the prompt with IDOK; otherwise a message appears and the prompt stays open. After
 * Cancel the stored folder is still the start folder.
 */
#include "module/hostui/FolderPickDlg.h"

#include <iterator>
#include <optional>
#include <string>

#include <afx/msgbox.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "host/files/files.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

// The edit and Cancel end at the same right edge, 7 + 206 = 163 + 50 = 213, which leaves the left
// margin of 7 in the width of 220.
constexpr zd::res::DialogItem kItems[] = {
    {IDC_FOLDER_PICK_TEXT, WC_STATIC, "Choose a folder:", kShown | SS_LEFT, 0, 7, 7, 200, 8},
    {IDC_FOLDER_PICK_PATH, WC_EDIT, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 18, 206, 12},
    {IDOK, WC_BUTTON, "OK", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 107, 38, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 163, 38, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    IDD_FOLDER_PICK, "Browse for Folder", kDialogStyle, 0, 0, 0, 220, 60, "MS Sans Serif", 8, kItems,
    std::size(kItems)};

}  // namespace

CFolderPickDlg::CFolderPickDlg(LPCTSTR startFolder, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd), m_strFolder(startFolder != nullptr ? startFolder : "") {}

BOOL CFolderPickDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_FOLDER_PICK_PATH, m_strFolder);
  GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PICK_PATH));
  return FALSE;  // the focus is set
}

void CFolderPickDlg::OnOK() {
  CString typed;
  GetDlgItemText(IDC_FOLDER_PICK_PATH, typed);
  // Text of blanks alone becomes empty here and so gets the "Please enter a folder." message.
  typed.Trim();
  const CString folder = ExistingFolder(typed);
  if (folder.IsEmpty()) {
    CString message;
    if (typed.IsEmpty())
      message = "Please enter a folder.";
    else
      message.Format("The folder \"%s\" does not exist.", typed.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PICK_PATH));
    return;
  }
  m_strFolder = folder;
  EndDialog(IDOK);
}

CString CFolderPickDlg::ExistingFolder(const CString& typed) {
  if (typed.IsEmpty()) return CString();
  // A person may name a folder the Linux way; the module only ever sees DOS paths.
  std::optional<std::string> dos = typed[0] == '/' ? zd::win32::LinuxToDosPath(typed.str())
                                                   : zd::win32::FullDosPath(typed.str());
  if (!dos) return CString();
  const DWORD attributes = GetFileAttributesA(dos->c_str());
  // The path of an existing file is refused too, because it lacks the directory attribute.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return CString();
  CString folder(*dos);
  TermPath(folder, 1);
  return folder;
}
