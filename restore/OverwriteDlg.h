// COverwriteDlg: the yes-to-all prompt about one client, on "Overwrite Client Data" (5442, before
// a client at the destination is overwritten) or "Check Client Drawer In" (5450, before a drawer
// checked out in the cabinet is checked in). Yes, Yes To All and No set g_overwriteAnswer and
// close with IDOK; Cancel closes with IDCANCEL and leaves the caller's preset.
#pragma once

#include "host/clients/cid.h"
#include "host/ui/vekdialog.h"

class COverwriteDlg : public CVekDialog {
 public:
  explicit COverwriteDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CVekDialog(nIDTemplate, pParentWnd) {}

  BOOL WantEnterAsTab() const override { return FALSE; }

  CTaxCID m_cid;  // the client the prompt is about

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnYes();
  afx_msg void OnYesToAll();
  afx_msg void OnNo();
  DECLARE_MESSAGE_MAP()
};
