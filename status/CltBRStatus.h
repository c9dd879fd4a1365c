// CCltBRStatus: the modal dialog that runs a client backup, send-to, restore, receive-from or
// encrypted XML export (template 5444, "Backup Status"; "Restore Status" for a restore). It
// walks the clients one by one on its own thread: for each it shows "Client %d of %d", lets one
// worker (CBckupRstrClt) copy the client, adds the client's row with its completion code to the
// list and moves the progress bar. Between clients it pumps the message queue, so that the Abort
// button is answered; codes 4, 5 and 7 end the run.
#pragma once

#include <deque>
#include <optional>
#include <vector>
#include <string>

#include <afx/controls.h>
#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/cltref.h"
#include "host/clients/events.h"
#include "host/ui/vekdialog.h"
#include "status/BRJob.h"
#include "status/StatusCode.h"
#include "status/StatusListCtrl.h"

class CArchCltList;
class CCommitQueue;
class CException;
class CBckupRstrClt;
class VEKOleObject;

class CCltBRStatus : public CVekDialog {
  DECLARE_DYNAMIC(CCltBRStatus)

 public:
  // Clients of tax system 2 that belong to a consolidated group (flag bit 0x800) are processed
  // after all others; both groups keep the order given.
  CCltBRStatus(const std::deque<CCltRef>& clients, const CString& srcPath, const CString& dstPath,
               CArchCltList* pArchList, bool bBackup, BRMode mode, bool bOpenRestoredClt, CEventID event, bool bCabinet,
               bool bCheckOut, bool bEncrypt);
  ~CCltBRStatus() override = default;

  // The client's history gets the run's event with what happened (the worker calls it after it
  // has backed a client up).
  void AddClientEvent();
  // 1: records the check-out as the client's event and status; 2: checks the client out (a
  // standing lock) and locks its depreciation data; any other value cancels a check-out.
  void SetCheckOutState(int n);
  // The current client's encrypted XML files in the XML folder; the client export's path.
  std::string exportEncryptedClientDataXML();

  // The file being copied, in the "Source File" and "Destination File" lines, repainted.
  void ShowFileNames(LPCTSTR source, LPCTSTR destination);
  const CStatusListCtrl& GetStatusList() const { return m_statusList; }

  // Members in the order the dialog keeps them; the worker reads the job, the archive list, the
  // open client and the animation.
  std::deque<CCltRef> m_clients;
  BRJob m_job;
  CStatusListCtrl m_statusList;
  CArchCltList* m_pArchList = nullptr;  // not owned; null for a restore
  bool m_bOpenRestoredClt = false;
  int m_nEndResult = 0;  // IDCANCEL after a confirmed abort
  int m_nContinue = 1;   // 0 once the run must stop before the next client
  int m_nLastProcessResult = 0;
  int m_nTotal = 0;
  int m_nIndex = 0;
  bool m_bAutoClose = false;     // set by callers: close by itself when the run ends
  bool m_bAnswerPreset = false;  // set by callers: g_overwriteAnswer is preset
  // Set by callers of a backup that nobody watches row by row (the unattended backup): each
  // client's commit may wait while the next clients are copied, and its row comes with it. A
  // watched dialog shows each client's row before the next client begins.
  bool m_bCommitsMayWait = false;
  // During a run that saves the host's client list in batches: the commit records of the clients
  // it has put in the data location stay until a save of the list names them (NoteUnlistedRecord),
  // so that a run killed in between leaves the next one the clients to list.
  bool m_bListSavedInBatches = false;
  void NoteUnlistedRecord(const CString& record);
  bool m_bCheckOut = false;
  bool m_bEncrypt = false;  // passed on to the worker: keep the client archive encrypted
  CCltRef m_curClient;
  CTaxCID m_openCltID;  // the client the host had open when the run started
  CEventID m_event;
  CAnimateCtrl m_animate;
  CProgressCtrl m_progress;
  CString m_strClientOf;
  CEventData m_savedStatusEvent;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDoBackupRestoreProcess(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowClientHeader();
  void ShowClientOf();
  void PlayAnimation();
  // A client's turn in every mode but MODE_XML_EXPORT: its completion code. An exception of a file
  // operation ends the client, never the run's dialog.
  // Nothing when the client's copy is handed to the run's commit queue, whose row it gets when it
  // is committed.
  std::optional<StatusCode> ProcessClient(VEKOleObject& cabinet, bool& bSkipCheck);
  // A failure that came as an exception: the system's text (or the exception's) in an OK box.
  void ReportFailure(const CException& error);
  void ExportClientXml();
  // The check-in prompt of a backup to the cabinet; false when the client is not processed.
  bool CheckDrawerIn(CBckupRstrClt& worker, VEKOleObject& cabinet, bool& bSkipCheck);
  // The backup time and flag a backup sets on the client before its files are copied, so that its
  // copy carries them, with what they were before.
  struct BackupMark {
    bool made = false;
    __time64_t previousTime = 0;
    BOOL previousFlag = FALSE;
  };
  BackupMark MarkBackedUp();
  // A client whose backup stopped early gets back the time and flag of its last real backup.
  void UnmarkBackedUp(const BackupMark& mark);
  void FindRestoredRecord();
  // 0, 1 or 3: how the client's check-out state must be put back after its restore.
  int CheckClientState(const CTaxCID& id);
  void RestoreCheckState(int state);
  void UpdateClientLists();
  // The noted records go once the host's client list file holds every change.
  void DropListedRecords();
  // Before a restore: the clients that an interrupted run put in the data location and that the
  // host's list may not hold yet are listed (their records go with the next save).
  void ListInterruptedRestores();
  std::vector<CString> m_unlistedRecords;
  // The client's row with its code, and the progress bar moved past it.
  void AddClientRow(int index, StatusCode code);
  // A backed-up client's staged copy goes to the commit queue; once it is committed, it is what
  // a client backed up is (catalogued, the client lists, a check-out), else it gets its marks back.
  void CommitLater(CBckupRstrClt& worker, const BackupMark& mark);
  CCommitQueue* m_pCommits = nullptr;  // during a run that lets its commits wait
  bool m_bCommitFailed = false;        // a commit that waited failed: the run ends
  void PumpMessages();
  void FinishRun();
  void OpenRestoredClient();
};
