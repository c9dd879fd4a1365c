/*
 * Asks for a client status event and an optional earliest date. OnInitDialog fills the combo and
 * shows the values given to the constructor; OnOK parses the date and stores both results, or
 * keeps the dialog open when the date is unusable.
 */
#include "host/ui/prompts/eventfocus.h"

#include <cstdio>
#include <iterator>

#include <afx/controls.h>
#include <afx/msgbox.h>

#include "prompt_parts.h"

namespace {

using namespace host::ui;

constexpr int kFirstEvent = 1;
constexpr int kLastEvent = 14;  // CEventIDList::Created

constexpr zd::res::DialogItem kItems[] = {
    {IDC_STATIC, WC_STATIC, "Clients whose current status is:", kLabel, 0, 7, 7, 150, 8},
    {IDC_EVENT_FOCUS_EVENT, WC_COMBOBOX, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 7, 18, 150, 80},
    {IDC_STATIC, WC_STATIC, "&Since (MM/DD/YYYY):", kLabel, 0, 7, 38, 72, 8},
    {IDC_EVENT_FOCUS_SINCE, WC_EDIT, "", kEdit, 0, 82, 36, 75, 12},
    {IDOK, WC_BUTTON, "OK", kDefaultButton, 0, 53, 58, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 107, 58, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    IDD_EVENT_FOCUS, "Event Focus", kPromptStyle, 0, 0, 0, 164, 80, "MS Sans Serif", 8, kItems, std::size(kItems)};

}  // namespace

CEventFocusDlg::CEventFocusDlg(CEventID event, VEKDataType::CVekDate since, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd), m_event(event), m_since(since) {}

// Has three outcomes: an empty date for blank text, a kInvalid date for text that is no date, and
// otherwise the date. OnOK relies on the first two being distinct, since blank is allowed.
VEKDataType::CVekDate CEventFocusDlg::ParseDate(const CString& text) {
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return VEKDataType::CVekDate();
  int month = 0, day = 0, year = 0, used = 0;
  // %n gives the number of characters read, so trailing text is refused: "1/2/2024x" reads 8 of 9.
  // The year test refuses "1/2/24", which would otherwise be the year 24.
  if (std::sscanf(trimmed, "%2d/%2d/%4d%n", &month, &day, &year, &used) != 3 || used != trimmed.GetLength() ||
      year < 1000)
    return VEKDataType::CVekDate(VEKDataType::CVekDate::kInvalid);
  const VEKDataType::CVekDate date(month, day, year);
  return date.IsValid() ? date : VEKDataType::CVekDate(VEKDataType::CVekDate::kInvalid);
}

BOOL CEventFocusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* events = static_cast<CComboBox*>(GetDlgItem(IDC_EVENT_FOCUS_EVENT));
  events->SetItemData(events->AddString("(any event)"), 0);
  for (int id = kFirstEvent; id <= kLastEvent; ++id) {
    const int row = events->AddString(CEventID(id).GetName());
    // The event id travels as item data, so OnOK need not derive it from the row number.
    events->SetItemData(row, static_cast<DWORD_PTR>(id));
    if (id == m_event.GetID()) events->SetCurSel(row);
  }
  // No id matched m_event, so fall back to "(any event)", which is row 0 because the combo is not
  // sorted.
  if (events->GetCurSel() < 0) events->SetCurSel(0);
  SetDlgItemText(IDC_EVENT_FOCUS_SINCE, m_since.IsValid() ? m_since.Format() : CString());
  GotoDlgCtrl(events);
  return FALSE;  // the focus is set
}

void CEventFocusDlg::OnOK() {
  CString typed;
  GetDlgItemText(IDC_EVENT_FOCUS_SINCE, typed);
  const VEKDataType::CVekDate since = ParseDate(typed);
  if (!since.IsEmpty() && !since.IsValid()) {
    AfxMessageBox("Please enter the date as MM/DD/YYYY.", MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_EVENT_FOCUS_SINCE));
    return;
  }
  auto* events = static_cast<CComboBox*>(GetDlgItem(IDC_EVENT_FOCUS_EVENT));
  const int row = events->GetCurSel();
  m_event = CEventID(row >= 0 ? static_cast<int>(events->GetItemData(row)) : 0);
  // Both members are set after the date check, so a refused OK leaves the earlier values in place.
  m_since = since;
  EndDialog(IDOK);
}
