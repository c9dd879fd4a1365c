/*
 * Keeps the controls of a view in step with the CVekStr values bound to them. InitView has to name
 * the view before InitControl can bind a control. Show carries a value into its control and Read
 * carries the control's text back. Edits reported to OnCommand read one control, while a focus
 * move reads all bound controls before the handler hears of it. Bindings hold pointers to the
 * values, not copies, so a value must live as long as its binding is used.
 */
#include "host/ui/combos/editmanager.h"

#include <afx/controls.h>
#include <afx/messages.h>

namespace {

// FromHandle answers the attached object or a temporary one of the window's MFC class.
bool IsCombo(HWND window) { return DYNAMIC_DOWNCAST(CComboBox, CWnd::FromHandle(window)) != nullptr; }

}  // namespace

CEditManager::~CEditManager() {
  // The enhanced combos made here leave their windows before they go.
  for (auto& [id, binding] : m_bindings)
    if (binding.ownedCombo && binding.ownedCombo->GetSafeHwnd() != nullptr) binding.ownedCombo->UnsubclassWindow();
}

void CEditManager::InitView(CWnd* pView) {
  m_pView = pView;
  HookFocus();
}

// Called from several places because the view may have no window yet at InitView. The remembered
// handle makes repeated calls harmless and hooks again when the view has got a new window.
void CEditManager::HookFocus() {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr || m_hookedView == m_pView->GetSafeHwnd()) return;
  m_hookedView = m_pView->GetSafeHwnd();
  zd::ui::SetFocusChangeHook(m_hookedView, [this](HWND lost, HWND gained) { OnFocusMoved(lost, gained); });
}

void CEditManager::SetNewCtrlHandler(NewCtrlHandler handler, void* pValue) {
  m_handler = handler;
  m_pHandlerValue = pValue;
  HookFocus();
}

// Answers FALSE, with any earlier binding left as it was, when the view, the control or the value
// is missing or the subclassing fails.
BOOL CEditManager::InitControl(int nID, VEKDataType::CVekStr* pValue) {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr || pValue == nullptr) return FALSE;
  CWnd* control = m_pView->GetDlgItem(nID);
  if (control == nullptr) return FALSE;
  Binding binding;
  binding.value = pValue;
  binding.isCombo = IsCombo(control->GetSafeHwnd());
  if (binding.isCombo) {
    // Finds only an object already attached to the window, not a temporary one. An attached window
    // cannot be subclassed again, so its own object is used; if that is no CEnhCombo, combo stays
    // null and Show works by messages.
    CWnd* attached = CWnd::FromHandlePermanent(control->GetSafeHwnd());
    if (attached != nullptr) {
      binding.combo = DYNAMIC_DOWNCAST(CEnhCombo, attached);
    } else {
      binding.ownedCombo.reset(m_creator());
      if (!binding.ownedCombo->SubclassWindow(control->GetSafeHwnd())) return FALSE;
      binding.combo = binding.ownedCombo.get();
    }
    if (binding.combo != nullptr) binding.combo->SetBoundValue(pValue);
  }
  // A control bound again keeps the combo object it had.
  auto previous = m_bindings.find(nID);
  // On a second call the window is attached to the combo made by the first, so the new binding
  // owns none. Without this move the assignment below would destroy that combo while it is still
  // attached.
  if (previous != m_bindings.end() && previous->second.ownedCombo && !binding.ownedCombo) {
    binding.ownedCombo = std::move(previous->second.ownedCombo);
    binding.combo = binding.ownedCombo.get();
  }
  Binding& bound = m_bindings[nID] = std::move(binding);
  // A maximum length of 0 or less sets no limit.
  if (pValue->GetMaxLength() > 0)
    ::SendMessage(control->GetSafeHwnd(), bound.isCombo ? CB_LIMITTEXT : EM_LIMITTEXT,
                  static_cast<WPARAM>(pValue->GetMaxLength()), 0);
  Show(nID, bound);
  HookFocus();
  return TRUE;
}

void CEditManager::InitRest() {
  ShowValues();
  HookFocus();
}

// Null both for an unbound control and for one that is not an enhanced combo.
CEnhCombo* CEditManager::GetEnhCombo(int nID) const {
  const auto found = m_bindings.find(nID);
  return found == m_bindings.end() ? nullptr : found->second.combo;
}

VEKDataType::CVekStr* CEditManager::GetValue(int nID) const {
  const auto found = m_bindings.find(nID);
  return found == m_bindings.end() ? nullptr : found->second.value;
}

void CEditManager::Show(int nID, Binding& binding) {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return;
  const HWND control = ::GetDlgItem(m_pView->GetSafeHwnd(), nID);
  if (control == nullptr) return;
  if (binding.combo != nullptr) {
    binding.combo->SetContents(*binding.value);
    return;
  }
  if (binding.isCombo) {
    // Starting at -1 searches the whole list; the comparison ignores case. Without a matching row
    // the value goes into the window text below.
    const int row = static_cast<int>(::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(binding.value->GetString())));
    if (row >= 0) {
      ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      return;
    }
  }
  ::SetWindowText(control, *binding.value);
}

void CEditManager::Read(int nID, Binding& binding) {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return;
  const HWND control = ::GetDlgItem(m_pView->GetSafeHwnd(), nID);
  if (control == nullptr) return;
  CString text;
  const int length = ::GetWindowTextLength(control);
  if (length > 0) {
    // One more than the length, for the terminating zero that GetWindowText writes.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    ::GetWindowText(control, buffer.data(), length + 1);
    text = buffer.c_str();
  }
  // Only the stored value is trimmed; the control keeps what was typed.
  if ((binding.value->GetStyle() & VEKDataType::CVekStr::kTrim) != 0) text.Trim();
  *binding.value = text;
}

void CEditManager::UpdateValues() {
  for (auto& [id, binding] : m_bindings) Read(id, binding);
}

void CEditManager::ShowValues() {
  for (auto& [id, binding] : m_bindings) Show(id, binding);
}

// The low word names the control and the high word the notification. Ids without a binding are
// ignored.
void CEditManager::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  auto found = m_bindings.find(id);
  if (found == m_bindings.end()) return;
  if (code == EN_CHANGE || code == CBN_EDITCHANGE || code == CBN_SELCHANGE) Read(id, found->second);
}

// The values are brought up to date first, so the handler sees what was typed in the control just
// left. Without a handler nothing is read here.
void CEditManager::OnFocusMoved(HWND lost, HWND gained) {
  if (m_handler == nullptr) return;
  UpdateValues();
  m_handler(CWnd::FromHandle(gained), CWnd::FromHandle(lost), m_pHandlerValue);
}
