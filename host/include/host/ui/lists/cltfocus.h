// CCltListFocus and CCltListDblFocus: the focus panel of the host's client lists, the group
// "Focus" below them. It holds what the user narrows the client lists to (focuslist.h gives the
// filter), keeps its controls in step, builds the lists, and remembers the user's focus.
//
// Controls (ids asked through virtual operations; defaults: the Backup and Restore dialogs'):
// the product boxes "10&40" 1006, "11&20" 1007, "10&65" 1008, "104&1" 1009, "Ot&her" 1017 (masks
// 0x01, 0x04, 0x02, 0x08, 0xF0 of the product filter), the preparer/reviewer/staff combo 1012 (an
// enhanced combo: "(all)" and the preparers of the listed clients), the revert-focus button 1018
// (FocusRevertID) and "Se&lect All >>" 1016 (SelectAllID). A click on a product box, a preparer
// picked, the event focus changed ("M&odify...", RebuildCltLst(-1)) or the exclusion flags changed
// (ChkExcludes) filter the left list again at once; the chosen clients stay chosen.
//
// The focus is remembered per user: SaveUMSCInfo (the dialog's OK) stores the product filter
// (CUsrMisc::PutProdFilter) and, in the user's [focus] settings, "clientPreparer",
// "clientEvent" (an event id), "clientEventSince" (YYYYMMDD) and "clientFocusSaved" = 1, and saves
// the settings. InitDlgFields takes the stored focus back (RestoreFocusOptions). The revert
// button is enabled while the focus differs from the stored one (from the defaults when none is
// stored: every product, no preparer, no event); a click puts the stored focus back (or the
// defaults), and its text says which ("Revert" or "Reset").
//
// The panel is a base of the dialog (CCltFocusDblLstCtrl), which answers FocusWnd and FocusLists.
#pragma once

#include <deque>
#include <vector>

#include <afx/string.h>

#include "host/clients/cltref.h"
#include "host/ui/combos/enhcombo.h"
#include "host/ui/lists/focuslist.h"
#include "host/ui/lists/officefilter.h"

class CProgressCtrl;
class CWnd;

class CCltListFocus {
 public:
  CCltListFocus() = default;
  CCltListFocus(const CCltListFocus&) = delete;
  CCltListFocus& operator=(const CCltListFocus&) = delete;
  virtual ~CCltListFocus() = default;

  // The focus's virtual operations, which the dialogs override.
  virtual void SaveUMSCInfo();
  // Shows the lists' arrays in the list controls; answers the left list's rows.
  virtual int AddCltsToLstCtrl() = 0;
  // The dialog's command handler (the dialog's own OnCommand answers it).
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) = 0;
  // Enables the revert button while the focus differs from the stored one (see the header);
  // with bUpdateType also sets the button's text. Answers whether it differs.
  virtual BOOL EnableRevertButton(BOOL bUpdateType);
  // The defaults, or the stored focus, into the filter and the controls; the lists are filtered
  // again. pOptions, when given, become the office options.
  virtual void ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr);
  virtual void RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr);
  // Shows the event focus (a dialog with a place for it overrides this; the base shows nothing).
  virtual void DisplayEventDesc() {}
  // Called while the panel sets up its controls, for the dialog's own.
  virtual void InitAnyOthers() {}
  virtual int Id1040() const { return 1006; }
  virtual int Id1120() const { return 1007; }
  virtual int Id1065() const { return 1008; }
  virtual int Id1041() const { return 1009; }
  virtual int IdOther() const { return 1017; }
  virtual int IdPreparer() const { return 1012; }
  // Takes the stored focus (whether one is stored, then RestoreFocusOptions).
  virtual void InitDlgFields(int nFlags);
  virtual void SortColumn(int nCol) = 0;

  // The user's stored event focus, before anything is shown.
  void SetEventFocus();
  // The exclusion flags (kExcludeUnchanged), applied at once.
  void ChkExcludes(DWORD dwFlags);
  // The filter changed by the dialog's doing; the revert button follows.
  void OnFilterChanged();
  BOOL IsFilterChanged() const { return m_bFilterChanged; }
  // The product filter from the five boxes as they are checked (bits above 0xFF are kept).
  void SynchProdFilter();
  // Builds the lists:
  //   pClients     the clients to list; null: the current data location's (CTax::CltList())
  //   pCurClt      a client to highlight and show (the open client); may be null
  //   bNewLists    1: nothing stays chosen; 0: chosen clients that are listed again stay chosen
  //   bChooseAll   1: every client listed goes to the right list at once
  //   pRejected    receives one text per reference that cannot be listed (with bCheckRefs)
  //   bCheckRefs   1: references without a valid client ID, a second reference of an ID, and a
  //                reference whose name holds control characters (a damaged record) are not listed
  //                ("<ID>: not a valid client ID", "<ID> <name>: listed twice", "<ID> <name>: the
  //                client's record is damaged (its name holds control characters)"); the texts show
  //                control bytes as \xNN
  //   bAppend      1: the clients are added to those listed
  //   pProgress    when given, shows how far the building is
  // Answers the number of clients listed.
  int BldCltList(const std::deque<CCltRef>* pClients, const CTaxCID* pCurClt, int bNewLists, int bChooseAll,
                 std::vector<CString>* pRejected, int bCheckRefs, int bAppend, CProgressCtrl* pProgress);
  // "All events", or "Current status: <event>" and " since MM/DD/YYYY".
  CString GetEventNameDesc() const;
  void UpdateRevertButtonType();
  int FocusRevertID() const { return 1018; }
  int SelectAllID() const { return 1016; }
  // The preparer focus (null or "" for none) and the office options, applied at once.
  void SetPrepInfo(LPCTSTR preparer, const Office_filtering::ListBuilderOptions& options);

  // What the user narrows the lists to (a dialog may change them, then filter again with
  // RebuildCltLst(0) or build with BldCltList).
  DWORD m_dwProdFilter = 0xFF;
  DWORD m_dwFilterMask = 0xFFFF;  // the product bits that can be listed at all
  DWORD m_dwExcludeFlags = 0;     // kExcludeUnchanged
  CString m_strPrepFilter;        // the focus's one text: the preparer, reviewer or staff; "" for all
  CEventID m_eventFocus;
  VEKDataType::CVekDate m_eventSince;
  Office_filtering::ListBuilderOptions m_officeOptions;
  // The stored-focus value: the user has a stored focus (the reference of the revert button).
  BOOL m_bStoredFocus = FALSE;

  // The filter as the lists apply it.
  CltFocusFilter CurrentFilter() const;

 protected:
  virtual CWnd* FocusWnd() = 0;
  virtual CFocusDoubleLstCtrl* FocusLists() = 0;

  // The panel's controls at the dialog's first display (called by the dialog's OnInitDialog).
  void InitFocusControls();
  // The product boxes and the preparer combo show the filter.
  void ShowFocus();
  // A click on a product box or the revert button, a preparer picked; FALSE for other commands.
  BOOL OnFocusCommand(WPARAM wParam, LPARAM lParam);
  // The preparer combo picked a row.
  void OnPreparerPicked(LPCTSTR text);
  // Filters the left list again with the current filter and shows it.
  void Refilter();
  // The preparer combo's rows from the listed clients, when it has none.
  void FillPreparerCombo();

  CEnhCombo m_preparerCombo;
  CTaxCID m_showClt;  // the client BldCltList asks AddCltsToLstCtrl to show; empty for none

 private:
  struct Focus {
    DWORD prodFilter = 0xFF;
    CString preparer;
    CEventID event;
    VEKDataType::CVekDate since;
  };
  Focus StoredFocus() const;
  void ApplyFocus(const Focus& focus);
  int BoxMask(int nID) const;

  BOOL m_bFilterChanged = FALSE;
};

class CCltListDblFocus : public CCltListFocus {
 public:
  // nWhat -1: the user changes the event focus ("Event Focus"); then, and for any other value,
  // the left list is filtered again.
  void RebuildCltLst(int nWhat);
};
