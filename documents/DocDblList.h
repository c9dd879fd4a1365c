// CDocDblList: the two document lists of the Backup and the Restore dialog (the categories other
// than Clients): the available documents on the left, the chosen ones on the right.
//
// The owning dialog creates one with new in its constructor (the dialog and whether it is the
// Backup dialog), keeps it for its lifetime and deletes it in its destructor. It calls SetupLists
// while it initialises, hands its document rows over with BldCltList (its own deque of CDocRef,
// which it keeps while the lists show it), and routes to it: "&Select->" (OnSelect), "<- &Remove"
// (OnRemove), the product boxes (OnSystemCheck), and the lists' LVN_GETDISPINFO (DispCtrlInfo).
// CDocDblList answers the host base's control ids with the owner's (Backup or Restore), keeps the
// owner's counters, buttons and default button in step after every move, moves documents between
// the lists, and maps the product boxes to its product filter.
#pragma once

#include <afx/wnd.h>

#include "host/ui/lists/docfocus.h"
#include "host/ui/newlistctrl.h"

class CDocDblList : public CDocFocusDoubleLstCtrl {
  DECLARE_DYNAMIC(CDocDblList)

 public:
  // The filter bits of the five other systems, in the order of the other-system flags.
  static constexpr DWORD kOtherBits[5] = {0x020, 0x010, 0x040, 0x080, 0x100};
  static constexpr DWORD kAllProducts = 511;

  CDocDblList(CWnd* pOwner, int bBackupOwner);
  ~CDocDblList() override = default;

  void SetupLists();
  // The list's rows, or its highlighted rows, into the owner's static; then the default button.
  void UpdateCount(CListCtrl& list, int nStaticID, BOOL bCountSelected);
  void OnSelect();
  void OnRemove();
  void InitSystemChecks();
  // The product filter (null: the user's saved one), shown in the boxes.
  void SetFilter(const DWORD* pFilter);
  void OnSystemCheck(int nCheckID, DWORD dwBit);
  int ResyncAvailable() override;
  void MoveToChosen();
  void MoveToAvailable();

  int IdOK() const override { return m_bBackupOwner ? 1 : 9133; }
  int IdCancel() const override { return 2; }
  int IdSelectAll() const override { return 1016; }
  int IdSelect() const override { return 1013; }
  int IdRemove() const override { return 1014; }
  int Id1040() const override { return 1006; }
  int Id1120() const override { return 1007; }
  int Id1065() const override { return 1008; }
  int Id1041() const override { return 1009; }
  int IdOther() const override { return 1017; }
  int IdAvailableCount() const override { return m_bBackupOwner ? 9101 : 9125; }
  int IdChosenCount() const override { return m_bBackupOwner ? 9103 : 9134; }
  int IdAvailableList() const override { return m_bBackupOwner ? 9111 : 9130; }
  int IdChosenList() const override { return m_bBackupOwner ? 9112 : 9131; }
  int IdHighlightedCount() const override { return m_bBackupOwner ? 9102 : 9126; }

  DWORD GetProdFilter() const { return m_dwProdFilter; }
  const int* GetOtherFlags() const { return m_bOtherSystems; }

  CWnd* m_pOwner = nullptr;
  DWORD m_dwProdFilter = kAllProducts;
  int m_bOtherSystems[5] = {};
  int m_bBackupOwner = 0;
  CNewListCtrl m_availList;
  CNewListCtrl m_chosenList;

 private:
  void Enable(int nID, bool bEnable);
  // The counters and the select and remove buttons after a move.
  void AfterMove();
  // Highlights, after a move, the row at the first moved row's place, or the one before, or
  // focuses the list.
  void HighlightAfterMove(CListCtrl& list, int nFirstRow);
  // Moves the highlighted rows of one list to the other (MoveToChosen, MoveToAvailable).
  void Move(bool bToChosen);
};
