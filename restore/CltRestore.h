// CCltRestore: the Restore dialog (template 5443, "Restore", display id "FT"), behind the services
// Restore (RunRestoreClientsDialog, mode 3) and Receive From (RunReceiveFromClientsDialog, mode 4).
// The person picks a category (clients, documents, system settings, product settings, data
// mining, client XML), a source (a folder backup location, or a data location and version kept
// in the cabinet Stowcase) and the items to restore; "Res&tore" hands them to a status dialog.
//
// It is the host's client selection dialog (CCltFocusDblLstCtrl: the client double list 9127/9135
// with its focus panel, the edit manager, a combo observer) with the module's document lists
// (CDocDblList, 9130/9131) in the same place; one pair is shown at a time. Its source files:
//   CltRestore.cpp         modes, controls, categories, loading, office and data location
//   CltRestoreLists.cpp    the selection lists' restore rules (one client from the cabinet, ...)
//   CltRestoreSources.cpp  reading the lists from a folder or from the cabinet, the version list
//   CltRestoreCabinet.cpp  the cabinet box, its combos and the remembered cabinet source
//   CltRestoreRun.cpp      "Res&tore": the password step, the version dialog, the status dialogs
//
// Its sources are outside input. A backup location or a received folder (its list file, folder
// names, "info.dat") and the cabinet's answers may be damaged or hostile: they never make a path
// outside the source, and a client the host cannot list is named in a message ("The following
// clients can't be restored:"), never left out silently. The dialog never writes into its source
// (the catalogue it reads is built with saving off).
//
// How the services set it up:
//   Restore (mode 3): construct with no parent, DoModal. DoModal shows nothing and answers
//   IDCANCEL unless the current user holds Privilege::RestoreClients.
//   Receive From (mode 4):
//     CCltRestore dialog(AfxGetMainWnd());            // the application's main window, or null
//     if (dialog.m_nSourceState == SOURCE_CABINET) dialog.m_nSourceState = SOURCE_BACKUP_LOCATION;
//     dialog.m_pszSourceFolder = folder;              // DOS path of the unpacked folder; not owned,
//                                                     // it must outlive DoModal
//     dialog.m_nMode = MODE_RECEIVE_FROM;
//     dialog.DoModal();                               // no privilege test in this mode
//   In mode 4 the folder is the only source ("&Change Backup Location..." and "Re&fresh" start
//   disabled), the category is the one "info.dat" names (restore/ContentHint.h; Clients without
//   one), every client or document found is chosen at once, the document filter takes every
//   product, a client the host cannot list is reported, and the status dialog closes by itself.
//   The dialog neither writes nor removes the folder: the service wipes it afterwards.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include <afx/string.h>

#include "documents/Category.h"
#include "documents/DocDblList.h"
#include "host/clients/cltref.h"
#include "host/clients/vekdate.h"
#include "host/documents/docref.h"
#include "host/files/files.h"
#include "host/ui/combos/enhcombo.h"
#include "host/ui/combos/userpathcombo.h"
#include "host/ui/lists/cltfocusdbl.h"
#include "host/ui/lists/officefilter.h"
#include "status/BRJob.h"

class CArchCltList;
class VEKOleObject;

class CCltRestore : public CCltFocusDblLstCtrl {
  DECLARE_DYNAMIC(CCltRestore)

 public:
  // Where the lists come from (m_nSourceState).
  static constexpr int SOURCE_BACKUP_LOCATION = 0;
  static constexpr int SOURCE_CABINET = 2;
  // The federal entity of a reference that only the cabinet holds (a new reference's).
  static constexpr int kCabinetOnlyEntity = 99999;

  // The client rows of the dialog: lets a client that only the cabinet holds through the filter.
  class CRestoreFocusDoubleLstCtrl : public CFocusDoubleLstCtrl {
   public:
    bool CltRefPassesFilter(const CCltRef& ref) const override;
  };

  explicit CCltRestore(CWnd* pParentWnd = nullptr);
  ~CCltRestore() override;

  // Main table.
  INT_PTR DoModal() override;
  CString GetDispID() const override { return "FT"; }
  void ShowNumLeft(int nID, int nKind) override;
  int GetLeftListID() const override { return 9127; }
  int GetRightListID() const override { return 9135; }
  int GetAvailCountID() const override { return 9125; }
  int GetHighlightedCountID() const override { return 9126; }
  int GetSelectedCountID() const override { return 9134; }
  int GetSelectID() const override { return 1013; }
  int GetRemoveID() const override { return 1014; }
  int OKID() const override { return 9133; }
  void DispLeftCtrlInfo(LVDISPINFO* pInfo) override;
  void DispRightCtrlInfo(LVDISPINFO* pInfo) override;
  void MoveItemsFromLeftToRight() override;
  void MoveItemsFromRightToLeft() override;
  CFocusDoubleLstCtrl* GetFDLC() override { return &m_restoreFocusList; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Focus table.
  void SaveUMSCInfo() override;
  int AddCltsToLstCtrl() override;
  BOOL EnableRevertButton(BOOL bUpdateType) override;
  void ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr) override;
  void RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr) override;
  void InitAnyOthers() override;
  int Id1040() const override { return 1006; }
  int Id1120() const override { return 1007; }
  int Id1065() const override { return 1008; }
  int Id1041() const override { return 1009; }
  int IdOther() const override { return 1017; }
  int IdPreparer() const override { return 1012; }
  void InitDlgFields(int nFlags) override;
  void SortColumn(int nCol) override { CCltFocusDblLstCtrl::SortColumn(nCol); }

  // Observer table (for the data-location combo 9184; the others go to the base).
  void cmbChangeCommit(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;
  void cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;

  // The current source folder: the selected row of 9138 in mode 3 (empty when none is selected),
  // the folder handed in in mode 4.
  CString GetSourcePath() const;
  // Shows the list pair of the current category and loads it from the source.
  void RefreshLists();

  // The loaders (CltRestoreSources.cpp); each starts by emptying the references it fills.
  void LoadClientsFromBackup();
  void LoadClientsFromCabinet();
  void LoadCategoryFromBackup();
  void LoadCategoryFromCabinet();
  void FillVersionCombo();
  // Whether the catalogue's location holds clients: a list file that is not empty, or else client
  // folders, scanned under the wait cursor without writing anything (ReadBackupLocation, as the
  // host's command line reads a location). m_bLastScanFound records what a scan found.
  bool ScanBackupLocation(CArchCltList& list);
  void SetDataPathOption(VEKOleObject& object);

  // The cabinet source (CltRestoreCabinet.cpp).
  void UpdateCabinetControls();
  void SetCabinetMode(bool bCabinet);
  // The data path of the cabinet data location selected in 9180; empty when none is.
  CString GetCabinetDataPath() const;
  // Whether the cabinet can be the source; asked once per dialog.
  bool CabinetAvailable();
  // 9132 is enabled and checked.
  bool CabinetBoxInEffect() const;

  // The text of a client row's third column when the cabinet is the source.
  static CString EntityColumnText(const CCltRef& ref);

  // Members in the order the dialog keeps them; all owned by the dialog.
  std::deque<CCltRef> m_cltRefs;  // clients read from the current source
  int m_nSourceState = SOURCE_BACKUP_LOCATION;
  CString m_strBackupLocation;  // text of 9138
  CEnhCombo m_cabinetLocCombo;  // 9180
  VEKDataType::CVekStr m_cabinetLocText;
  CRestoreFocusDoubleLstCtrl m_restoreFocusList;
  int m_nCategory = CATEGORY_CLIENTS;
  std::deque<CDocRef> m_docRefs;  // documents read from the current source
  CDocDblList* m_pDocList = nullptr;
  VEKDataType::CVekStr m_categoryText{CategoryName(CATEGORY_CLIENTS)};  // 9129
  int m_nMode = MODE_RESTORE;
  const char* m_pszSourceFolder = nullptr;  // mode 4: the received folder; not owned
  BYTE m_bCabinetQueried = 0;
  BYTE m_bCabinetAvailable = 0;
  vek_core_library::Path m_sysDataPath;  // "$SYSDATA" of the backup location
  CString m_strCabinetDataPath;          // data path of the chosen cabinet data location
  VEKDataType::CVekStr m_officeText;     // 9189
  VEKDataType::CVekStr m_dataLocationText;  // 9184
  CEnhCombo m_versionCombo;                 // 9191
  std::map<CString, CString> m_extractedVersions;  // cabinet version text to its extraction folder
  vek_core_library::TempfileAllocator m_tempFolders;
  CString m_strPrepInfo;  // text of the preparer combo kept for the office filter
  DWORD m_nOfficeFilterValue = 0;
  Office_filtering::ListBuilderOptions m_listOptions{"", 0, false};
  BYTE m_bInitialising = 0;
  BYTE m_bLastScanFound = 0;
  CUserPathCombo m_backupLocationCombo{1, 10};  // 9138

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  afx_msg void OnChangeBackupLocation();
  afx_msg void OnRefresh();
  afx_msg void OnCabinetCheck();
  afx_msg void OnSelendokCategory();
  afx_msg void OnSelendokCabinetLocation();
  afx_msg void OnSelendokVersion();
  afx_msg void OnSelendokBackupLocation();
  afx_msg void OnChangeOffice();
  afx_msg void OnRestore();
  afx_msg LRESULT OnInitialLoad(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadLists(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataLocationChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillCategoryCombo();
  void CommitCategoryText();
  // The edit manager's handler of focus moves (value: the dialog).
  static void OnNewControl(CWnd* pGained, CWnd* pLost, void* pValue);
  CString DetermineOfficeFilterText(const CString& dataLocation);
  bool ApplyOfficeFilter(const CString& filterText);
  // The user's default office in 9189, or its row 0 when that office does not exist.
  void SelectDefaultOffice();
  // Reads the content hint of the received folder into the category.
  void ReadContentHintCategory();

  // Helpers of the lists (CltRestoreLists.cpp).
  bool CabinetClients() const { return CabinetBoxInEffect() && m_nCategory == CATEGORY_CLIENTS; }
  void AfterClientMove();
  BOOL OnDocumentNotify(int nID, NMHDR* pHeader, LRESULT* pResult);
  BOOL OnDocumentCommand(WPARAM wParam, LPARAM lParam);
  void DispCabinetInfo(const CArray<int, int>& rows, LVDISPINFO* pInfo, bool bCheckBuffer);

  // Helpers of the sources (CltRestoreSources.cpp).
  // The chosen category's rows and the document lists filled from m_docRefs.
  void RefillDocumentLists();
  // The client lists built from m_cltRefs; the texts of the clients the host could not list are
  // shown in one message.
  void BuildClientLists(const CTaxCID* pCurClt);
  void ReportRejectedClients(const std::vector<CString>& rejected);
  // After "Clients Not Found" named another location: the backup location combo shows it.
  void SelectBackupLocation(const CString& location);
  // The Clients Not Found prompt, until the person names a location with clients (true), picks
  // another category or the cabinet, or cancels (false).
  bool AskForClients(CArchCltList& list);
  // Cancel in Clients Not Found: empty lists, nothing to restore.
  void ShowNoClients();

  // The cabinet's password check of a client before it is restored from there (CltRestoreRun.cpp):
  // false when the person did not give the client's password.
  bool ClientPasswordAccepted(const CCltRef& client);

  // Helpers of the cabinet source (CltRestoreCabinet.cpp).
  void EnableIds(std::initializer_list<int> ids, bool bEnable);
  // The cabinet data location follows the data location chosen in 9184.
  void FollowDataLocation(int nRow);
};
