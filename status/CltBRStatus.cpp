/*
 * Takes a list of clients through backup, sending, restore or XML export while a dialog shows the
 * progress. OnInitDialog posts a message to itself, and its handler loops over the clients on the
 * dialog's own thread, pumping messages between them so that Cancel can clear m_nContinue.
 * ProcessClient either yields a status code, shown as a row at once, or queues the commit, whose
 * callback adds the row later. The helpers work on m_curClient, which must therefore be set before
 * they are called. FinishRun changes the button to Done, by which OnCancel tells closing from
 * aborting.
 */
#include "status/CltBRStatus.h"

#include <algorithm>

#include <afx/ddx.h>
#include <afx/msgbox.h>
#include <afx/msgmap.h>
#include <afx/resources.h>
#include <afx/thread.h>
#include <win32/errors.h>
#include <win32/wintime.h>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "engine/CltStaging.h"
#include "engine/CommitQueue.h"
#include "engine/SystemText.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/vekole.h"
#include "host/clients/cltkey.h"
#include "host/files/cltzip.h"
#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "resources/resource.h"
#include "restore/OverwriteAnswer.h"
#include "restore/OverwriteDlg.h"
#include "status/CommitsBeforeQuestions.h"
#include "status/PrivateMessages.h"
#include "status/StatusCode.h"

IMPLEMENT_DYNAMIC(CCltBRStatus, CVekDialog)

namespace {

constexpr const char* kLogChannel = "::import";
constexpr const char* kClip = "filecopy.avi";
constexpr const char* kDoneText = "&Done";
constexpr const char* kCheckedOutReason = "checked out";
constexpr int kPostRetries = 100;  // after the first attempt
constexpr int kClientListBatch = 32;  // host client list changes saved together
constexpr int kConvertAhead = 32;     // clients whose archives are read ahead
constexpr int kCommitsWaiting = 16;   // clients whose commits wait while the next ones are copied
constexpr TaxSys kConsolidatedSystem = tsCorporation;  // system value 2
constexpr DWORD kBackedUpFlag = kCltBackedUp;          // flag bit 1

__time64_t Now() { return _time64(nullptr); }

// Both conditions are needed: a client of another system keeps its place even when it carries the
// group member flag.
bool OrderedLast(const CCltRef& client) {
  return client.GetSys() == kConsolidatedSystem && client.GetBMVal(kCltGroupMember);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCltBRStatus, CVekDialog)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_STATUS_LIST, OnColumnClick)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_STATUS_LIST, OnGetDispInfo)
  ON_MESSAGE(WM_DO_BACKUP_RESTORE_PROCESS, OnDoBackupRestoreProcess)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CCltBRStatus::CCltBRStatus(const std::deque<CCltRef>& clients, const CString& srcPath, const CString& dstPath,
                           CArchCltList* pArchList, bool bBackup, BRMode mode, bool bOpenRestoredClt, CEventID event,
                           bool bCabinet, bool bCheckOut, bool bEncrypt)
    : CVekDialog(IDD_BACKUP_STATUS, nullptr, 0),
      m_clients(clients),
      m_pArchList(pArchList),
      m_bOpenRestoredClt(bOpenRestoredClt),
      m_bCheckOut(bCheckOut),
      m_bEncrypt(bEncrypt),
      m_event(event) {
  m_job.m_strSrcPath = srcPath;
  m_job.m_strDstPath = dstPath;
  m_job.m_bBackup = bBackup;
  m_job.m_bCabinet = bCabinet;
  m_job.m_mode = mode;
  // Moves the OrderedLast clients to the end and keeps the order otherwise: A, B, C with B ordered
  // last becomes A, C, B. It has to happen before the dialog opens, because the status list is set
  // up from m_clients and rows are later added by index into it.
  std::stable_partition(m_clients.begin(), m_clients.end(), [](const CCltRef& client) { return !OrderedLast(client); });
}

void CCltBRStatus::DoDataExchange(CDataExchange* pDX) {
  CVekDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ANIMATION, m_animate);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Text(pDX, IDC_CLIENT_OF, m_strClientOf);
}

BOOL CCltBRStatus::OnInitDialog() {
  CVekDialog::OnInitDialog();
  m_statusList.SetUpColumns(this, m_clients);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  m_job.m_strDepPath = settings != nullptr ? settings->GetPath(host::kPathSecondData) : CString();
  // When m_bAnswerPreset is already set, the answer in g_overwriteAnswer is left alone, so a Yes
  // To All given before this dialog opened still counts.
  if (!m_bAnswerPreset) {
    g_overwriteAnswer = OverwriteAnswer::Cancel;
    m_bAnswerPreset = true;
  }

  m_animate.ShowWindow(SW_SHOW);
  const CString clip = wtxGetApp()->GetAppFolder() + kClip;
  m_animate.SendMessage(ACM_OPEN, reinterpret_cast<WPARAM>(AfxFindResourceHandle(kClip, "AVI")),
                        reinterpret_cast<LPARAM>(clip.GetString()));
  if (!m_job.m_bBackup) SetWindowText("Restore Status");

  // The run starts once the dialog is on screen.
  for (int attempt = 0; attempt <= kPostRetries; ++attempt) {
    // Posting lets OnInitDialog return before the handler runs. The loop makes at most 101
    // attempts, the first and 100 retries.
    if (PostMessage(WM_DO_BACKUP_RESTORE_PROCESS, 0, 0)) return TRUE;
    CString failure;
    failure.Format("PostMessage failed: error code %ld", static_cast<long>(GetLastError()));
    vek_core_library::dbg::log(kLogChannel) << "Posted message WM_DO_BACKUP_RESTORE_PROCESS, result: " << failure;
  }
  vek_core_library::dbg::log(kLogChannel) << "Backup/Restore process failed to initiate.";
  // Without the message no run would start and the button would never become Done, so the dialog
  // closes with IDCANCEL.
  EndDialog(IDCANCEL);
  return TRUE;
}

void CCltBRStatus::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  m_statusList.SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR));
  *pResult = 0;
}

void CCltBRStatus::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  m_statusList.GetDispInfo(reinterpret_cast<NMLVDISPINFO*>(pNMHDR));
  *pResult = 0;
}

// Plays from frame 0 to the last frame (-1) and repeats without end (-1), until OnCancel stops it
// or FinishRun closes the clip.
void CCltBRStatus::PlayAnimation() { m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)); }

void CCltBRStatus::ShowClientHeader() {
  SetDlgItemText(IDC_CLIENT_HEADER, CString("Client:  ") + m_curClient.GetCltID().GetData() + "     " +
                                        m_curClient.GetName());
}

// UpdateWindow paints the text at once. The run occupies this thread, so an ordinary paint message
// could wait until messages are next pumped.
void CCltBRStatus::ShowClientOf() {
  m_strClientOf.Format("Client %d of %d", m_nIndex + 1, m_nTotal);
  SetDlgItemText(IDC_CLIENT_OF, m_strClientOf);
  UpdateWindow();
}

void CCltBRStatus::ShowFileNames(LPCTSTR source, LPCTSTR destination) {
  SetDlgItemText(IDC_SOURCE_FILE, source);
  SetDlgItemText(IDC_DESTINATION_FILE, destination);
  UpdateWindow();
}

LRESULT CCltBRStatus::OnDoBackupRestoreProcess(WPARAM, LPARAM) {
  m_nTotal = static_cast<int>(m_clients.size());
  m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, m_nTotal));
  ITaxApp* app = wtxGetApp();
  if (app->GetOpenClientID(nullptr)) app->GetOpenClientID(&m_openCltID);
  VEKOleObject cabinet;
  cabinet.create("Application", VEKOle::Cabinet, -1);
  bool bSkipCheck = false;
  m_animate.ShowWindow(SW_SHOW);
  PlayAnimation();
  // The host's client list is saved in batches, and once more when the run ends, instead of once
  // for every client (its file grows with the firm). A backup changes only each client's backup
  // mark there, which the client's own general file holds too; a restore's commit records stay
  // until a save lists their clients.
  const bool batched = !m_job.m_bCabinet && m_job.m_mode != MODE_XML_EXPORT;
  // Ends the batch even when an exception leaves the handler. On the normal way out FinishRun has
  // already called EndBatch, because it needs the result before it can drop the restore records.
  struct ClientListBatch {
    bool on;
    ~ClientListBatch() {
      if (on) CTax::inst().CltList()->EndBatch();
    }
  } batch{batched};
  if (batched) CTax::inst().CltList()->BeginBatch(kClientListBatch);
  m_bListSavedInBatches = batched;
  // Comes after BeginBatch so that the clients it puts in the list are saved with the batch.
  if (batched && !m_job.m_bBackup) ListInterruptedRestores();
  // The next clients' archives are read (their keys derived) on the work pool while this client is
  // copied; each conversion takes its reading only if the archive is still the file that was read.
  const bool ahead = !m_job.m_bCabinet && m_job.m_mode != MODE_XML_EXPORT && !(m_job.m_bBackup && m_bEncrypt);
  int aheadUpTo = 0;  // the clients below it have been started
  // An unattended backup into a folder commits each client while the next ones are copied: the
  // flushes its commit waits for run on the work pool, its renames and its row come in order on
  // this thread, and every one is taken before the run asks or tells anything, and before it ends.
  std::optional<CCommitQueue> commits;
  std::optional<CCommitsBeforeQuestions> questionsWait;
  // m_pCommits doubles as the switch for waiting commits: ProcessClient asks the worker to leave
  // the commit open only while it is set. Cabinet runs and XML exports never get here, since
  // batched is false for them.
  if (batched && m_job.m_bBackup && m_bCommitsMayWait) {
    commits.emplace(kCommitsWaiting);
    questionsWait.emplace(*commits);
    m_pCommits = &*commits;
  }
  // Declared after the queue and so destroyed before it: m_pCommits is cleared while the queue
  // still exists, also when an exception ends the handler, and never points to a destroyed queue.
  struct Detach {
    CCltBRStatus& dialog;
    ~Detach() { dialog.m_pCommits = nullptr; }
  } detach{*this};

  for (m_nIndex = 0; m_nIndex < m_nTotal; ++m_nIndex) {
    // CheckClientState fills this only when it returns 3, so it is emptied here to keep one
    // client's status event from being carried over to the next.
    m_savedStatusEvent = CEventData();
    if (m_nContinue == 0) break;
    m_curClient = m_clients[static_cast<std::size_t>(m_nIndex)];
    // An export yields no status code, so it passes over the steps below that copy, commit and add
    // a row.
    if (m_job.m_mode == MODE_XML_EXPORT) {
      ExportClientXml();
      continue;
    }
    ShowClientHeader();
    ShowClientOf();
    m_job.m_cid = m_curClient.GetCltID();
    m_job.m_fye = m_curClient.GetFYE();
    // Keeps a window of 32 clients started beyond the current one. With 100 clients, index 0
    // starts clients 1 to 32 and index 1 only adds client 33; near the end m_nTotal cuts the
    // window short. aheadUpTo never goes back, so no client is started twice.
    for (aheadUpTo = std::max(aheadUpTo, m_nIndex + 1); ahead && aheadUpTo < std::min(m_nTotal, m_nIndex + 1 + kConvertAhead);
         ++aheadUpTo) {
      const CString archive = CBckupRstrClt::ArchiveToConvert(m_job, m_clients[static_cast<std::size_t>(aheadUpTo)]);
      if (!archive.IsEmpty()) CTaxCltZip::ConvertAhead(archive, !m_job.m_bBackup);
    }

    const std::optional<StatusCode> code = ProcessClient(cabinet, bSkipCheck);
    if (code) {
      if (m_pCommits != nullptr) m_pCommits->TakeAll();  // the rows before it first
      AddClientRow(m_nIndex, *code);
      if (EndsRun(*code)) break;
    } else {
      // ProcessClient returns no code only after CommitLater has put the commit in the queue, so
      // m_pCommits is set here.
      m_pCommits->TakeReady();
    }
    // Set by the commit callbacks, possibly for a client several places back. One failed commit
    // ends the run, but the commits still waiting are taken after the loop, so those clients get
    // their rows too.
    if (m_bCommitFailed) break;
    UpdateWindow();
    PumpMessages();
  }
  if (m_pCommits != nullptr) m_pCommits->TakeAll();
  questionsWait.reset();
  FinishRun();
  return 0;
}

void CCltBRStatus::NoteUnlistedRecord(const CString& record) { m_unlistedRecords.push_back(record); }

// A record may go only when the saved list holds its client. While the list has unsaved changes
// nothing is deleted, and the records wait for a later call; if the run dies before that, they are
// still on disk for ListInterruptedRestores to find.
void CCltBRStatus::DropListedRecords() {
  if (CTax::inst().CltList()->HasUnsavedChanges()) return;
  for (const CString& record : m_unlistedRecords) CCltStaging::DeleteRecord(record);
  m_unlistedRecords.clear();
}

// Picks up clients whose records were left in the destination by a restore that ended before the
// list was saved. A record is noted even when its client cannot be attached, so it is deleted with
// the others after the save instead of being found again by each run.
void CCltBRStatus::ListInterruptedRestores() {
  for (const CCltStaging::FoundRecord& found : CCltStaging::SweepLocation(m_job.m_strDstPath)) {
    CTaxCltKey key;
    if (key.bAttach(found.id, false)) CTax::inst().CltList()->SetClt(key);
    NoteUnlistedRecord(found.path);
  }
  DropListedRecords();
}

// Takes the index as a parameter because a waiting commit adds its row when m_nIndex is already
// further on. The bar shows clients finished: index 0 sets it to 1, and the last index sets it to
// m_nTotal.
void CCltBRStatus::AddClientRow(int index, StatusCode code) {
  m_statusList.AddStatusRow(index, code);
  m_progress.SetPos(index + 1);
}

// Hands the staged copy to the queue together with everything its callback needs. Client, index
// and mark are captured by value, since the run has usually moved on when the callback comes: the
// commit of client 2 may be taken while client 5 is current, and its row, lists and messages must
// still be those of client 2.
void CCltBRStatus::CommitLater(CBckupRstrClt& worker, const BackupMark& mark) {
  const std::unique_ptr<CCltStaging>& staging = worker.m_stagedCopy;
  // Read before the call below, because staging refers to the worker's own pointer, which is given
  // away there.
  const CString record = staging->RecordPath();
  m_pCommits->Add(std::move(worker.m_stagedCopy), [this, client = m_curClient, index = m_nIndex, mark, record](DWORD error) {
    // What follows a commit works on the current client, as it does when nothing waits.
    const CCltRef current = m_curClient;
    m_curClient = client;
    try {
      if (error == 0) {
        if (m_pArchList != nullptr) m_pArchList->NoteCommitted(record);
        UpdateClientLists();
        if (m_bCheckOut) SetCheckOutState(2);
        AddClientRow(index, StatusCode::Done);
      } else {
        vek_core_library::dbg::log(kLogChannel) << "the commit of " << client.GetCltID().GetString()
                                                << " failed: error " << error;
        AfxMessageBox(SystemText(error), MB_OK);
        // MarkBackedUp had already stamped the client in the data location, so a backup that never
        // took its final place has to give the earlier time and flag back.
        UnmarkBackedUp(mark);
        AddClientRow(index, StatusCode::Failed);
        m_bCommitFailed = true;
      }
    } catch (const CException& failure) {
      // No exception may pass from here, or m_curClient would stay on the earlier client while the
      // run goes on with another.
      ReportFailure(failure);
      AddClientRow(index, StatusCode::Failed);
      m_bCommitFailed = true;
    } catch (const std::exception& failure) {
      AfxMessageBox(failure.what(), MB_OK);
      AddClientRow(index, StatusCode::Failed);
      m_bCommitFailed = true;
    }
    m_curClient = current;
  });
}

// Returns the client's status code, or nothing when its commit was queued. A result of Done is set
// in advance and replaced by whichever step fails or is refused; an exception becomes Failed here,
// so the loop needs no handling of its own.
std::optional<StatusCode> CCltBRStatus::ProcessClient(VEKOleObject& cabinet, bool& bSkipCheck) {
  CBckupRstrClt worker(this, m_bOpenRestoredClt, m_bCheckOut, m_bEncrypt);
  worker.m_bCommitLater = m_pCommits != nullptr;
  if (m_nContinue != 0) worker.m_nResult = StatusCode::Done;
  BackupMark mark;
  bool bMade = false;
  try {
    if (CheckDrawerIn(worker, cabinet, bSkipCheck) && m_nContinue != 0) {
      int state = 0;
      // Both sides must come before Process. A backup is stamped first, so that the files copied
      // already carry the new backup time, and mark keeps the old values for undoing it. For a
      // restore the check-out state is read now, because the restore replaces the client it is
      // read from.
      if (m_job.m_bBackup)
        mark = MarkBackedUp();
      else
        state = CheckClientState(m_curClient.GetCltID());
      m_nLastProcessResult = 0;
      m_nLastProcessResult = worker.Process() ? 1 : 0;
      // A backup in which a file failed is not a backup of the client: the catalogue does not list
      // it and the data location never claims it.
      bMade = m_nLastProcessResult != 0 && (!m_job.m_bBackup || worker.m_nResult == StatusCode::Done);
      if (!bMade) {
        // Emptying mark after the undo keeps a later step from undoing it a second time.
        UnmarkBackedUp(mark);
        mark = BackupMark();
      }
      if (bMade && worker.m_stagedCopy != nullptr) {
        CommitLater(worker, mark);
        // The callback does the list and check-out work once the commit has succeeded, so the
        // steps below must not run as well.
        return std::nullopt;
      }
      if (bMade) {
        // A restore from the cabinet looks up the client's record first, because the steps after
        // it attach to whatever m_curClient names.
        if (!m_job.m_bBackup && m_job.m_bCabinet) FindRestoredRecord();
        if (!m_job.m_bBackup) {
          if (state != 0) RestoreCheckState(state);
          AddClientEvent();
        }
        UpdateClientLists();
        if (m_job.m_bBackup && m_bCheckOut) SetCheckOutState(2);
      }
    }
  } catch (const CException& error) {
    // No file operation's exception leaves the run: it is the client's failure, told as the
    // system tells it; the worker has let go of the client and of anything half written.
    ReportFailure(error);
    if (!bMade) UnmarkBackedUp(mark);  // it keeps the backup time of its last backup
    m_nLastProcessResult = 0;
    worker.m_nResult = StatusCode::Failed;
  } catch (const std::exception& error) {
    vek_core_library::dbg::log(kLogChannel) << "the client " << m_curClient.GetCltID().GetString()
                                            << " ended with: " << error.what();
    AfxMessageBox(error.what(), MB_OK);
    if (!bMade) UnmarkBackedUp(mark);
    m_nLastProcessResult = 0;
    worker.m_nResult = StatusCode::Failed;
  }
  return worker.m_nResult;
}

// Prefers the system's own text when a file exception carries an error code above 0, and falls
// back on the exception's text when there is no such code or the system has no text for it. The
// log gets the exception's text in either case.
void CCltBRStatus::ReportFailure(const CException& error) {
  const CFileException* file = dynamic_cast<const CFileException*>(&error);
  CString text;
  if (file != nullptr && file->m_lOsError > 0) text = SystemText(static_cast<DWORD>(file->m_lOsError));
  if (text.IsEmpty()) text = error.What().c_str();
  vek_core_library::dbg::log(kLogChannel) << "the client " << m_curClient.GetCltID().GetString() << " ended with: "
                                          << error.What();
  AfxMessageBox(text, MB_OK);
}

void CCltBRStatus::ExportClientXml() {
  const std::string written = exportEncryptedClientDataXML();
  AddClientEvent();
  ShowClientHeader();
  ShowClientOf();
  ShowFileNames(m_job.m_strSrcPath, written.c_str());
}

// Returns whether the client is to be backed up. It is true without a question outside cabinet
// backups, when there is no cabinet object, and after Yes To All, which bSkipCheck remembers for
// the rest of the run. No skips only this client; Cancel also clears m_nContinue, which ends the
// run.
bool CCltBRStatus::CheckDrawerIn(CBckupRstrClt& worker, VEKOleObject& cabinet, bool& bSkipCheck) {
  if (!m_job.m_bBackup || !m_job.m_bCabinet || bSkipCheck || cabinet.isNil()) return true;
  cabinet.call("setMiscOption", OParamList{OParam("use_data_path"), OParam(m_job.m_strDstPath)});
  if (cabinet.call("isClientCheckedOut", OParamList(OParam(m_curClient.GetCltID().GetString()))).intRep() == 0)
    return true;
  COverwriteDlg prompt(IDD_CHECK_DRAWER_IN, this);
  prompt.m_cid = m_curClient.GetCltID();
  g_overwriteAnswer = OverwriteAnswer::Cancel;
  prompt.DoModal();
  switch (g_overwriteAnswer) {
    case OverwriteAnswer::YesToAll:
      bSkipCheck = true;
      return true;
    case OverwriteAnswer::No:
      worker.m_nResult = StatusCode::DrawerCheckedOut;
      return false;
    case OverwriteAnswer::Cancel:
      m_nContinue = 0;
      worker.m_nResult = StatusCode::Aborted;
      return false;
    case OverwriteAnswer::Yes:
      return true;
  }
  return true;
}

// Stamps the client with the current time and the backed-up flag, in MODE_BACKUP only, and returns
// the values it replaced. In the other modes, or when the client cannot be attached, the mark
// comes back with made false and UnmarkBackedUp does nothing with it. If the host has this client
// open, the change goes through that open object rather than a second one.
CCltBRStatus::BackupMark CCltBRStatus::MarkBackedUp() {
  const bool bBackupMode = m_job.m_mode == MODE_BACKUP;
  BackupMark mark;
  CTaxClt* open = wtxGetApp()->GetOpenClient();
  if (open != nullptr && open->GetCltID() == m_curClient.GetCltID()) {
    if (bBackupMode) {
      mark = {true, open->GetDateTime(kDateTimeBackup), open->GetBMVal(kBackedUpFlag)};
      open->SetDate(kDateTimeBackup, Now());
      open->SetBMVal(kBackedUpFlag, TRUE);
    }
    open->PRPF_CheckForNewCodes();
    return mark;
  }
  CTaxClt client;
  if (!client.bAttach(m_curClient)) return mark;
  if (bBackupMode) {
    mark = {true, client.GetDateTime(kDateTimeBackup), client.GetBMVal(kBackedUpFlag)};
    client.SetDate(kDateTimeBackup, Now());
    client.SetBMVal(kBackedUpFlag, TRUE);
  }
  client.Detach(0);
  return mark;
}

void CCltBRStatus::UnmarkBackedUp(const BackupMark& mark) {
  if (!mark.made) return;
  // Looked up again rather than remembered from MarkBackedUp, as messages are pumped between the
  // two calls when a commit waits, and the open client may have changed.
  CTaxClt* open = wtxGetApp()->GetOpenClient();
  if (open != nullptr && open->GetCltID() == m_curClient.GetCltID()) {
    open->SetDate(kDateTimeBackup, mark.previousTime);
    open->SetBMVal(kBackedUpFlag, mark.previousFlag);
    return;
  }
  CTaxClt client;
  if (!client.bAttach(m_curClient)) return;
  client.SetDate(kDateTimeBackup, mark.previousTime);
  client.SetBMVal(kBackedUpFlag, mark.previousFlag);
  client.Detach(0);
}

// Points m_curClient at the record the restore produced. The system it already names is tried
// first; if that is tsNone or does not attach, the systems are tried in table order, without
// tsIndividualLegacy, and the first that attaches wins. When none does, m_curClient keeps its
// value.
void CCltBRStatus::FindRestoredRecord() {
  const CTaxCID id = m_curClient.GetCltID();
  CTaxCltKey key;
  BOOL found = m_curClient.GetSys() != tsNone && key.bAttach(id, m_curClient.GetSys());
  for (int i = 0; !found && i < kTaxSysCount; ++i) {
    if (mptsTaxSys[i] == tsIndividualLegacy) continue;
    found = key.bAttach(id, mptsTaxSys[i]);
  }
  if (found) m_curClient = key;
  CTaxClt client;
  if (client.bAttach(m_curClient)) m_curClient = client;
}

void CCltBRStatus::AddClientEvent() {
  CTaxCltKey key;
  if (!key.bAttach(m_curClient)) return;
  const __time64_t now = Now();
  CEventData event(m_event, now);
  if (!m_job.m_bBackup) {
    if (m_job.m_bCabinet) event.addWhat(CEventData(CEventIDList::SWBRestored, now));
    if (m_job.m_mode == MODE_RESTORE)
      event.addWhat(CString("From ") + m_job.m_strSrcPath);
    else if (m_job.m_mode == MODE_RECEIVE_FROM)
      event.addWhat(CString("From ZPK file created via Send To"));
  } else if (m_job.m_mode == MODE_BACKUP || m_job.m_mode == MODE_XML_EXPORT) {
    event.addWhat(CString("To ") + m_job.m_strDstPath);
  }
  key.AddEvent(event);
}

// Returns 1 when the current user holds the client's lock with a reason, or the list shows it
// checked out; 3 when its last status is a check-in or a cancelled check-out, whose event is saved
// for RestoreCheckState; otherwise 0. The lock is asked first and outweighs the list, while
// another user's lock leaves the decision to the list.
int CCltBRStatus::CheckClientState(const CTaxCID& id) {
  ITaxApp* app = wtxGetApp();
  CString owner;
  CString reason;
  if (app->QueryClientLock(id.GetData(), &owner, &reason) && owner == app->GetUserName() && !reason.IsEmpty())
    return 1;
  CCltRef listed;
  const CEventID status = CTax::inst().CltList()->GetClt(id, &listed) ? listed.GetCurrentStatusID() : CEventID();
  if (status == CEventIDList::CltCheckOutCancel || status == CEventIDList::CltCheckIn) {
    m_savedStatusEvent = listed.GetCurrentStatusEvent();
    return 3;
  }
  return status == CEventIDList::CltCheckOut ? 1 : 0;
}

// Called after a restore with the state read before it. State 1 checks the client in; state 3 puts
// the saved status event back and unlocks the client. In both cases a depreciation lock that has a
// reason is released too.
void CCltBRStatus::RestoreCheckState(int state) {
  CTaxCltKey key;
  if (!key.bAttach(m_curClient)) return;
  const CTaxCID id = m_curClient.GetCltID();
  if (state == 1) {
    key.checkIn(0);
  } else if (state == 3 && !m_savedStatusEvent.IsEmpty()) {
    key.AddEvent(m_savedStatusEvent);
    key.SetCurrentStatusEvent(m_savedStatusEvent);
    wtxGetApp()->UnlockClient(id.GetData());
  }
  IDepApp* dep = wdpGetApp();
  CString owner;
  CString reason;
  if (dep != nullptr && dep->QueryClientLock(id.GetData(), &owner, &reason) && !reason.IsEmpty())
    dep->UnlockClient(id.GetData());
}

// With 1 only the check-out event is recorded. Other values go through checkOut, with 1 for n == 2
// and 0 otherwise, and then lock the client in the depreciation application.
void CCltBRStatus::SetCheckOutState(int n) {
  CTaxCltKey key;
  if (!key.bAttach(m_curClient)) return;
  if (n == 1) {
    const CEventData event(CEventIDList::CltCheckOut, Now());
    key.AddEvent(event);
    key.SetCurrentStatusEvent(event);
    return;
  }
  key.checkOut(n == 2 ? 1 : 0);
  IDepApp* dep = wdpGetApp();
  if (dep == nullptr) return;
  const CTaxCID id = m_curClient.GetCltID();
  CString owner;
  // No owner, or the current user as owner, leads to the lock being set; only another user's lock
  // is left in place.
  const bool heldByAnother = dep->GetLockOwner(id.GetData(), &owner) && owner != wtxGetApp()->GetUserName();
  if (!heldByAnother) dep->LockClient(id.GetData(), kCheckedOutReason);
}

void CCltBRStatus::UpdateClientLists() {
  CCltList* list = CTax::inst().CltList();
  if (m_job.m_bBackup) {
    if (m_job.m_bCabinet) return;
    CTaxClt client;
    // A client that cannot be attached is still catalogued, with the data m_curClient already has,
    // because its backup has been made.
    if (!client.bAttach(m_curClient)) {
      if (m_pArchList != nullptr) m_pArchList->AddClt(m_curClient);
      return;
    }
    client.SetDate(kDateTimeBackup, Now());
    client.SetBMVal(kBackedUpFlag, TRUE);
    if (m_pArchList != nullptr) m_pArchList->AddClt(m_curClient);
    m_curClient = client;
    list->SetClt(m_curClient);
    return;
  }
  // Reads the client again from the restored files, so that the list shows what was restored and
  // not what was known before.
  CTaxCltKey key;
  if (key.bAttach(m_curClient)) m_curClient = key;
  list->SetClt(m_curClient);
  // While the batch holds this change back the list counts as unsaved, and the call leaves the
  // records for a later client or for FinishRun.
  DropListedRecords();
  if (!wtxGetApp()->IsFullDepSystem()) return;
  CDepClt dep;
  if (dep.bAttach(CDepCID(m_curClient.GetCltID()), m_curClient.GetFYE(), nullptr, 0)) CDep::DCltList().SetClt(dep);
}

void CCltBRStatus::PumpMessages() {
  // The host's application object pumps when there is one; a module run without one pumps the
  // thread's queue the same way.
  static CWinThread s_plainThread;
  CWinThread* thread = AfxGetThread() != nullptr ? AfxGetThread() : &s_plainThread;
  MSG msg;
  // PM_NOREMOVE leaves the message in the queue for PumpMessage to take out and dispatch.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!thread->PumpMessage()) {
      // PumpMessage returns false once it has taken WM_QUIT out of the queue. It is posted again
      // so that the message loops further out see it as well.
      PostQuitMessage(0);
      return;
    }
  }
  for (LONG idle = 0; thread->OnIdle(idle); ++idle) {
  }
}

void CCltBRStatus::FinishRun() {
  m_animate.SendMessage(ACM_OPEN, 0, 0);
  m_animate.ShowWindow(SW_HIDE);
  // The records go only when EndBatch returns true, and DropListedRecords still checks for unsaved
  // changes itself.
  if (CTax::inst().CltList()->EndBatch()) DropListedRecords();
  m_bListSavedInBatches = false;
  // A run that ended early can leave up to 32 archives read ahead for clients it never reached.
  CTaxCltZip::DropConversionsAhead();
  if (m_job.m_bBackup && !m_job.m_bCabinet && m_job.m_mode != MODE_XML_EXPORT && m_pArchList != nullptr) {
    try {
      m_pArchList->Flush();
    } catch (const CException& error) {
      // The list file is still the whole one from before; every client committed in this run
      // left a record in the location, from which the next run catalogues it.
      ReportFailure(error);
    }
    // Called after a failed Flush too, since the exception has been dealt with by then.
    m_pArchList->EndRun();
  }
  SetDlgItemText(IDCANCEL, kDoneText);
  // Posted, not called, so that the dialog closes through OnCancel after the run's handler has
  // returned. The text must be Done by then, or OnCancel would ask about aborting.
  if (m_bAutoClose) PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Before the button reads Done, a click asks whether to abort; after that, it closes the dialog.
// Confirming an abort closes nothing yet: it clears m_nContinue, which the loop checks before the
// next client, and keeps IDCANCEL in m_nEndResult for the closing click. The run shares this
// thread, so it stands still while the question is open.
void CCltBRStatus::OnCancel() {
  CString button;
  GetDlgItemText(IDCANCEL, button);
  if (button != kDoneText) {
    m_animate.Stop();
    const CString word = m_job.m_mode == MODE_RESTORE ? "restore" : "backup";
    if (AfxMessageBox("Are you sure you want to ABORT the " + word + " process?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      m_nContinue = 0;
      SetDlgItemText(IDCANCEL, kDoneText);
      UpdateWindow();
      m_nEndResult = IDCANCEL;
    } else {
      m_nContinue = 1;
    }
    PlayAnimation();
    return;
  }
  CVekDialog::OnCancel();
  m_nContinue = 0;
  OpenRestoredClient();
  // Comes after the base class call so that this result is the one DoModal returns: IDOK after a
  // full run, IDCANCEL after a confirmed abort.
  EndDialog(m_nEndResult != 0 ? m_nEndResult : IDOK);
}

// Opens the client only when the run restored exactly one and that restore succeeded; with several
// clients there would be no single one to open. The client's own kCltNoAutoOpen flag prevents it
// as well.
void CCltBRStatus::OpenRestoredClient() {
  if (m_job.m_bBackup || !m_bOpenRestoredClt || m_nTotal != 1 || m_nLastProcessResult == 0 ||
      m_curClient.GetBMVal(kCltNoAutoOpen))
    return;
  OpenClientSvcRec record;
  record.m_cid = m_curClient.GetCltID();
  record.m_sys = m_curClient.GetSys();
  record.m_dwReserved = 0;
  wtxGetApp()->Mods()->InvokeService("OpenClient", &record, nullptr);
}
