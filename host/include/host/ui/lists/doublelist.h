// CDoubleListCtrl: the host's dialog base with two client lists side by side: the available
// clients on the left, the chosen ones on the right, with "&Select->" and "<- &Remove" between
// them, counters above them, and the dialog's OK button.
//
// The rows are the arrays of the list object that GetFDLC answers (focuslist.h): each list control
// shows its array row for row, three columns ("Client ID", "Client Name", "Type"), texts supplied
// on demand (DispLeftCtrlInfo, DispRightCtrlInfo). A derived dialog answers the control ids
// (defaults: the Backup dialog's) and may hand the base another list object (GetFDLC).
//
// What the base does:
// - Moves: "&Select->", a double click on a left row (MoveItemsFromLeftToRight) move the
//   highlighted left rows to the right list; "<- &Remove", a double click on a right row
//   (MoveItemsFromRightToLeft) move the highlighted right rows back. The moved clients stay
//   highlighted where they arrive; where they left, the row at the first one's place (or the last
//   row) is highlighted. A client moved back that does not pass the filter leaves the right list
//   and is not shown on the left. Both lists stay sorted by the sort column.
// - Sorting: a click on a column header sorts both lists by that column (a click on the current
//   sort column changes nothing); ties go by client ID.
// - Counters and buttons, after every change (ShowNumLeft, ShowNumRight): the available count (the
//   left rows), the highlighted count (the left list's highlighted rows), the selected count (the
//   right rows). "&Select->" is enabled while left rows are highlighted, "<- &Remove" while the
//   right list has rows, OK while the right list has rows. The default button follows the counts:
//   OK when clients are chosen, else "&Select->" when the left list has rows, else Cancel.
// - RetrieveChosenItems hands out the chosen clients in the right list's order.
// The dialog's edit manager (m_editMgr) is handed every command before the message map.
#pragma once

#include <deque>
#include <vector>

#include <afx/commctrl.h>

#include "host/clients/cltref.h"
#include "host/ui/combos/editmanager.h"
#include "host/ui/lists/focuslist.h"
#include "host/ui/newlistctrl.h"
#include "host/ui/vekdialog.h"

class CDoubleListCtrl : public CVekDialog {
  DECLARE_DYNAMIC(CDoubleListCtrl)

 public:
  explicit CDoubleListCtrl(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDoubleListCtrl(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  ~CDoubleListCtrl() override = default;

  // The control ids the base asks for.
  virtual int GetLeftListID() const { return 9104; }
  virtual int GetRightListID() const { return 9105; }
  virtual int GetAvailCountID() const { return 9101; }
  virtual int GetHighlightedCountID() const { return 9102; }
  virtual int GetSelectedCountID() const { return 9103; }
  virtual int GetSelectID() const { return 1013; }
  virtual int GetRemoveID() const { return 1014; }
  virtual int OKID() const { return IDOK; }

  // nKind 0: the left list's rows, 1: its highlighted rows, into the static nID; then the buttons.
  virtual void ShowNumLeft(int nID, int nKind);
  // nKind 0: the right list's rows, 1: its highlighted rows; then the buttons.
  virtual void ShowNumRight(int nID, int nKind);
  virtual void DispLeftCtrlInfo(LVDISPINFO* pInfo);
  virtual void DispRightCtrlInfo(LVDISPINFO* pInfo);
  virtual void MoveItemsFromLeftToRight();
  virtual void MoveItemsFromRightToLeft();
  // The rows of the lists (a derived dialog may keep its own, of a class of its own).
  virtual CFocusDoubleLstCtrl* GetFDLC() { return &m_fdlc; }
  virtual void SortColumn(int nCol);

  int LGetNumItems() const;
  int RGetNumItems() const;
  // Empties both lists (the clients too).
  void RemoveAllItems();
  // The chosen clients, in the right list's order (the deque is emptied first); their number.
  int RetrieveChosenItems(std::deque<CCltRef>& clients);
  // Shows the arrays in the list controls again; the highlighted clients stay highlighted (while
  // the clients are the same), and pShow (when listed) is highlighted and made visible. Then the
  // counters and buttons.
  void FillLists(const CTaxCID* pShow = nullptr);
  // All three counters, then the buttons.
  void ShowCounts();

  CNewListCtrl& GetLeftList() { return m_leftList; }
  CNewListCtrl& GetRightList() { return m_rightList; }

  CEditManager m_editMgr{this};

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The select, remove and OK buttons and the default button from the counts.
  void UpdateListButtons();
  // Highlights every row of the left list (the counters follow once).
  void HighlightAllLeft();

 private:
  void SetUpList(CNewListCtrl& list, int nID);
  void FillList(CNewListCtrl& list, const CArray<int, int>& rows, const std::vector<char>& highlighted, int nFocusClt);
  void DispInfo(const CArray<int, int>& rows, LVDISPINFO* pInfo);
  // The client indexes of a list's highlighted rows, in row order.
  std::vector<int> Highlighted(CNewListCtrl& list, const CArray<int, int>& rows) const;
  // Moves the clients of the highlighted rows from one array to the other.
  void Move(bool bToRight);

  CFocusDoubleLstCtrl m_fdlc;
  CNewListCtrl m_leftList;
  CNewListCtrl m_rightList;
  int m_nFilling = 0;                // item changes made while the lists are refilled are not counted one by one
  unsigned m_nFilledGeneration = 0;  // of the clients the rows name
};
