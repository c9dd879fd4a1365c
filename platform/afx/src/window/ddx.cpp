// Dialog data exchange.
#include <afx/controls.h>
#include <afx/ddx.h>
#include <afx/exception.h>
#include <afx/msgbox.h>

#include "model.h"
#include "models.h"

using namespace zd::ui::detail;

namespace {

// Moves values between a dialog's controls and variables, in the direction given by
// m_bSaveAndValidate: true reads the controls, false fills them. The DDX_ functions get their
// control through PrepareCtrl or PrepareEditCtrl, which also record it as the last one. A DDV_
// check relies on that record, so it must directly follow the DDX_ call for the same control. A
// value that does not pass shows a message and then calls Fail, whose exception ends the whole
// exchange.
CString TextOf(HWND control) {
  CString text;
  const int length = ::GetWindowTextLength(control);
  ::GetWindowText(control, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
  return text;
}

// Reads a whole number from a control, or shows why it is not one and fails the exchange.
long long NumberOf(CDataExchange* pDX, HWND control, bool allowNegative, long long low, long long high) {
  const CString text = TextOf(control);
  const std::string value = text.str();
  std::size_t used = 0;
  long long number = 0;
  bool ok = true;
  try {
    // stoll skips leading blanks and sets used to where the digits end. So "12 " passes, and "12x"
    // fails on the x left over. Text without a number, or one too big for long long, throws and is
    // caught below.
    number = std::stoll(value, &used, 10);
    ok = value.find_first_not_of(" \t", used) == std::string::npos && (allowNegative || number >= 0) &&
         number >= low && number <= high;
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    // The message must come before Fail, which does not return. A number outside the limits gets
    // the same text as one that is not a number.
    AfxMessageBox(allowNegative ? "Please enter an integer." : "Please enter a positive integer.", MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  return number;
}

bool ComboWithEdit(HWND combo) {
  Window* window = Get(combo);
  return window != nullptr && ComboHasEdit(*window);
}

}  // namespace

// Looks up the control and records it for Fail and the DDV_ checks. An id the dialog does not have
// throws, so callers need not test for null.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (control == nullptr) AfxThrowNotSupportedException();
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it. DDV_MaxChars reads it to know that the control takes a
  // text limit.
  m_bEditLastControl = TRUE;
  return control;
}

// Puts the focus on the control at fault, then throws the exception that UpdateData turns into
// FALSE. Code after a call to this does not run.
void CDataExchange::Fail() {
  if (m_hWndLastControl != nullptr) ::SetFocus(m_hWndLastControl);
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = TextOf(control);
  else
    ::SetWindowText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(NumberOf(pDX, control, true, INT32_MIN, INT32_MAX));
  else
    ::SetWindowText(control, std::to_string(value).c_str());
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<UINT>(NumberOf(pDX, control, false, 0, UINT32_MAX));
  else
    ::SetWindowText(control, std::to_string(value).c_str());
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<long>(NumberOf(pDX, control, true, INT64_MIN, INT64_MAX));
  else
    ::SetWindowText(control, std::to_string(value).c_str());
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Exchanges the position of the checked radio button within the group of nIDC, counted from 0; -1
// stands for none. When filling, -1 matches no index and so clears them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND control : GroupOf(first)) {
    Window* window = Get(control);
    // Other controls in the group are passed over without counting: in radio, static, radio the
    // second radio button has index 1.
    if (window == nullptr || window->kind != WindowKind::Button) continue;
    const DWORD type = ButtonType(*window);
    if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) continue;
    if (pDX->m_bSaveAndValidate) {
      // The first checked button wins, and later ones are not asked.
      if (value == -1 && ::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // An object that already has a window is left as it is, so the exchange can run again and again.
  // The direction plays no part.
  if (rControl.m_hWnd != nullptr) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  // This fails if another object is already attached to the control.
  if (!rControl.SubclassWindow(control)) AfxThrowNotSupportedException();
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND combo = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The edit's text, or the selected row's when the edit is empty.
    value = TextOf(combo);
    const auto row = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    // The cast needs the object for this handle to be a CComboBox, which is what MakeTemporary
    // creates for a combo box.
    if (value.IsEmpty() && row >= 0) static_cast<CComboBox*>(CWnd::FromHandle(combo))->GetLBText(row, value);
    return;
  }
  // Select the first row that begins with the text; else the text goes into the edit.
  if (::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
          CB_ERR &&
      ComboWithEdit(combo))
    ::SetWindowText(combo, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND combo = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Unlike DDX_CBString, this does not fall back to the selected row when the text is empty.
    value = TextOf(combo);
    return;
  }
  // Starting at -1 searches from the top. If no row matches and the combo has no edit, its
  // selection stays as it was.
  const LRESULT row =
      ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (row != CB_ERR)
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  else if (ComboWithEdit(combo))
    ::SetWindowText(combo, value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND combo = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND list = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const auto row = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    CListBox* box = static_cast<CListBox*>(CWnd::FromHandle(list));
    // Without a selection the value becomes empty and does not keep its old text.
    if (row < 0)
      value.Empty();
    else
      box->GetText(row, value);
    return;
  }
  ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND list = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// When saving, it refuses text longer than nChars; exactly nChars passes. When filling, it has the
// edit itself limit what can be typed, provided the last control was prepared as an edit.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      CString prompt;
      prompt.Format("Enter no more than %d characters.", nChars);
      AfxMessageBox(prompt, MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
    ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Both limits are allowed values, and nothing is checked while filling the controls.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString prompt;
  prompt.Format("Please enter an integer between %d and %d.", minVal, maxVal);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}
