/*
 * Lays out the list's columns when the dialog opens, then posts a private message to itself so
 * that the test's steps start from the message loop. List notifications reach the dialog as parent
 * and go on to m_list, which supplies the texts and sorts. When the steps return, the dialog ends
 * itself.
 */
#include "status_list_host.h"

#include <afx/inspect.h>

#include "resources/resource.h"

namespace status_test {

namespace {

constexpr UINT kRunSteps = WM_USER + 40;

}  // namespace

BEGIN_MESSAGE_MAP(CStatusListHost, CDialog)
  ON_MESSAGE(kRunSteps, OnRunSteps)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_STATUS_LIST, OnGetDispInfo)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_STATUS_LIST, OnColumnClick)
END_MESSAGE_MAP()

CStatusListHost::CStatusListHost(std::deque<CCltRef> clients, Steps steps)
    : CDialog(IDD_BACKUP_STATUS), m_clients(std::move(clients)), m_steps(std::move(steps)) {}

BOOL CStatusListHost::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetUpColumns(this, m_clients);
  // Posted, not sent: a sent message would run the steps and EndDialog before initialization has
  // returned.
  PostMessage(kRunSteps);
  return TRUE;
}

LRESULT CStatusListHost::OnRunSteps(WPARAM, LPARAM) {
  m_steps(*this);
  // The list's window must last until the steps are done. IDOK becomes DoModal's result and so
  // what Run returns.
  EndDialog(IDOK);
  return 0;
}

void CStatusListHost::OnGetDispInfo(NMHDR* header, LRESULT* result) {
  m_list.GetDispInfo(reinterpret_cast<NMLVDISPINFO*>(header));
  *result = 0;
}

void CStatusListHost::OnColumnClick(NMHDR* header, LRESULT* result) {
  m_list.SortByColumn(reinterpret_cast<NMLISTVIEW*>(header));
  *result = 0;
}

void CStatusListHost::ClickColumn(int column) {
  zd::ui::Perform(m_hWnd, zd::ui::Action::ClickColumn(IDC_STATUS_LIST, column));
}

std::vector<std::string> CStatusListHost::Column(int column) const {
  std::vector<std::string> cells;
  for (int row = 0; row < m_list.GetItemCount(); ++row) cells.push_back(zd::ui::ListCellText(m_list.m_hWnd, row, column));
  return cells;
}

int CStatusListHost::Repaints() const { return zd::ui::Inspect(m_list.m_hWnd).invalidations; }

CCltRef Client(const char* id, const char* name) {
  CCltRef client;
  client.SetCltID(CTaxCID(id));
  client.SetName(name);
  return client;
}

}  // namespace status_test
