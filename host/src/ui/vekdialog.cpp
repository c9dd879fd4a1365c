#include "host/ui/vekdialog.h"

#include <afx/messages.h>

#include "host/app/log.h"
#include "host/ui/combos/enhcombo.h"
#include "host/ui/combos/userpathcombo.h"

IMPLEMENT_DYNAMIC(CVekDialog, CDialog)

CVekDialog::CVekDialog(UINT nIDTemplate, CWnd* pParentWnd, int nHelpMode)
    : CDialog(nIDTemplate, pParentWnd), m_nHelpMode(nHelpMode) {
  m_nIDHelp = nIDTemplate;
}

CVekDialog::CVekDialog(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd, int nHelpMode)
    : CDialog(dialogTemplate, pParentWnd), m_nHelpMode(nHelpMode) {
  m_nIDHelp = dialogTemplate.id;
}

INT_PTR CVekDialog::DoModal() {
  vek_core_library::dbg::log("::dialogs") << "open " << GetDispID() << " (" << m_nIDHelp << ")";
  const INT_PTR result = CDialog::DoModal();
  vek_core_library::dbg::log("::dialogs") << "closed " << GetDispID() << " -> " << result;
  return result;
}

BOOL CVekDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) {
    CWnd* control = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    if (auto* combo = DYNAMIC_DOWNCAST(CEnhCombo, control)) combo->OnReflectedCommand(HIWORD(wParam));
    if (auto* paths = DYNAMIC_DOWNCAST(CUserPathCombo, control)) paths->OnReflectedCommand(HIWORD(wParam));
  }
  // Enter presses a button while the focus stays in the combo the person typed a folder into: the
  // folder is taken as leaving the combo would take it, before the button's handler reads it.
  if (HIWORD(wParam) == BN_CLICKED) {
    if (auto* paths = DYNAMIC_DOWNCAST(CUserPathCombo, CWnd::FromHandlePermanent(::GetFocus()))) paths->TakeTypedPath();
  }
  if (WantEnterAsTab() && HIWORD(wParam) == BN_CLICKED) {
    const DWORD defId = GetDefID();
    const UINT defaultButton = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
    CWnd* focus = CWnd::GetFocus();
    CWnd* button = GetDlgItem(static_cast<int>(defaultButton));
    // A click focuses its button first, so only Enter finds the focus elsewhere.
    if (LOWORD(wParam) == defaultButton && focus != nullptr && focus != button && IsChild(focus)) {
      NextDlgCtrl();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
