// CStatusListCtrl: the completion list of the client status dialog (item 9146 of "Backup
// Status"): one row per processed client with its ID, name and completion text. Rows keep no
// text of their own; the list answers LVN_GETDISPINFO from a copy of the run's clients and the
// status ids, and a column click sorts the row order, never the clients.
#pragma once

#include <deque>

#include <afx/array.h>
#include <afx/commctrl.h>

#include "host/clients/cltref.h"
#include "host/ui/newlistctrl.h"
#include "status/StatusCode.h"

class CStatusListCtrl : public CNewListCtrl {
 public:
  CStatusListCtrl() = default;
  ~CStatusListCtrl() override = default;

  // The dialog's LVN_COLUMNCLICK handler for the list: sorts by the clicked column, ascending,
  // equal statuses by the column sorted before. A click on the current sort column does nothing.
  virtual void SortByColumn(NMLISTVIEW* pNMListView);
  // The dialog's LVN_GETDISPINFO handler for the list: the text of the requested cell, cut to the
  // buffer the list passes. A row outside the list raises CInvalidArgException; a client index
  // outside the clients raises std::out_of_range.
  virtual void GetDispInfo(NMLVDISPINFO* pDispInfo);

  // Set-up when the status dialog initialises: attaches to the dialog's item 9146, makes the
  // columns "Client ID" (90 pixels), "Client Name" (160) and "Completion Status" (the rest), adds
  // LVS_SHOWSELALWAYS and keeps a copy of the run's clients.
  BOOL SetUpColumns(CWnd* pDialog, const std::deque<CCltRef>& clients);
  // Appends the row of the client at nClientIndex (into the clients given at set-up), which
  // ended with the code, and scrolls it into view.
  void AddStatusRow(int nClientIndex, StatusCode code);
  // The completion text of the client at nIndex; CInvalidArgException outside the rows added.
  CString GetStatusText(int nIndex) const;

 private:
  static void SwapRows(void* context, int a, int b);
  static int CompareRows(void* context, int a, int b);
  int CompareRowsBy(int column, int a, int b) const;
  // The client at an index into the clients, as the standard queue's checked subscript would.
  const CCltRef& ClientAt(int nIndex) const;

  CListCtrl* m_pListWnd = nullptr;  // the control itself, repainted after a sort
  CArray<int, int> m_statusIds;     // per processed client: the string id of its text
  int m_nSortColumn = -1;           // the column of the last sort; -1 before any
  int m_nPrevSortColumn = 0;        // the column of the sort before it, never below 0
  CArray<int, int> m_rowOrder;      // per row: the index of the client it shows
  std::deque<CCltRef> m_clients;    // the run's clients as they were when it started
};
