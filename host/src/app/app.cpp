/*
 * Holds the host application's state: the one open client, the printing and letter view flags and
 * the frame title. Modules reach it through services registered when the single instance is made,
 * the rest of the host through wtxGetApp or TaxApp::Instance. Opening a client attaches it, locks
 * it for the current user and records an event; closing undoes this. Settings come from the loaded
 * profile, and the getters fall back to 0, FALSE or an empty text without one.
 */
#include "host/app/app.h"

#include <ctime>

#include <win32/paths.h>

#include "host/app/log.h"
#include "host/app/users.h"
#include "host/clients/cltkey.h"
#include "host/clients/locks.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"

namespace {

// Made anew for each call, so it follows the paths of the current profile. Callers check Loaded()
// first.
host::LockStore ClientLocks() { return host::LockStore(host::StatePaths::Current().Locks()); }

bool Loaded() { return host::Profile::IsLoaded(); }

}  // namespace

int CVekApp::GetDebugMode() const { return Loaded() ? host::Profile::Current().settings.debugMode : 0; }

BOOL CVekApp::InVirtualOffice() { return Loaded() && host::Profile::Current().settings.virtualOffice ? TRUE : FALSE; }

BOOL ITaxApp::IsFullDepSystem() const {
  return Loaded() && host::Profile::Current().settings.fullDepSystem ? TRUE : FALSE;
}

ITaxApp* wtxGetApp() { return &host::TaxApp::Instance(); }

// TRUE means that the command is known, not that a client was open: closing without one also
// answers TRUE.
BOOL SendMFCCommand(CWnd* window, UINT command) {
  (void)window;
  if (command == ID_HOST_FILE_CLOSE) {
    host::TaxApp::Instance().CloseClient();
    return TRUE;
  }
  vek_core_library::dbg::log("::app") << "command " << command << " is not handled";
  return FALSE;
}

namespace host {

TaxApp& TaxApp::Instance() {
  static TaxApp app;
  return app;
}

TaxApp::TaxApp() { RegisterHostServices(); }

// The services capture this instance, which lives as long as the process because Instance() keeps
// it in a static. Flags are read when a service is invoked, not when it is registered.
void TaxApp::RegisterHostServices() {
  CModSvcContainer* mods = Mods();
  mods->RegisterHostService("OpenClient", [this](const void* in, void*) -> ULONG {
    if (in == nullptr) return SVC_ERR_BAD_INPUT;
    const auto* record = static_cast<const OpenClientSvcRec*>(in);
    return OpenClient(record->m_cid, record->m_sys) ? 1 : 0;
  });
  mods->RegisterHostService("DoingPrinting", [this](const void*, void*) -> ULONG { return m_bPrinting ? 1 : 0; });
  mods->RegisterHostService("cltdoc_LetterViewPresent",
                            [this](const void*, void*) -> ULONG { return m_bLetterView ? 1 : 0; });
  mods->RegisterHostService("UpdateFrameTitle", [this](const void*, void*) -> ULONG {
    UpdateFrameTitle();
    return 1;
  });
}

// Closes the client before the flags are read again from the profile. The title stays empty until
// UpdateFrameTitle builds it.
void TaxApp::Reset() {
  CloseClient();
  m_bPrinting = Loaded() && Profile::Current().settings.printing;
  m_bLetterView = Loaded() && Profile::Current().settings.letterView;
  SetModalState(false);
  m_strFrameTitle.Empty();
}

CString TaxApp::GetAppFolder() {
  if (!Loaded()) return CString();
  const std::optional<std::string> dos = zd::win32::LinuxToDosPath(Profile::Current().AppFolderLinux());
  CString folder(dos ? *dos : std::string());
  TermPath(folder, 1);
  return folder;
}

DWORD TaxApp::GetListShading() { return Loaded() ? Profile::Current().settings.listShading : 0; }

CString TaxApp::GetUserName() { return CString(g_currentUser.Name()); }

// The owner and reason are written only when a lock is found; either pointer may be null.
BOOL TaxApp::QueryClientLock(LPCTSTR id, CString* owner, CString* reason) {
  if (id == nullptr || !Loaded()) return FALSE;
  LockInfo info;
  if (!ClientLocks().Query(id, &info)) return FALSE;
  if (owner != nullptr) *owner = info.owner;
  if (reason != nullptr) *reason = info.reason;
  return TRUE;
}

BOOL TaxApp::LockClient(LPCTSTR id, LPCTSTR reason) {
  if (id == nullptr || !Loaded()) return FALSE;
  const bool locked = ClientLocks().Lock(id, g_currentUser.Name(), reason != nullptr ? reason : "");
  vek_core_library::dbg::log("::locks") << (locked ? "locked " : "could not lock ") << id
                                        << (reason != nullptr && reason[0] != '\0' ? std::string(" (") + reason + ")" : "");
  return locked ? TRUE : FALSE;
}

BOOL TaxApp::UnlockClient(LPCTSTR id) {
  if (id == nullptr || !Loaded()) return FALSE;
  const bool unlocked = ClientLocks().Unlock(id, g_currentUser.Name());
  if (unlocked) vek_core_library::dbg::log("::locks") << "unlocked " << id;
  return unlocked ? TRUE : FALSE;
}

BOOL TaxApp::GetOpenClientID(CTaxCID* out) {
  if (!m_openClient) return FALSE;
  if (out != nullptr) *out = m_openClient->GetCltID();
  return TRUE;
}

// The instance keeps ownership: the pointer is good only until the client is closed or another is
// opened.
CTaxClt* TaxApp::GetOpenClient() { return m_openClient.get(); }

// The client open before is closed first, so a failed open leaves none open. An invalid id or no
// profile is refused before that and leaves the open client alone.
bool TaxApp::OpenClient(const CTaxCID& id, TaxSys sys) {
  if (!Loaded() || !id.bIsValCID()) return false;
  if (m_openClient) CloseClient();
  auto client = std::make_unique<CTaxClt>();
  const BOOL attached = bIsValTaxSys(sys) ? client->bAttach(id, sys) : client->bAttach(id, false);
  if (!attached) return false;
  // The new client is not yet stored in m_openClient, so a refused lock must detach it here;
  // CloseClient would not find it.
  if (!LockClient(id.GetData(), nullptr)) {
    client->Detach(1);
    return false;
  }
  client->AddEvent(CEventData(CEventIDList::Opened, static_cast<__time64_t>(std::time(nullptr))));
  m_openClient = std::move(client);
  return true;
}

// The member is emptied first, so during the steps below GetOpenClient already reports none. The
// id is copied before Detach because the lock is released by it at the end, after the closing
// event is recorded.
bool TaxApp::CloseClient() {
  if (!m_openClient) return false;
  std::unique_ptr<CTaxClt> client = std::move(m_openClient);
  const CTaxCID id = client->GetCltID();
  client->Detach(0);
  client->AddEvent(CEventData(CEventIDList::Closed, static_cast<__time64_t>(std::time(nullptr))));
  if (Loaded()) ClientLocks().Unlock(id.GetString().str(), g_currentUser.Name());
  return true;
}

// Joins up to three parts with " - ": the program's name, the default office and the current data
// location. An empty office or no location drops that part with its separator.
void TaxApp::UpdateFrameTitle() {
  CString title("Zandrel");
  CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings != nullptr && !settings->DefOffice().IsEmpty()) title += " - " + settings->DefOffice();
  const DataLocation* location = Loaded() ? Profile::Current().CurrentLocation() : nullptr;
  if (location != nullptr) title += CString(" - ") + CString(location->name);
  m_strFrameTitle = title;
}

}  // namespace host
