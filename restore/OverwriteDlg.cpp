/*
 * Fills in the client's ID when the prompt opens and turns the button pressed into a value of
 * g_overwriteAnswer. Each handler writes the answer first and then closes the dialog, so it is in
 * place when DoModal returns.
 */
#include "restore/OverwriteDlg.h"

#include <afx/msgmap.h>

#include "resources/resource.h"
#include "restore/OverwriteAnswer.h"

BEGIN_MESSAGE_MAP(COverwriteDlg, CVekDialog)
  ON_BN_CLICKED(IDC_YES_TO_ALL, OnYesToAll)
  ON_BN_CLICKED(IDNO, OnNo)
  ON_BN_CLICKED(IDYES, OnYes)
END_MESSAGE_MAP()

BOOL COverwriteDlg::OnInitDialog() {
  CVekDialog::OnInitDialog();
  SetDlgItemText(IDC_OVERWRITE_CLIENT_ID, m_cid.GetData());
  return TRUE;
}

void COverwriteDlg::OnYes() {
  g_overwriteAnswer = OverwriteAnswer::Yes;
  CVekDialog::OnOK();
}

void COverwriteDlg::OnYesToAll() {
  g_overwriteAnswer = OverwriteAnswer::YesToAll;
  CVekDialog::OnOK();
}

void COverwriteDlg::OnNo() {
  g_overwriteAnswer = OverwriteAnswer::No;
  CVekDialog::OnOK();
}
