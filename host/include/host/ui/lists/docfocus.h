// CDocFocusSingleLstCtrl and CDocFocusDoubleLstCtrl: the rows behind the host's document double
// list (the Backup and Restore dialogs' document categories). They are no windows: the owning
// dialog hands them its two list controls (SetDblCtrlWnds, available list first) and its document
// rows (BldCltList: a deque of CDocRef that the dialog owns and keeps while the lists show it).
//
// m_availIdx and m_chosenIdx hold, per row of the available and the chosen list, the index of the
// row's document in that deque; the list controls show them row for row, two columns ("Product",
// "Documents") whose texts the owner asks with DispCtrlInfo. Invariants: the arrays and the rows
// stay in step, and a document is in at most one of them. An index outside an array raises
// CInvalidArgException; one outside the documents std::out_of_range.
//
// The filter is a product filter (productfilter.h, host::prod::DocumentPasses): the available
// list holds the documents that pass it and are not chosen; the firm's own documents always pass.
// Sorting is by the sort column (0 product, 1 document), ties by the other column; the
// highlighted documents stay highlighted in their new places.
//
// The control ids the owner's dialog uses are asked of the derived class (virtual; defaults: the
// Backup dialog's). ResyncAvailable is the re-synchronisation after the available array was
// rebuilt; the base shows the array's rows, leaving out chosen documents, highlights row 0 and
// answers the number of rows.
#pragma once

#include <deque>

#include <afx/array.h>
#include <afx/commctrl.h>
#include <afx/controls.h>
#include <afx/object.h>
#include <afx/string.h>

#include "host/documents/docref.h"

class CDocFocusSingleLstCtrl : public CObject {
  DECLARE_DYNAMIC(CDocFocusSingleLstCtrl)

 public:
  static constexpr int kColProduct = 0;
  static constexpr int kColDocument = 1;

  CDocFocusSingleLstCtrl() = default;
  ~CDocFocusSingleLstCtrl() override = default;

  virtual int ResyncAvailable();
  virtual int IdOK() const { return IDOK; }
  virtual int IdCancel() const { return IDCANCEL; }
  virtual int IdSelectAll() const { return 1016; }
  virtual int IdSelect() const { return 1013; }
  virtual int IdRemove() const { return 1014; }
  virtual int Id1040() const { return 1006; }
  virtual int Id1120() const { return 1007; }
  virtual int Id1065() const { return 1008; }
  virtual int Id1041() const { return 1009; }
  virtual int IdOther() const { return 1017; }
  virtual int IdAvailableCount() const { return 9101; }
  virtual int IdChosenCount() const { return 9103; }
  virtual int IdAvailableList() const { return 9111; }
  virtual int IdChosenList() const { return 9112; }
  virtual int IdHighlightedCount() const { return 9102; }

  // The available array anew: every document that passes the filter, sorted by the sort column
  // (chosen ones too; ResyncAvailable leaves those out). The rows are not touched.
  void RebuildCltLst(DWORD dwFilter);
  // Whether the document passes the current filter.
  bool bBelongInFilteredList(int nDoc) const;
  // Highlights and focuses one row of the available list (or of the given list), alone; FALSE for
  // a row that is not there.
  BOOL SelectItem(int nRow);
  BOOL SelectItem(CListCtrl& list, int nRow);
  void SetCurSortCol(int nCol) { m_nCurSortCol = nCol; }
  int GetCurSortCol() const { return m_nCurSortCol; }
  void SortAvailColumn();
  DWORD GetListFilter() const { return m_dwListFilter; }
  // The document of an index into the documents (std::out_of_range outside them).
  const CDocRef& DocAt(int nDoc) const;
  CString CellText(int nDoc, int nCol) const;

  CArray<int, int> m_availIdx;
  int m_nCurSortCol = kColProduct;
  CListCtrl* m_pAvailList = nullptr;
  std::deque<CDocRef>* m_pDocs = nullptr;

 protected:
  // Sorts an array of a list by the sort column; the rows are repainted and keep their
  // documents' highlights.
  void SortList(CListCtrl* list, CArray<int, int>& rows);
  // Puts one callback row at the end of a list.
  static void AppendRow(CListCtrl& list);
  // The chosen documents' rows, where there is a chosen list.
  virtual const CArray<int, int>* ChosenRows() const { return nullptr; }

  DWORD m_dwListFilter = 0xFFFF;
};

class CDocFocusDoubleLstCtrl : public CDocFocusSingleLstCtrl {
  DECLARE_DYNAMIC(CDocFocusDoubleLstCtrl)

 public:
  CDocFocusDoubleLstCtrl() = default;
  ~CDocFocusDoubleLstCtrl() override = default;

  void SetDblCtrlWnds(CListCtrl* pAvailable, CListCtrl* pChosen);
  // The lists for new documents: nothing chosen, the available list the documents that pass the
  // filter (ResyncAvailable shows them). Answers the available rows.
  int BldCltList(std::deque<CDocRef>& documents, DWORD dwFilter);
  // bNotify TRUE (a column click): both lists are sorted; FALSE (after a move): the chosen list.
  void SortColumn(BOOL bNotify = TRUE);
  // Highlights and focuses, alone, the row of the list whose document has the product and name;
  // answers the row, -1 when none has.
  int SelCltInList(CListCtrl& list, const CString& product, const CString& name);
  // Highlights every available row; with bMove they move to the chosen list (appended, the
  // chosen list sorted).
  void SelectAllItems(BOOL bMove);
  // The chosen documents in the chosen list's order (the deque emptied first); their number.
  int RetrieveChosenItems(std::deque<CDocRef>& documents) const;
  // Empties both lists and arrays.
  void RemoveAllItems();
  // The available list shows its top: row 0 highlighted, focused and visible.
  void ResetView();
  // The text of a cell of either list, for the owner's LVN_GETDISPINFO; FALSE for a request that
  // is not one of these lists' rows.
  BOOL DispCtrlInfo(LVDISPINFO* pInfo);
  // The array of one of the two lists (the chosen one for any other).
  CArray<int, int>& RowsOf(const CListCtrl& list) { return &list == m_pAvailList ? m_availIdx : m_chosenIdx; }

  CArray<int, int> m_chosenIdx;
  CListCtrl* m_pChosenList = nullptr;

 protected:
  const CArray<int, int>* ChosenRows() const override { return &m_chosenIdx; }
};
