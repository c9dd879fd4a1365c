/*
 * Supplies the dialog that the window tests drive, recording what reaches it in a log that they
 * compare line by line. RunOpen stores a test body and starts the modal loop; OnInitDialog fills
 * the controls and posts a private message, and OnWhileOpen runs the body when that message
 * arrives. The body thus works on a fully initialised dialog inside its running loop. The
 * OnCommand and OnNotify overrides log first and then pass on to the base class, so their line
 * comes before that of the mapped handler.
 */
#include "window_test_dialog.h"

#include <cstdio>

namespace window_test {

BEGIN_MESSAGE_MAP(CBaseTestDialog, CDialog)
  ON_BN_CLICKED(kBaseButton, OnBaseButton)
  ON_BN_CLICKED(IDOK, OnBaseOk)
  ON_MESSAGE(kBasePrivate, OnBasePrivate)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestDialog, CBaseTestDialog)
  ON_BN_CLICKED(kApply, OnApply)
  ON_BN_CLICKED(kNested, OnNested)
  ON_BN_CLICKED(kRemember, OnRemember)
  ON_BN_CLICKED(IDOK, OnOK)
  ON_EN_CHANGE(kName, OnNameChange)
  ON_CBN_SELCHANGE(kFlavour, OnFlavourChange)
  ON_CBN_SELENDOK(kFlavour, OnFlavourOk)
  ON_CBN_EDITCHANGE(kFlavour, OnFlavourEdit)
  ON_CBN_KILLFOCUS(kFlavour, OnFlavourLeft)
  ON_LBN_SELCHANGE(kVersions, OnVersionChange)
  ON_CLBN_CHKCHANGE(kVersions, OnVersionTicked)
  ON_NOTIFY(LVN_GETDISPINFO, kRows, OnRowText)
  ON_NOTIFY(LVN_ITEMCHANGED, kRows, OnRowChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, kSingle, OnRowChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, kRows, OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, kRows, OnRowDoubleClick)
  ON_MESSAGE(kPrivate, OnPrivate)
  ON_MESSAGE(kWhileOpen, OnWhileOpen)
END_MESSAGE_MAP()

BOOL CTestDialog::OnInitDialog() {
  // Comes first because the base call does an initial data exchange, which attaches m_list to its
  // control; the column insertions below need that.
  CDialog::OnInitDialog();
  for (const char* size : {"Small", "Medium", "Large"}) SendDlgItemMessage(kSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
  for (const char* flavour : {"Vanilla", "chocolate", "Mint"})
    SendDlgItemMessage(kFlavour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(flavour));
  m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
  m_list.InsertColumn(1, "Size", LVCFMT_LEFT, 40);
  // A second exchange, now that the combo boxes have rows: a selection by text or index cannot be
  // set while the lists are empty.
  UpdateData(FALSE);
  // Posted rather than called, so the body runs from the modal loop after initialisation. With no
  // body set, nothing is posted and the dialog stays open until something ends it.
  if (whileOpen) PostMessage(kWhileOpen);
  return TRUE;
}

// One list of fields serves both directions; pDX says whether values go to the controls or come
// back. DDX_Radio is given the first button of the group and exchanges a zero-based index.
void CTestDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kName, m_name);
  DDX_Text(pDX, kPassword, m_password);
  DDX_Text(pDX, kCount, m_count);
  DDX_Check(pDX, kRemember, m_remember);
  DDX_Radio(pDX, kOne, m_choice);
  DDX_CBString(pDX, kFlavour, m_flavour);
  DDX_CBIndex(pDX, kSize, m_size);
  DDX_Control(pDX, kRows, m_list);
}

BOOL CTestDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  log.push_back("OnCommand " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
  return CBaseTestDialog::OnCommand(wParam, lParam);
}

BOOL CTestDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Requests for row text are kept out of the log, since the list sends them whenever it needs a
  // text and their number would make exact comparisons brittle.
  if (header->code != LVN_GETDISPINFO) log.push_back("OnNotify " + std::to_string(header->idFrom));
  return CBaseTestDialog::OnNotify(wParam, lParam, pResult);
}

void CTestDialog::OnApply() {
  log.push_back("apply");
  if (onApply) onApply(*this);
}

void CTestDialog::OnNested() {
  log.push_back("nested");
  if (onNested) onNested(*this);
}

void CTestDialog::OnRowText(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  const std::string text = "r" + std::to_string(info->item.iItem) + "c" + std::to_string(info->item.iSubItem);
  // Row 2, column 1 gives "r2c1". The text is written just when it was asked for and there is
  // room; snprintf cuts it to the buffer size and terminates it.
  if ((info->item.mask & LVIF_TEXT) != 0 && info->item.cchTextMax > 0) {
    std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s", text.c_str());
  }
  *result = 0;
}

void CTestDialog::OnRowChanged(NMHDR* header, LRESULT*) {
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  log.push_back("LVN_ITEMCHANGED " + std::to_string(header->idFrom) + " row " + std::to_string(change->iItem) + " " +
                std::to_string(change->uOldState) + "->" + std::to_string(change->uNewState));
}

void CTestDialog::OnColumnClick(NMHDR* header, LRESULT* result) {
  log.push_back("LVN_COLUMNCLICK " + std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
  *result = 0;
}

void CTestDialog::OnRowDoubleClick(NMHDR* header, LRESULT*) {
  log.push_back("NM_DBLCLK " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem));
}

LRESULT CTestDialog::OnPrivate(WPARAM wParam, LPARAM lParam) {
  log.push_back("private " + std::to_string(wParam) + " " + std::to_string(lParam));
  return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
}

LRESULT CTestDialog::OnWhileOpen(WPARAM, LPARAM) {
  if (whileOpen) whileOpen(*this);
  // Ends the dialog on the test's behalf unless it asked to stay open or the body has already set
  // a result. Checking for -1 keeps an IDCANCEL from the body from being overwritten by IDOK.
  if (!keepOpen && m_nModalResult == -1) EndDialog(IDOK);
  return 0;
}

INT_PTR RunOpen(CTestDialog& dialog, std::function<void(CTestDialog&)> body) {
  // The body stays stored in the dialog after the call, so whatever it captures by reference must
  // live at least as long as the modal loop.
  dialog.whileOpen = std::move(body);
  return dialog.DoModal();
}

}  // namespace window_test
