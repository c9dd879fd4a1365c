// The worker's construction, its run for one client, the client's lock and the cabinet road.
#include "engine/BckupRstrClt.h"

#include <afx/thread.h>

#include "engine/BckupRstrCltToSWHook.h"
#include "engine/CltStaging.h"
#include "engine/StopPoint.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/vekole.h"
#include "host/clients/cltkey.h"
#include "host/clients/cltnotes.h"
#include "host/clients/qel.h"
#include "host/profile/tax.h"
#include "host/stow/clients.h"
#include "status/CltBRStatus.h"

// Backs up or restores one client, as described by a job that belongs to the status object, so
// that object must outlive the worker. The constructor derives the client's folders from the job;
// Process then refuses unusable jobs, takes the client lock, recovers interrupted runs, checks for
// room and copies. A cabinet backup leaves that road early and goes to a service instead. Process
// returns false on failure, and the refusals decided here leave their reason in m_nResult.
IMPLEMENT_DYNAMIC(CBckupRstrClt, CCltFileHlp)

CBckupRstrClt::CBckupRstrClt(CCltBRStatus* pStatus, bool bOpenRestoredClt, bool bCheckOut, bool bKeepEncrypted)
    : CBuildCltFileList(static_cast<CTaxClt*>(nullptr)),
      m_pJob(&pStatus->m_job),
      m_pStatus(pStatus),
      m_bOpenRestoredClt(bOpenRestoredClt),
      m_bCheckOut(bCheckOut),
      m_bKeepEncrypted(bKeepEncrypted) {
  // Changes the job's own strings, so everyone sharing the job sees the terminated paths; the
  // client folder can then simply be appended.
  TermPath(m_pJob->m_strSrcPath, 1);
  TermPath(m_pJob->m_strDstPath, 1);
  m_strDstDir = m_pJob->m_strDstPath;
  // No path is ever made from an ID that is not one, nor relative to wherever the process is;
  // Process refuses the client.
  if (!HasPaths()) return;
  const CString folder = ClientFolder();
  CCltFileHlp::SetUpPaths(m_pJob->m_strSrcPath + folder, m_pJob->m_strDstPath + folder);
  if (!m_pJob->m_strDepPath.IsEmpty()) m_strJobDepDir = m_pJob->m_strDepPath + folder;
}

CBckupRstrClt::~CBckupRstrClt() = default;

CTaxCID CBckupRstrClt::GetCID() const { return m_pJob->m_cid; }
VEKDataType::CVekDate CBckupRstrClt::GetFYE() const { return m_pJob->m_fye; }
bool CBckupRstrClt::IsBackup() const { return m_pJob->m_bBackup; }

CString CBckupRstrClt::GetSrcBaseDir() const {
  CString folder = m_pJob->m_strSrcPath;
  TermPath(folder, 1);
  return folder;
}

CString CBckupRstrClt::ClientFolder() const { return GetCID().CreateCltDir() + "\\"; }

void CBckupRstrClt::SetUpPaths(LPCTSTR srcDir, LPCTSTR dstDir) {
  // An invalid ID or a null or empty folder leaves the paths set earlier in force.
  if (!GetCID().bIsValCID() || srcDir == nullptr || dstDir == nullptr || srcDir[0] == '\0' || dstDir[0] == '\0')
    return;
  CString source = srcDir != nullptr ? srcDir : "";
  CString destination = dstDir != nullptr ? dstDir : "";
  TermPath(source, 1);
  TermPath(destination, 1);
  const CString folder = ClientFolder();
  // The qualified name reaches the base class; without it this method would call itself.
  CCltFileHlp::SetUpPaths(source + folder, destination + folder);
  // Cleared when the job has no such path, so no folder from an earlier call survives.
  m_strJobDepDir = m_pJob->m_strDepPath.IsEmpty() ? CString() : m_pJob->m_strDepPath + folder;
}

bool CBckupRstrClt::IsNetworkPath() const {
  return m_strDstPath.GetLength() >= 2 && m_strDstPath[0] == '\\' && m_strDstPath[1] == '\\';
}

bool CBckupRstrClt::HasPaths() const {
  return GetCID().bIsValCID() && !m_pJob->m_strSrcPath.IsEmpty() && !m_pJob->m_strDstPath.IsEmpty();
}

bool CBckupRstrClt::Process() {
  const CTaxCID id = GetCID();
  if (!HasPaths()) {
    vek_core_library::dbg::log(kLogChannel)
        << (id.bIsValCID() ? "Process() - no source or destination folder for " : "Process() - not a valid client ID: ")
        << id.GetString();
    m_nResult = StatusCode::Failed;
    return false;
  }
  if (!SourceAndDestinationApart()) return false;
  if (IsOpenInDepreciation(id)) {
    m_nResult = StatusCode::DepreciationInUse;
    return false;
  }
  // Branches off before the guard below because the cabinet road takes and releases the lock
  // itself.
  if (IsBackup() && m_pJob->m_bCabinet) return BackUpToCabinet();

  // The lock goes on every road out of here, an exception's included.
  struct Unlock {
    CBckupRstrClt& worker;
    ~Unlock() { worker.ReleaseCltLock(); }
  } unlock{*this};
  // Recovery is skipped when the lock is refused, and a failure of either skips the copy.
  bool finished = AcquireCltLock() && RecoverInterruptedRuns();
  if (finished) {
    zdbr::StopPoint("client-start");
    SetCltInfo(id, m_pJob->m_fye);
    SetUpCltFNms(id, kAllStates);
    finished = bEnoughRoomForClt() && CopyClt();
  }
  if (finished && !IsBackup()) {
    const VEKDataType::CVekDate& fye = m_pJob->m_fye;
    qel::CQELRestore(id, ATL::COleDateTime(fye.GetYear(), fye.GetMonth(), fye.GetDay(), 0, 0, 0))();
  }
  // Released before the notes are restored; the guard's second call then finds m_bLocked clear and
  // does nothing.
  ReleaseCltLock();
  if (finished && !IsBackup()) RestoreHostNotes(id);
  return finished;
}

// Any failure to create or ask the object counts as "not open", so the run goes on.
bool CBckupRstrClt::IsOpenInDepreciation(const CTaxCID& id) {
  VEKOleObject depreciation;
  if (!depreciation.create("Document", VEKOle::Depreciation, -1)) return false;
  const OParam open = depreciation.call("IsClientOpen");
  if (open.IsError() || open.intRep() == 0) return false;
  const OParam current = depreciation.call("CurClientID");
  return !current.IsError() && current.strRep() == id.GetData();
}

void CBckupRstrClt::CloseHostClient() {
  SendMFCCommand(AfxGetThread() != nullptr ? AfxGetMainWnd() : nullptr, ID_HOST_FILE_CLOSE);
}

bool CBckupRstrClt::AcquireCltLock() {
  ITaxApp* app = wtxGetApp();
  const CTaxCID id = GetCID();
  // A restore over the open client succeeds here without a lock: m_bLocked stays false and nothing
  // is unlocked later.
  if (app->GetOpenClientID(nullptr) && app->GetOpenClient() != nullptr && app->GetOpenClient()->GetCltID() == id) {
    // A restore over the open client closes it only once the overwrite is confirmed.
    if (!IsBackup()) return true;
    CloseHostClient();
  }
  CString owner;
  CString reason;
  // Only a lock reported without a reason gives Locked; with a reason, LockClient decides, and its
  // refusal gives Failed.
  if (app->QueryClientLock(id.GetData(), &owner, &reason) && reason.IsEmpty()) {
    m_nResult = StatusCode::Locked;
    return false;
  }
  if (!app->LockClient(id.GetData(), nullptr)) {
    m_nResult = StatusCode::Failed;
    return false;
  }
  // Set only after LockClient succeeded, so ReleaseCltLock never drops a lock this worker did not
  // take.
  m_bLocked = true;
  return true;
}

void CBckupRstrClt::ReleaseCltLock() {
  if (!m_bLocked) return;
  wtxGetApp()->UnlockClient(GetCID().GetData());
  m_bLocked = false;
}

bool CBckupRstrClt::BackUpToCabinet() {
  // Taken only as a test: it closes the client if open and reports one locked elsewhere before the
  // service is called.
  if (!AcquireCltLock()) return false;
  ReleaseCltLock();  // the cabinet service takes the client itself
  const CTaxCID id = GetCID();
  CCltRef listed;
  CTaxCltKey key;
  if (!CTax::inst().CltList()->GetClt(id, &listed) || !key.bAttach(listed)) {
    m_nResult = StatusCode::Failed;
    return false;
  }
  SetCltInfo(id, m_pJob->m_fye);
  SetUpCltFNms(id, kAllStates);

  CBckupRstrCltToSWHook hook(this);
  CString destination = m_pJob->m_strDstPath;
  TermPath(destination, 1);
  // The record points at locals and at m_strFNms, so it is valid only during the InvokeService
  // call below.
  SaveCltFilesRec record;
  record.m_pClient = &key;
  record.m_bKeepCheckedOut = false;
  record.m_bCreateDrawer = true;
  record.m_destination = destination;
  record.m_pFiles = &m_strFNms;
  record.m_pHook = &hook;
  if (wtxGetApp()->Mods()->InvokeService(kSaveCltFilesToStowcase, &record, nullptr) == 1) return true;
  // A client the cabinet did not store must not read "Done".
  vek_core_library::dbg::log(kLogChannel) << "Process() - the cabinet did not store " << id.GetString();
  m_nResult = StatusCode::Failed;
  return false;
}

// Best effort: a client that cannot be attached or notes that do not initialize end it quietly,
// and Process still reports success. Notes are written back only if changed.
void CBckupRstrClt::RestoreHostNotes(const CTaxCID& id) {
  CTaxClt client;
  if (!client.bAttach(id, false)) return;
  CltNoteInterfaceWrapper notes;
  if (!notes.initialize(&client)) return;
  notes.restoreHostAppSettings();
  if (notes.changed()) client.writeCltNotes(notes.getHostAppSettings().asString());
}
