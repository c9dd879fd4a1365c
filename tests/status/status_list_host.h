// The completion list hosted the way the client status dialog hosts it: on "Backup Status"
// (5444), with the dialog's LVN_GETDISPINFO and LVN_COLUMNCLICK for item 9146 handed to the list.
// The test's steps run inside the dialog's modal loop; then the dialog closes.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <afx/window.h>

#include "host/clients/cltref.h"
#include "status/StatusListCtrl.h"

namespace status_test {

class CStatusListHost : public CDialog {
 public:
  using Steps = std::function<void(CStatusListHost&)>;

  CStatusListHost(std::deque<CCltRef> clients, Steps steps);

  // Runs the steps in the open dialog; answers the dialog's result.
  INT_PTR Run() { return DoModal(); }

  // A person clicks the column's header.
  void ClickColumn(int column);
  // The cells of a column, top row first, as the list view shows them.
  std::vector<std::string> Column(int column) const;
  // How often the list has been repainted.
  int Repaints() const;

  CStatusListCtrl m_list;
  std::deque<CCltRef> m_clients;

 protected:
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnRunSteps(WPARAM, LPARAM);
  afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  Steps m_steps;
};

// A client reference with an ID and a name.
CCltRef Client(const char* id, const char* name);

}  // namespace status_test
