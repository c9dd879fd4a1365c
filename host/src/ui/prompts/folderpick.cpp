/*
 * Lets a person type a folder and accepts it only if it exists. OnOK passes the text to
 * ExistingFolder, which converts it to a DOS path, checks the disk and returns the finished form,
 * or an empty string on failure. The other prompts use ExistingFolder too, without opening this
 * dialog.
 */
#include "host/ui/prompts/folderpick.h"

#include <iterator>

#include <afx/msgbox.h>
#include <win32/files.h>

#include "host/files/files.h"
#include "../typed_location.h"
#include "prompt_parts.h"

namespace {

using namespace host::ui;

constexpr zd::res::DialogItem kItems[] = {
    {IDC_FOLDER_PICK_TEXT, WC_STATIC, "Choose a folder:", kLabel, 0, 7, 7, 200, 8},
    {IDC_FOLDER_PICK_PATH, WC_EDIT, "", kEdit, 0, 7, 18, 206, 12},
    {IDOK, WC_BUTTON, "OK", kDefaultButton, 0, 107, 38, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 163, 38, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    IDD_FOLDER_PICK, "Browse for Folder", kPromptStyle, 0, 0, 0, 220, 60, "MS Sans Serif", 8,
    kItems,          std::size(kItems)};

}  // namespace

CFolderPickDlg::CFolderPickDlg(LPCTSTR startFolder, CWnd* pParentWnd, LPCTSTR label)
    : CDialog(kTemplate, pParentWnd),
      m_strFolder(startFolder != nullptr ? startFolder : ""),
      m_strLabel(label != nullptr ? label : "") {}

BOOL CFolderPickDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strLabel.IsEmpty()) SetDlgItemText(IDC_FOLDER_PICK_TEXT, m_strLabel);
  SetDlgItemText(IDC_FOLDER_PICK_PATH, m_strFolder);
  GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PICK_PATH));
  return FALSE;  // the focus is set
}

void CFolderPickDlg::OnOK() {
  CString typed;
  GetDlgItemText(IDC_FOLDER_PICK_PATH, typed);
  typed.Trim();
  const CString folder = ExistingFolder(typed);
  if (folder.IsEmpty()) {
    CString message;
    // ExistingFolder returns empty for blank text as well as for a missing folder, so the typed
    // text decides which message fits.
    if (typed.IsEmpty())
      message = "Please enter a folder.";
    else
      message.Format("The folder \"%s\" does not exist.", typed.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_FOLDER_PICK_PATH));
    return;
  }
  // Keeps the converted path, not the text as typed.
  m_strFolder = folder;
  EndDialog(IDOK);
}

CString CFolderPickDlg::ExistingFolder(const CString& typed) {
  // A person may name a folder the Linux way; the module only ever sees DOS paths.
  CString folder = PersonPathToDos(typed);
  if (folder.IsEmpty()) return CString();
  const DWORD attributes = GetFileAttributesA(folder);
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it needs its own test
  // or a missing path would pass as a folder. An existing plain file is refused by the second
  // test.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return CString();
  TermPath(folder, 1);
  return folder;
}
