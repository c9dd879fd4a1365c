/*
 * Ties a client reference to its general file on disk and writes changes back. Every attach ends
 * in AttachFile, which checks the file, loads its record, then its path and filing states, and
 * calls OnRecordRead last. CTaxClt::Detach compares the current fields with m_record and saves
 * only a difference. Check-out and check-in go through the lock store first, then the client
 * history, then SetCurrentStatusEvent, which updates this object, the general file and the client
 * list.
 */
#include "host/clients/cltkey.h"

#include <win32/files.h>

#include <algorithm>
#include <ctime>

#include "host/app/log.h"
#include "host/app/users.h"
#include "host/clients/locks.h"
#include "host/clients/names.h"
#include "host/clients/usstate.h"
#include "host/files/cltfiles.h"
#include "host/files/files.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"

IMPLEMENT_DYNAMIC(CTaxCltKey, CCltRef)
IMPLEMENT_DYNAMIC(CTaxClt, CTaxCltKey)

namespace {

constexpr const char kCheckedOut[] = "checked out";

host::LockStore ClientLocks() { return host::LockStore(host::StatePaths::Current().Locks()); }

__time64_t Now() { return static_cast<__time64_t>(std::time(nullptr)); }

}  // namespace

BOOL CTaxCltKey::bAttach(const CCltRef& ref) {
  // A known system points at one file; without one the folder is searched, and a miss is not
  // logged.
  if (bIsValTaxSys(ref.GetSys())) return bAttach(ref.GetCltID(), ref.GetSys());
  return bAttach(ref.GetCltID(), false);
}

BOOL CTaxCltKey::bAttach(const CTaxCID& id, TaxSys sys) {
  if (!id.bIsValCID() || !bIsValTaxSys(sys)) return FALSE;
  const CString folder = host::ClientDataFolder(id);
  if (folder.IsEmpty()) return FALSE;
  // Both individual systems share one general file, so a legacy request ends up attached as
  // tsIndividual.
  const TaxSys recordSys = sys == tsIndividualLegacy ? tsIndividual : sys;
  return AttachFile(id, folder + host::StdFileName(recordSys, id, host::kGeneralKind), recordSys);
}

BOOL CTaxCltKey::bAttach(const CTaxCID& id, bool bReport) {
  if (id.bIsValCID()) {
    const CString folder = host::ClientDataFolder(id);
    if (!folder.IsEmpty()) {
      // The first file that names a known system and also reads properly wins. One that fails does
      // not end the search.
      for (VEKFile::iterator it = VEKFile::beginFiles(folder + host::GeneralFilePattern(id)); it != VEKFile::endFiles();
           ++it) {
        const TaxSys sys = host::SysOfGeneralFileName(*it);
        if (sys != tsNone && AttachFile(id, folder + host::StdFileName(sys, id, host::kGeneralKind), sys)) return TRUE;
      }
    }
  }
  if (bReport) vek_core_library::dbg::log("::clients") << "no client '" << id.GetString() << "' in the data location";
  return FALSE;
}

BOOL CTaxCltKey::AttachFile(const CTaxCID& id, const CString& generalFile, TaxSys sys) {
  host::GeneralRecord record;
  // One look at the name says both that it is there and that it is no folder.
  const DWORD attributes = GetFileAttributesA(generalFile);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FALSE;
  if (!record.ReadFile(generalFile)) return FALSE;
  // Every check that can fail stands above this line, so a failed attach leaves the object as it
  // was. The reset matters because ApplyTo skips a blank preparer, and the previous client's would
  // otherwise stay.
  static_cast<CCltRef&>(*this) = CCltRef();
  SetCltID(id);
  record.ApplyTo(*this);
  // Must follow ApplyTo, which sets the entity and through it may change the system; the one from
  // the file name has to win.
  SetSys(sys);
  m_strGeneralFile = generalFile;
  VEKFile::SplitPath(generalFile, &m_strDataPath, nullptr);
  m_bAttached = TRUE;
  // Needs the ID and data path set above, since both go into the search pattern.
  LoadStates();
  OnRecordRead(record);
  return TRUE;
}

void CTaxCltKey::Detach() {
  m_bAttached = FALSE;
  m_strDataPath.Empty();
  m_strGeneralFile.Empty();
  m_states.clear();
}

void CTaxCltKey::LoadStates() {
  m_states.clear();
  const CString pattern = m_strDataPath + "?" + GetCltID().GetCltFNmBase() + "??.??" + host::kYearDigit;
  for (VEKFile::iterator it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) {
    // The wildcards also match names that are no general file, and those must not add a state.
    if (host::SysOfGeneralFileName(*it) == tsNone) continue;
    CString state = host::StateOfFileName(*it);
    state.MakeUpper();
    if (state != host::kFederal && CState::IsPostalCode(state) &&
        std::find(m_states.begin(), m_states.end(), state) == m_states.end())
      m_states.push_back(state);
  }
  std::sort(m_states.begin(), m_states.end());
}

// Positions count from 1, and 0 means the end. With two states the walk starts at 1, GetNextState
// returns the first and moves to 2, then returns the second and sets 0.
int CTaxCltKey::GetFirstStatePos() const { return m_states.empty() ? 0 : 1; }

CString CTaxCltKey::GetNextState(int& pos) const {
  if (pos <= 0 || pos > static_cast<int>(m_states.size())) {
    pos = 0;
    return CString();
  }
  const CString state = m_states[static_cast<std::size_t>(pos - 1)];
  pos = pos < static_cast<int>(m_states.size()) ? pos + 1 : 0;
  return state;
}

BOOL CTaxCltKey::AddEvent(const CEventData& event) {
  return host::ClientHistory::Append(GetCltID(), event) ? TRUE : FALSE;
}

BOOL CTaxCltKey::SetCurrentStatusEvent(const CEventData& event) {
  SetCurrentStatus(event);
  BOOL written = TRUE;
  if (m_bAttached) {
    // The record is read afresh and only its two status fields are patched, so other unsaved
    // changes in this object do not reach the disk here.
    host::GeneralRecord record;
    written = record.ReadFile(m_strGeneralFile);
    if (written) {
      record.SetDword(host::GeneralRecord::kStatusIdOffset, static_cast<DWORD>(event.GetID().GetID()));
      record.SetInt64(host::GeneralRecord::kStatusTimeOffset, event.GetTime());
      written = record.WriteFile(m_strGeneralFile);
    }
  }
  CCltList* list = CTax::inst().CltList();
  // Works on a copy, which has to be handed back through SetClt. A client missing from the list is
  // not added.
  CCltRef listed;
  if (list->GetClt(GetCltID(), &listed)) {
    listed.SetCurrentStatus(event);
    list->SetClt(listed);
  }
  // Reports the file write alone, and stays TRUE when nothing is attached.
  return written;
}

BOOL CTaxCltKey::checkOut(int state) {
  if (!GetCltID().bIsValCID()) return FALSE;
  host::LockStore locks = ClientLocks();
  const std::string user = g_currentUser.Name();
  CEventData event;
  if (state == 1) {
    // The non-empty reason makes this a standing lock, which outlasts the process. If another user
    // holds it, no event is recorded and the status stays.
    if (!locks.Lock(GetCltID().GetString().str(), user, kCheckedOut)) return FALSE;
    event = CEventData(CEventIDList::CltCheckOut, Now());
  } else {
    locks.UnlockStanding(GetCltID().GetString().str(), user);
    event = CEventData(CEventIDList::CltCheckOutCancel, Now());
  }
  AddEvent(event);
  return SetCurrentStatusEvent(event);
}

BOOL CTaxCltKey::checkIn(int option) {
  (void)option;
  if (!GetCltID().bIsValCID()) return FALSE;
  ClientLocks().UnlockStanding(GetCltID().GetString().str(), g_currentUser.Name());
  const CEventData event(CEventIDList::CltCheckIn, Now());
  AddEvent(event);
  return SetCurrentStatusEvent(event);
}

// The cached export is left out, because it was built for the other object; the copy makes its own
// on demand.
CTaxClt::CTaxClt(const CTaxClt& other) : CTaxCltKey(other), m_record(other.m_record) {}

CTaxClt& CTaxClt::operator=(const CTaxClt& other) {
  if (this != &other) {
    CTaxCltKey::operator=(other);
    m_record = other.m_record;
    m_xml.reset();
  }
  return *this;
}

CTaxClt::~CTaxClt() = default;

// Returns TRUE only if the code really changed. The new code lives in memory until Detach(0) saves
// it.
BOOL CTaxClt::PRPF_CheckForNewCodes() {
  if (GetPrep().IsEmpty()) return FALSE;
  const std::string code = CTax::inst().config(99999, "SU")->get("prp:" + GetPrep().str());
  if (code.empty() || GetPRP() == code.c_str()) return FALSE;
  SetPRP(code.c_str());
  vek_core_library::dbg::log("::clients") << "client " << GetCltID().GetString() << ": preparer code now " << code;
  return TRUE;
}

// Option 0 saves changes and any other value drops them. With nothing attached there is nothing to
// lose, so the answer is TRUE.
BOOL CTaxClt::Detach(int option) {
  if (!IsAttached()) return TRUE;
  BOOL written = TRUE;
  if (option == 0) {
    // Starting from the loaded record keeps the bytes that SetFrom does not fill in.
    host::GeneralRecord changed = m_record;
    changed.SetFrom(*this);
    if (!std::equal(changed.Data(), changed.Data() + host::GeneralRecord::kSize, m_record.Data())) {
      written = changed.WriteFile(GetGeneralFile()) ? TRUE : FALSE;
      if (written) m_record = changed;
      vek_core_library::dbg::log("::clients") << (written ? "saved " : "could not save ") << GetGeneralFile();
    }
  }
  m_xml.reset();
  // Comes after the save because it empties the general file's path. The client is detached even
  // if the write failed, and only the return value tells.
  CTaxCltKey::Detach();
  return written;
}

CString CTaxClt::GetNotesFile() const {
  if (!IsAttached()) return CString();
  return GetDataPath() + host::StdFileName(GetSys(), GetCltID(), host::kNotesKind);
}

CString CTaxClt::readCltNotes() const {
  std::string text;
  if (!IsAttached() || !host::ReadWholeFile(GetNotesFile(), &text)) return CString();
  return CString(text);
}

// Built on first use and owned by this object; Detach and assignment destroy it, so callers must
// not keep the pointer past them.
CltXmlExport* CTaxClt::xmlExport() {
  if (!m_xml) m_xml = std::make_unique<CltXmlExport>(*this);
  return m_xml.get();
}
