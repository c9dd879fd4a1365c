/*
 * Lets a person choose the default office from the names CTax knows. OnInitDialog selects the
 * present default, and OnOK, also reached by a double click, stores the choice in the user
 * settings before CTax changes its office path.
 */
#include "host/ui/prompts/officeselection.h"

#include <iterator>

#include <afx/controls.h>
#include <afx/msgmap.h>

#include "host/profile/tax.h"
#include "prompt_parts.h"

namespace {

using namespace host::ui;

// LBS_NOTIFY is what makes the list box send the double click that the message map routes to
// OnDblClkList.
constexpr zd::res::DialogItem kItems[] = {
    {IDC_STATIC, WC_STATIC, "Choose the office to work in:", kLabel, 0, 7, 7, 150, 8},
    {IDC_OFFICE_SELECTION_LIST, WC_LISTBOX, "", kShown | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 0, 7, 18,
     150, 60},
    {IDOK, WC_BUTTON, "OK", kDefaultButton, 0, 53, 84, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 107, 84, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    IDD_OFFICE_SELECTION, "Select Office", kPromptStyle, 0, 0, 0, 164, 105, "MS Sans Serif", 8, kItems,
    std::size(kItems)};

}  // namespace

BEGIN_MESSAGE_MAP(COfficeSelectionDlg, CDialog)
ON_LBN_DBLCLK(IDC_OFFICE_SELECTION_LIST, OnDblClkList)
END_MESSAGE_MAP()

COfficeSelectionDlg::COfficeSelectionDlg(CWnd* pParentWnd) : CDialog(kTemplate, pParentWnd) {}

BOOL COfficeSelectionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_OFFICE_SELECTION_LIST));
  CUsrMisc* settings = CTax::inst().UsrMisc();
  const CString current = settings != nullptr ? settings->DefOffice() : CString();
  for (const CString& name : CTax::inst().Offices()->GetNames()) {
    const int row = list->AddString(name);
    if (name == current) list->SetCurSel(row);
  }
  // When the default office is not among the names, or there are no settings, the first row is
  // selected.
  if (list->GetCurSel() < 0 && list->GetCount() > 0) list->SetCurSel(0);
  GotoDlgCtrl(list);
  return FALSE;  // the focus is set
}

void COfficeSelectionDlg::OnDblClkList() { OnOK(); }

void COfficeSelectionDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_OFFICE_SELECTION_LIST));
  m_strOffice.Empty();
  if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), m_strOffice);
  CUsrMisc* settings = CTax::inst().UsrMisc();
  // The remaining steps run only if ChgDefOffice succeeds. In the other cases the dialog still
  // closes with IDOK, so m_bChanged, not the result code, tells whether the office changed.
  if (settings != nullptr && !m_strOffice.IsEmpty() && settings->ChgDefOffice(m_strOffice)) {
    settings->SyncDefOfficeConfigWithDefOffice();
    settings->FlushUMSC();
    CTax::inst().changeOfficePath();
    m_bChanged = TRUE;
  }
  EndDialog(IDOK);
}
