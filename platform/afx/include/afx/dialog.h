// CDialog: a modal dialog built from a dialog template.
//
// DoModal creates the dialog window and its controls from the template (found through the module
// resource chain by id, or given in code), tells the UI backend, sends WM_INITDIALOG (which runs
// OnInitDialog), then runs the modal loop: posted messages are dispatched; when none is waiting
// the backend is asked what the person does next; the loop stops at EndDialog. Then the backend
// is told, the windows are destroyed and the result returned. Modal loops nest; each EndDialog
// ends only its own dialog.
#pragma once

#include <afx/resources.h>
#include <afx/wnd.h>

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // A template given in code; it must outlive the dialog's DoModal.
  explicit CDialog(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override = default;

  BOOL InitModalIndirect(const zd::res::DialogTemplate* dialogTemplate, CWnd* pParentWnd = nullptr);

  virtual INT_PTR DoModal();
  void EndDialog(int nResult);
  virtual BOOL OnInitDialog();

  DWORD GetDefID() const;
  void SetDefID(UINT nID);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void MapDialogRect(LPRECT lpRect) const;

  // The template of the dialog's window: the given one, else the one found by id.
  const zd::res::DialogTemplate* GetTemplate() const;

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  const zd::res::DialogTemplate* m_lpDialogTemplate = nullptr;
  int m_nModalResult = -1;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  virtual void PreInitDialog() {}
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
