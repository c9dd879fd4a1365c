/*
 * Runs a list of names as a job from inside one of the dialog's own message handlers. OnInitDialog
 * posts the start message, OnStart walks the names and lets Pump dispatch waiting messages after
 * each, and an abort confirmed during that pumping clears m_continue, which the loop tests before
 * the next item. The caption of the cancel button is the state shared with OnCancel: until it
 * reads "&Done" a click asks a question, after that it closes the dialog with m_result.
 */
#include "run_dialog.h"

#include <cstdio>

namespace run_test {

BEGIN_MESSAGE_MAP(CRunDialog, CDialog)
  ON_MESSAGE(kStart, OnStart)
  ON_NOTIFY(LVN_GETDISPINFO, kRows, OnRowText)
END_MESSAGE_MAP()

BOOL CRunDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(kRows, this);
  m_progress.SubclassDlgItem(kProgress, this);
  m_list.InsertColumn(0, "Item", LVCFMT_LEFT, 60);
  m_list.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
  // Posted, not sent, so the loop starts after this handler has returned.
  PostMessage(kStart);
  return TRUE;
}

LRESULT CRunDialog::OnStart(WPARAM, LPARAM) {
  const int total = static_cast<int>(m_names.size());
  m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, total));
  for (int index = 0; index < total && m_continue; ++index) {
    CString text;
    text.Format("Item %d of %d", index + 1, total);
    SetDlgItemText(kItemOf, text);
    text.Format("Item:  %d     %s", index + 1, m_names[static_cast<std::size_t>(index)].c_str());
    SetDlgItemText(kHeader, text);
    SetDlgItemText(kDetail, m_names[static_cast<std::size_t>(index)].c_str());
    m_list.InsertItem(LVIF_TEXT, index, LPSTR_TEXTCALLBACK, 0, 0, 0, 0);
    m_list.SetItemText(index, 1, LPSTR_TEXTCALLBACK);
    m_progress.SetPos(index + 1);
    text.Format("Item %d of %d", index + 1, total);
    SetDlgItemText(kItemOf, text);  // a refresh that changes nothing, as UpdateData(FALSE) makes
    ++processed;
    Pump();
  }
  SetDlgItemText(IDCANCEL, "&Done");
  if (m_autoClose) PostMessage(WM_COMMAND, IDCANCEL);
  return 0;
}

// The peek leaves the message queued and PumpMessage takes it out. A false return means WM_QUIT
// was taken, so it is posted again for the outer loop.
void CRunDialog::Pump() {
  CWinThread* thread = AfxGetThread();
  if (thread == nullptr) return;
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!thread->PumpMessage()) {
      ::PostQuitMessage(0);
      return;
    }
  }
  for (LONG idle = 0; thread->OnIdle(idle); ++idle) {
  }
}

void CRunDialog::OnCancel() {
  CString text;
  GetDlgItemText(IDCANCEL, text);
  if (text != "&Done") {
    if (AfxMessageBox("Are you sure you want to ABORT the run?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      m_continue = false;
      m_result = IDCANCEL;
      SetDlgItemText(IDCANCEL, "&Done");
    }
    return;
  }
  EndDialog(m_result);
}

void CRunDialog::OnRowText(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  const auto row = static_cast<std::size_t>(info->item.iItem);
  // Row 0 shows "1" in column 0. The copy below is cut to cchTextMax, terminator included.
  m_cell = info->item.iSubItem == 0 ? std::to_string(row + 1) : m_names.at(row);
  std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s", m_cell.c_str());
  *result = 0;
}

}  // namespace run_test
