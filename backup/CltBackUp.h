// CCltBackUp: the Backup dialog (template 5441, display id "FB"), in which the user chooses what to
// back up and where to. One class serves the Backup command and Send To:
//
//   mode                    who sets it                              OK button
//   MODE_BACKUP (0)         the default (RunBackupClientsDialog)     "&Backup" ("&Check Out" with check-out)
//   MODE_XML_EXPORT (5)     the "XML" destination radio, in Backup   "&Backup"
//   MODE_SEND_TO_EMAIL (1)  the Send To service, with SetSendToMode  "OK"
//   MODE_SEND_TO_FILE (2)   the Send To service, with SetSendToMode  "OK"
//
// The category combo (9110) chooses clients, or documents, system settings, product settings or
// Data Mining documents. Clients are chosen in the host's client double list (the base), the
// others in the document lists of CDocDblList (9111/9112), which the dialog owns; the two pairs
// share one place and one set of buttons, counters and product boxes, and the dialog routes their
// commands to the pair that is shown. In Backup the destination is a backup location folder
// (9115), the cabinet Stowcase (9188 with its data location 9190) or an encrypted XML export
// (9202 with its folder 9203); in Send To it is the service's working folder.
//
// OK checks the passwords and that the destination can be reached, then starts the work: the
// client status dialog (CCltBRStatus) for clients, the document status dialog
// (CDocBckupRstrStatus) for the other categories, each run modally while this dialog is hidden
// (clients) or already ended (documents). Nothing is copied before the destination has passed
// its checks.
//
// How the Send To service runs it (the object lives on the service's stack):
//
//   CCltBackUp dialog;                                      // in zero-filled storage
//   dialog.SetSendToMode(toFile ? MODE_SEND_TO_FILE : MODE_SEND_TO_EMAIL);
//   dialog.m_strSendToFolder = folder;                      // before DoModal
//   if (dialog.DoModal() == IDOK) {
//     description = dialog.m_strDescription;  dataFile = dialog.m_strDataFile;
//     password = dialog.m_strPassword;        category = dialog.m_categoryText;
//   }
//
// SetSendToMode(mode) takes MODE_SEND_TO_EMAIL or MODE_SEND_TO_FILE and must come before DoModal;
// the mode then stays for the dialog's life. The dialog shows no privilege check, no destination
// radios and no "Exclude unchanged" box in these modes; its help id is 5447. Both location combos
// list the user's "Send to location" folders (key "UserSendtoPaths") from then on; in
// MODE_SEND_TO_FILE the user picks the file destination there (9115, "File destination:"), in
// MODE_SEND_TO_EMAIL there is none. The password pair (9160/9162) is shown; OK with two different
// texts starts nothing.
//
// What the dialog leaves behind after DoModal has returned IDOK in a Send To mode:
// - m_strSendToFolder holds the copies: for clients, one client folder per chosen client as a
//   backup location holds them, with the list file CltBKLst.TV9; for documents and settings, the
//   files below their places (LETTERS\..., $SYSDATA\..., OFFICES\..., UPDATES\...). A client that
//   was not completed has its row in the status dialog and no complete folder there (the person
//   saw why); the folder may also be empty when nothing was chosen.
// - m_strDescription: "Zandrel 2019 clients: A1 (Smith), B2 (Jones)" for clients (the chosen
//   clients in the right list's order, ID and name), "Zandrel 2019 client documents", "... system
//   settings", "... product settings" or "... Data Mining documents" for the others.
// - m_strDataFile: the name under which the caller is to write the packed data file, with the
//   extension ".zpk": the file destination folder (MODE_SEND_TO_FILE; a separator is put between
//   them when it has none) followed by the first chosen client's ID (cut to 8 characters; "_" in
//   front of a device name such as CON) or by ZD19DOCS, ZD19SYST, ZD19PROD or ZD19DMDC; when a
//   file of that name exists there, the name is cut and numbered to one that does not
//   (ZD19DO-1.zpk, ZD19DO-2.zpk, ...). In MODE_SEND_TO_EMAIL it is the bare file name. The dialog
//   writes no file under this name.
//   Description and data file are both empty when the Clients category was confirmed with no
//   client chosen; in a document category they are set even when no document was chosen.
// - m_strPassword: the password the user typed (and verified); empty for none.
// - m_categoryText: the text of the category row ("Clients", "Documents", ...).
// The status dialogs of the Send To modes close by themselves when their run ends; IDOK comes back
// also when a client was not completed. Any other result (IDCANCEL: the user cancelled, or aborted
// the client status dialog) leaves nothing the caller may use; the working folder may then hold
// the clients copied before the abort.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include <afx/string.h>

#include "documents/Category.h"
#include "documents/DocDblList.h"
#include "host/clients/events.h"
#include "host/clients/vekdate.h"
#include "host/documents/docref.h"
#include "host/ui/combos/enhcombo.h"
#include "host/ui/combos/userpathcombo.h"
#include "host/ui/lists/cltfocusdbl.h"
#include "resources/resource.h"
#include "status/BRJob.h"

class CArchCltList;

class CCltBackUp : public CCltFocusDblLstCtrl {
  DECLARE_DYNAMIC(CCltBackUp)

 public:
  // The user path combos of the two locations: tag 1 (the backup locations), 10 folders.
  static constexpr int kPathComboTag = 1;
  static constexpr int kPathComboEntries = 10;

  // Backup mode, the Clients category, the host's default office.
  CCltBackUp();
  ~CCltBackUp() override;

  // Send To: MODE_SEND_TO_EMAIL or MODE_SEND_TO_FILE, before DoModal (see the header comment). The
  // "XML" radio calls it with MODE_XML_EXPORT. Both location combos list the send-to folders from
  // then on.
  void SetSendToMode(BRMode mode);

  // Backup mode asks the user's privilege to back up first: without it IDCANCEL, and nothing shown.
  INT_PTR DoModal() override;
  CString GetDispID() const override { return "FB"; }
  UINT GetHelpID(UINT nCtrlID) const override;

  // The ids the client double list asks for.
  int GetLeftListID() const override { return IDC_CLIENTS_AVAILABLE; }
  int GetRightListID() const override { return IDC_CLIENTS_SELECTED; }
  int GetAvailCountID() const override { return IDC_AVAILABLE_COUNT; }
  int GetHighlightedCountID() const override { return IDC_HIGHLIGHTED_COUNT; }
  int GetSelectedCountID() const override { return IDC_SELECTED_COUNT; }
  int GetSelectID() const override { return IDC_SELECT; }
  int GetRemoveID() const override { return IDC_REMOVE; }
  // After the base's counts: the check-out and encrypt boxes follow the chosen clients.
  void ShowNumLeft(int nID, int nKind) override;

  // The encrypt box's id, and a hook of the list reload (it does nothing here).
  virtual int GetEncryptID() const;
  virtual void OnListsReloaded(BOOL bReloaded);

  // The focus panel, extended by the "Exclude unchanged" box (9120) and the event text (9183).
  void SaveUMSCInfo() override;
  BOOL EnableRevertButton(BOOL bUpdateType) override;
  void ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr) override;
  void RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions = nullptr) override;
  void DisplayEventDesc() override;
  void InitDlgFields(int nFlags) override;

  // The data-location combo (9113) as an observer hears it; other combos go to the base.
  void cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;
  void cmbChangeCommit(CEnhCombo* pCombo, LPCTSTR text, int nRow) override;

  // The destinations (Backup mode).
  bool IsCabinetDestinationAvailable();  // asked once
  bool IsXmlBackupEnabled() const;       // read on every call
  CString GetCabinetDataPath() const;    // of the row chosen in 9190; "" without one
  void UpdateDestinationControls();
  void UpdateLocationTexts();

  // The send-to data file's name: a path of a file that exists is numbered until it names none
  // (a bare file name, which names no folder, stays as it is).
  static void MakeUniqueDataFileName(CString& path);
  // A path's drive ("C:\"), folder ("Out\"), name and extension (".zpk"), of its absolute form; all
  // four empty when it cannot be made absolute.
  static void SplitFilePath(LPCTSTR path, CString& drive, CString& folder, CString& name, CString& extension);
  // The data file's stem for a client ID: its first 8 characters, or "_" and the ID for a name
  // that is a device's.
  static CString DataFileStem(const CString& clientId);

  // Members in the order the dialog keeps them.
  CString m_strBackupLocation;  // 9115: the backup location, or the file destination
  CString m_strXmlLocation;     // 9203
  CString m_strPassword;        // 9160
  CString m_strVerify;          // 9162
  std::int8_t m_nCategory = CATEGORY_CLIENTS;
  std::deque<CDocRef> m_docRefs;  // the documents of the current category, which the document lists show
  std::unique_ptr<CDocDblList> m_pDocList;
  VEKDataType::CVekStr m_categoryText{"Clients"};  // 9110
  CString m_strDescription;                        // out, for Send To
  CString m_strDataFile;                           // out, for Send To
  BRMode m_nMode = MODE_BACKUP;
  CString m_strSendToFolder;                // in, from Send To: the working folder
  int m_bCheckOut = 0;                      // 9179
  VEKDataType::CVekStr m_officeText;        // 9114
  VEKDataType::CVekStr m_dataLocationText;  // 9113
  BYTE m_bCabinetQueried = 0;
  BYTE m_bCabinetAvailable = 0;
  int m_bEncrypt = 1;  // 9206
  CString m_strCabinetDataPath;
  CEnhCombo m_cabinetLocCombo;                                             // 9190
  VEKDataType::CVekStr m_cabinetLocText;                                   // 9190
  CUserPathCombo m_xmlLocationCombo{kPathComboTag, kPathComboEntries};     // 9203
  CUserPathCombo m_backupLocationCombo{kPathComboTag, kPathComboEntries};  // 9115
  BYTE m_bInitialising = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg void OnModifyBackupLocation();
  afx_msg void OnModifyXmlLocation();
  afx_msg void OnExcludeUnchanged();
  afx_msg void OnSelendokCategory();
  afx_msg void OnPasswordChange();
  afx_msg void OnVerifyChange();
  afx_msg void OnCheckOut();
  afx_msg void OnEncrypt();
  afx_msg void OnModifyEvent();
  afx_msg void OnBackupLocationRadio();
  afx_msg void OnCabinetRadio();
  afx_msg void OnXmlRadio();
  afx_msg void OnChangeOffice();
  afx_msg LRESULT OnReloadLists(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataLocationChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // First display (CltBackUp.cpp).
  void PrepareDocumentList();
  void BindOfficeCombo();
  void SelectOffice();
  void BindDataLocationCombo();
  void FillCategoryCombo();
  // The destination group at first display (CltBackUpDestinations.cpp).
  void InitBackupDestinations();
  void InitSendToLayout();

  // Categories and lists (CltBackUpLists.cpp).
  static void OnNewControl(CWnd* pGained, CWnd* pLost, void* pValue);
  void SwitchCategory(int nRow);
  void ShowCategoryControls();
  void RefreshLists();
  void RebuildDocRefs();
  BOOL RouteDocumentCommand(int nID);
  void SelectAllDocuments();
  BOOL RouteDocumentNotify(int nID, NMHDR* pHeader, LRESULT* pResult);
  void BuildClientList();
  bool IsClients() const { return m_nCategory == CATEGORY_CLIENTS; }
  bool ExcludeBoxTicked() const;

  // Destinations (CltBackUpDestinations.cpp).
  bool IsCabinetChosen() const;
  bool IsXmlChosen() const;
  void UpdateOkText();
  void EnableCheckOutAndEncrypt();
  CString CurrentRowText(const CComboBox& combo) const;

  // Starting the work (CltBackUpStart.cpp).
  bool PassDriveCheck();
  void StartDocuments(CString destination);
  void StartClients(CString destination);
  bool ChooseClientDestination(CString& destination, std::unique_ptr<CArchCltList>& list);
  bool AskForAnotherLocation(CString& location);
  bool AskForReachableLocation(CString& destination);
  void AskForImportUtility();
  CEventID GetStatusEventID() const;

  // The send-to description and data file (CltBackUpSendTo.cpp).
  void NameDocumentSendTo();
  void NameClientSendTo(const std::deque<CCltRef>& clients);

  // The controls shown, enabled and ticked.
  void Show(int nID, bool bShow);
  void Enable(int nID, bool bEnable);
  bool IsTicked(int nID) const;
  void Tick(int nID, bool bTicked);
  void FocusControl(int nID);
};
