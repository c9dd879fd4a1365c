/*
 * Tells a person that the drive of a path cannot be reached and takes another location. The edit
 * field starts with the path asked for, and Browse can replace its text through CFolderPickDlg.
 * OnOK converts whatever the field then holds with PersonLocation and closes only when that gives
 * a path.
 */
#include "host/ui/prompts/nodriveaccess.h"

#include <iterator>

#include <afx/msgbox.h>
#include <afx/msgmap.h>

#include "host/ui/prompts/folderpick.h"
#include "../typed_location.h"
#include "prompt_parts.h"

namespace {

using namespace host::ui;

constexpr zd::res::DialogItem kItems[] = {
    {IDC_NO_DRIVE_MESSAGE, WC_STATIC, "", kLabel, 0, 7, 7, 236, 26},
    {IDC_STATIC, WC_STATIC, "&Location:", kLabel, 0, 7, 40, 34, 8},
    {IDC_NO_DRIVE_PATH, WC_EDIT, "", kEdit, 0, 44, 38, 146, 12},
    {IDC_NO_DRIVE_BROWSE, WC_BUTTON, "&Browse...", kButton, 0, 195, 37, 48, 14},
    {IDOK, WC_BUTTON, "OK", kDefaultButton, 0, 139, 60, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 193, 60, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    IDD_NO_DRIVE_ACCESS, "Drive Not Available", kPromptStyle, 0, 0, 0, 250, 82, "MS Sans Serif", 8, kItems,
    std::size(kItems)};

}  // namespace

BEGIN_MESSAGE_MAP(NoDriveAccessDlg, CDialog)
ON_BN_CLICKED(IDC_NO_DRIVE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

NoDriveAccessDlg::NoDriveAccessDlg(LPCTSTR path, LPCTSTR what, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd),
      m_strAsked(path != nullptr ? path : ""),
      m_strPath(m_strAsked),
      m_strWhat(what != nullptr ? what : "") {}

// Names the path first asked for, m_strAsked, which stays the same when m_strPath takes the new
// location.
CString NoDriveAccessDlg::Message() const {
  CString message;
  message.Format("%s: the drive of \"%s\" cannot be reached. Make the drive available, or enter another location.",
                 m_strWhat.GetString(), m_strAsked.GetString());
  return message;
}

BOOL NoDriveAccessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_NO_DRIVE_MESSAGE, Message());
  SetDlgItemText(IDC_NO_DRIVE_PATH, m_strPath);
  GotoDlgCtrl(GetDlgItem(IDC_NO_DRIVE_PATH));
  return FALSE;  // the focus is set
}

void NoDriveAccessDlg::OnBrowse() {
  CString typed;
  GetDlgItemText(IDC_NO_DRIVE_PATH, typed);
  // The picker starts in the typed folder if it exists, and with an empty field otherwise. Trim
  // changes typed in place.
  CFolderPickDlg picker(CFolderPickDlg::ExistingFolder(typed.Trim()), this);
  // A picked folder goes only into the edit field; m_strPath changes when OK is pressed.
  if (picker.DoModal() == IDOK) SetDlgItemText(IDC_NO_DRIVE_PATH, picker.GetFolder());
}

void NoDriveAccessDlg::OnOK() {
  CString typed;
  GetDlgItemText(IDC_NO_DRIVE_PATH, typed);
  typed.Trim();
  // The folder need not exist yet: PersonLocation returns empty only when the text cannot be
  // turned into a DOS path.
  const CString location = PersonLocation(typed);
  if (location.IsEmpty()) {
    AfxMessageBox(typed.IsEmpty() ? CString("Please enter a location.")
                                  : CString("\"" + typed + "\" is not a location on any drive."),
                  MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_NO_DRIVE_PATH));
    return;
  }
  m_strPath = location;
  EndDialog(IDOK);
}
