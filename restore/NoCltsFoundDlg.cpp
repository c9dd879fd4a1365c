#include "restore/NoCltsFoundDlg.h"

#include <afx/msgmap.h>

#include "module/CabinetQuery.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CNoCltsFoundDlg, CVekDialog)
  ON_BN_CLICKED(IDC_CHANGE_LOCATION, OnChangeBackupLocation)
  ON_CBN_SELENDOK(IDC_PROMPT_LOCATION, OnSelendokLocation)
  ON_BN_CLICKED(IDC_FROM_STOWCASE_RADIO, OnSourceRadio)
  ON_BN_CLICKED(IDC_FROM_ZANDREL_RADIO, OnSourceRadio)
END_MESSAGE_MAP()

BOOL CNoCltsFoundDlg::OnInitDialog() {
  CVekDialog::OnInitDialog();
  if (m_nIDTemplate == IDD_CLIENTS_NOT_FOUND) {
    if (CWnd* cabinet = GetDlgItem(IDC_FROM_STOWCASE_RADIO)) cabinet->EnableWindow(IsCabinetAvailable() ? TRUE : FALSE);
  }
  // On "Cannot Access Drive" there are no radio buttons and these find nothing.
  CheckRadioButton(IDC_RESTORE_CLIENTS_RADIO, IDC_LAST_CATEGORY_RADIO, IDC_RESTORE_CLIENTS_RADIO);
  CheckRadioButton(IDC_FROM_STOWCASE_RADIO, IDC_FROM_ZANDREL_RADIO, IDC_FROM_ZANDREL_RADIO);
  m_pathCombo.SubclassDlgItem(IDC_PROMPT_LOCATION, this);
  m_pathCombo.initUserPathCombo();
  m_strPath = LocationRowText(0);
  // "Cannot Access Drive" has no OK button: Enter is its OK command, and its default-looking
  // "&Change Backup Location..." only picks a folder when clicked.
  if (m_nIDTemplate == IDD_CANNOT_ACCESS_DRIVE) SetDefID(IDOK);
  return TRUE;
}

void CNoCltsFoundDlg::OnChangeBackupLocation() {
  m_pathCombo.RunDirPickDialog();
  // The folder picked heads the list.
  m_strPath = LocationRowText(0);
}

void CNoCltsFoundDlg::OnSelendokLocation() { m_strPath = LocationRowText(m_pathCombo.GetCurSel()); }

void CNoCltsFoundDlg::OnSourceRadio() {
  const BOOL fromZandrel = GetCheckedRadioButton(IDC_FROM_STOWCASE_RADIO, IDC_FROM_ZANDREL_RADIO) == IDC_FROM_ZANDREL_RADIO;
  m_pathCombo.EnableWindow(fromZandrel);
  if (CWnd* change = GetDlgItem(IDC_CHANGE_LOCATION)) change->EnableWindow(fromZandrel);
}

void CNoCltsFoundDlg::OnOK() {
  switch (GetCheckedRadioButton(IDC_RESTORE_CLIENTS_RADIO, IDC_LAST_CATEGORY_RADIO)) {
    case IDC_RESTORE_CLIENTS_RADIO: m_nCategory = 0; break;
    case IDC_RESTORE_DOCUMENTS_RADIO: m_nCategory = 1; break;
    case IDC_RESTORE_SYSTEM_SETTINGS_RADIO: m_nCategory = 2; break;
    case IDC_RESTORE_PRODUCT_SETTINGS_RADIO: m_nCategory = 3; break;
    case IDC_RESTORE_DATA_MINING_RADIO: m_nCategory = 4; break;
    default: break;  // no category ticked: it stays as it was
  }
  m_bFromCabinet = GetCheckedRadioButton(IDC_FROM_STOWCASE_RADIO, IDC_FROM_ZANDREL_RADIO) == IDC_FROM_STOWCASE_RADIO;
  CVekDialog::OnOK();
}

CString CNoCltsFoundDlg::LocationRowText(int row) const {
  CString text;
  if (row >= 0 && row < m_pathCombo.GetCount()) m_pathCombo.GetLBText(row, text);
  return text;
}
