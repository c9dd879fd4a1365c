/*
 * Answers questions about data locations, offices, user options and clients from the one loaded
 * Profile, and gives empty, zero or default results while none is loaded. Option setters change
 * the user settings in memory and FlushUMSC passes them on for writing, while the location, the
 * synced default office and the config values go through Profile::Write at once. CCltList caches
 * the current location's list file: a change runs through Load, Find, the edit and Changed, which
 * calls Save now or leaves it to the batch. CTax::inst() owns the shared objects.
 */
#include "host/profile/tax.h"

#include <algorithm>
#include <functional>

#include <afx/archive.h>

#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"

namespace host {

namespace {

CString Terminated(const std::string& path) {
  CString text(path);
  // The folder functions below append a client directory straight to this text, so it has to end
  // in a separator.
  TermPath(text, 1);
  return text;
}

const DataLocation* Location() {
  return Profile::IsLoaded() ? Profile::Current().CurrentLocation() : nullptr;
}

}  // namespace

CString DataRoot() {
  const DataLocation* location = Location();
  return location != nullptr ? Terminated(location->dataPath) : CString();
}

CString SecondDataRoot() {
  const DataLocation* location = Location();
  return location != nullptr ? Terminated(location->secondPath) : CString();
}

CString ClientDataFolder(const CTaxCID& id) {
  const CString root = DataRoot();
  // Without the test for an empty root the result would be a bare client directory, a relative
  // path, instead of the empty string that tells callers there is no folder.
  if (root.IsEmpty() || !id.bIsValCID()) return CString();
  return root + id.CreateCltDir() + "\\";
}

CString ClientDepFolder(const CTaxCID& id) {
  const CString root = SecondDataRoot();
  if (root.IsEmpty() || !id.bIsValCID()) return CString();
  return root + id.CreateCltDir() + "\\";
}

}  // namespace host

// ---- CSysPath

BOOL CSysPath::GetPathInfo(DWORD id, CPathInfo* info) const {
  if (info == nullptr || !host::Profile::IsLoaded()) return FALSE;
  const host::DataLocation* location = host::Profile::Current().FindLocation(id);
  if (location == nullptr) return FALSE;
  info->m_dwID = location->id;
  info->m_strName = location->name;
  info->m_strPath1 = location->dataPath;
  info->m_strPath2 = location->secondPath;
  info->m_strPath3 = location->cabinetPath;
  return TRUE;
}

DWORD CSysPath::GetCurrentID() const {
  return host::Profile::IsLoaded() ? host::Profile::Current().settings.dataLocation : 0;
}

BOOL CSysPath::SetCurrent(DWORD id) {
  if (!host::Profile::IsLoaded()) return FALSE;
  host::Profile& profile = host::Profile::Current();
  // An unknown id is refused before anything is stored, so the setting and the profile file keep
  // the previous location.
  if (profile.FindLocation(id) == nullptr) return FALSE;
  profile.settings.dataLocation = id;
  profile.Write();
  vek_core_library::dbg::log("::tax") << "data location " << id << " is now current";
  return TRUE;
}

std::vector<DWORD> CSysPath::GetIDs() const {
  std::vector<DWORD> ids;
  if (host::Profile::IsLoaded())
    for (const host::DataLocation& location : host::Profile::Current().locations) ids.push_back(location.id);
  return ids;
}

// ---- COfficeIO

const char COfficeIO::s_strOfficeDir_[] = "OFFICES";

BOOL COfficeIO::officeExists(LPCTSTR name) const {
  return name != nullptr && host::Profile::IsLoaded() && host::Profile::Current().FindOffice(name) != nullptr;
}

CString COfficeIO::GetOfficeBasedir(LPCTSTR name) const {
  // This check also covers a null name and an unloaded profile, which makes the unchecked use of
  // FindOffice's result on the next line possible.
  if (!officeExists(name)) return CString();
  CString folder(host::Profile::Current().FindOffice(name)->folder);
  TermPath(folder, 1);
  return folder;
}

std::vector<CString> COfficeIO::GetNames() const {
  std::vector<CString> names;
  if (host::Profile::IsLoaded())
    for (const host::Office& office : host::Profile::Current().offices) names.emplace_back(office.name);
  return names;
}

BOOL COfficeIO::reload() {
  if (!host::Profile::IsLoaded()) return FALSE;
  host::Profile& profile = host::Profile::Current();
  // The profile is read afresh from its folder but just the offices are taken over; other settings
  // changed in memory stay as they are.
  profile.offices = host::Profile::Read(profile.Folder()).offices;
  return TRUE;
}

// ---- TaxConfigIO

std::string TaxConfigIO::get(const std::string& key) const {
  return host::Profile::IsLoaded() ? host::Profile::Current().ConfigValue(m_nSys, m_state, key) : std::string();
}

// Each call writes the profile, so setting ten values means ten writes.
void TaxConfigIO::set(const std::string& key, const std::string& value) {
  if (!host::Profile::IsLoaded()) return;
  host::Profile& profile = host::Profile::Current();
  profile.SetConfigValue(m_nSys, m_state, key, value);
  profile.Write();
}

// ---- CUsrMisc

namespace {

// Callers must first make sure that a profile is loaded.
host::UserSettings& Settings() { return host::Profile::Current().CurrentUserSettings(); }

}  // namespace

// A non-empty path remembered for the user wins; otherwise the id selects a path of the current
// location or the profile's documents path.
CString CUsrMisc::GetPath(DWORD id) const {
  if (!host::Profile::IsLoaded()) return CString();
  host::Profile& profile = host::Profile::Current();
  const host::UserSettings& settings = profile.CurrentUserSettings();
  const auto remembered = settings.paths.find(id);
  if (remembered != settings.paths.end() && !remembered->second.empty()) return CString(remembered->second);
  const host::DataLocation* location = profile.CurrentLocation();
  std::string path;
  switch (id) {
    case host::kPathClientData: path = location != nullptr ? location->dataPath : ""; break;
    case host::kPathSecondData: path = location != nullptr ? location->secondPath : ""; break;
    case host::kPathDocuments: path = profile.settings.documentsPath; break;
    case host::kPathCabinetData: path = location != nullptr ? location->cabinetPath : ""; break;
    default: break;
  }
  CString text(path);
  TermPath(text, 1);
  return text;
}

void CUsrMisc::PutPath(DWORD id, LPCTSTR path) {
  // Null is stored as an empty string, which GetPath passes over, so this brings the profile's own
  // path back.
  if (host::Profile::IsLoaded()) Settings().paths[id] = path != nullptr ? path : "";
}

CString CUsrMisc::GetCltBasedir() const { return GetPath(host::kPathClientData); }

CString CUsrMisc::GetCltBasedir(const CTaxCID& id) const {
  CString root = GetCltBasedir();
  if (root.IsEmpty() || !id.bIsValCID()) return CString();
  return root + id.CreateCltDir() + "\\";
}

CString CUsrMisc::GetCltBaseUTDatadir(const CTaxCID& id) const { return GetCltBasedir(id); }

CString CUsrMisc::DefOffice() const {
  if (!host::Profile::IsLoaded()) return CString();
  host::Profile& profile = host::Profile::Current();
  const std::string& own = profile.CurrentUserSettings().defaultOffice;
  // The user's own choice comes before the profile-wide default, which applies while the user has
  // none.
  return CString(own.empty() ? profile.settings.defaultOffice : own);
}

BOOL CUsrMisc::ChgDefOffice(LPCTSTR office) {
  // officeExists succeeds only with a loaded profile, which Settings() below relies on. Choosing
  // the office already in effect also returns FALSE, so TRUE means that the default really
  // changed.
  if (office == nullptr || !CTax::inst().Offices()->officeExists(office) || DefOffice() == office) return FALSE;
  Settings().defaultOffice = office;
  return TRUE;
}

// Copies the office in effect for the current user into the profile-wide setting, where it then
// serves users without a choice of their own.
void CUsrMisc::SyncDefOfficeConfigWithDefOffice() {
  if (!host::Profile::IsLoaded()) return;
  host::Profile& profile = host::Profile::Current();
  profile.settings.defaultOffice = DefOffice().str();
  profile.Write();
}

CString CUsrMisc::GetOfficeBasedir() const { return CTax::inst().Offices()->GetOfficeBasedir(DefOffice()); }

DWORD CUsrMisc::GetProdFilter() const { return host::Profile::IsLoaded() ? Settings().prodFilter : 0xFF; }
void CUsrMisc::PutProdFilter(DWORD filter) {
  if (host::Profile::IsLoaded()) Settings().prodFilter = filter;
}

BOOL CUsrMisc::GetExcludeUnchangedClients() const {
  return host::Profile::IsLoaded() && Settings().excludeUnchanged ? TRUE : FALSE;
}
void CUsrMisc::PutExcludeUnchangedClients(BOOL exclude) {
  if (host::Profile::IsLoaded()) Settings().excludeUnchanged = exclude != FALSE;
}

bool CUsrMisc::bGetFocusBySW() const { return host::Profile::IsLoaded() && Settings().focusBySW; }
void CUsrMisc::PutFocusBySW(bool focus) {
  if (host::Profile::IsLoaded()) Settings().focusBySW = focus;
}

CString CUsrMisc::GetFocusOption(LPCTSTR name) const {
  if (!host::Profile::IsLoaded() || name == nullptr) return CString();
  const auto& options = Settings().focusOptions;
  const auto found = options.find(name);
  // An unknown option and one stored as empty look the same to the caller.
  return found == options.end() ? CString() : CString(found->second);
}

void CUsrMisc::PutFocusOption(LPCTSTR name, LPCTSTR value) {
  if (host::Profile::IsLoaded() && name != nullptr) Settings().focusOptions[name] = value != nullptr ? value : "";
}

const WinMiscOpts& CUsrMisc::GetWinMiscOpts() const {
  // Refreshed on each call. The caller gets a reference to the member, so a later call can change
  // what an earlier caller still holds.
  m_winMiscOpts.bPromptOfficeSelectionDlg = host::Profile::IsLoaded() && Settings().promptOfficeSelectionDlg;
  return m_winMiscOpts;
}

void CUsrMisc::FlushUMSC() {
  if (!host::Profile::IsLoaded()) return;
  const host::Profile& profile = host::Profile::Current();
  if (host::IsValidUserName(profile.settings.currentUser)) profile.WriteUserSettings(profile.settings.currentUser);
}

// ---- CCltList

namespace {

constexpr int kListVersion = 4;

// Reads the version, the count and then that many references. A missing or empty file gives an
// empty list, the normal state before the first save.
std::vector<CCltRef> ReadList(const std::string& file) {
  std::vector<CCltRef> clients;
  std::string data;
  if (!host::ReadStateFile(file, &data) || data.empty()) return clients;
  try {
    CMemFile memory(reinterpret_cast<BYTE*>(data.data()), static_cast<UINT>(data.size()));
    CArchive ar(&memory, CArchive::load);
    int version = 0;
    int count = 0;
    ar >> version >> count;
    for (int i = 0; i < count; ++i) {
      CCltRef ref;
      ref.Serialize(ar);
      if (ref.GetCltID().bIsValCID()) clients.push_back(ref);
    }
  } catch (const CException&) {
    vek_core_library::dbg::log("::clients") << "the client list " << file << " cannot be read; it is rebuilt";
    // Entries read before the error are dropped too, so a damaged file never yields part of a
    // list.
    clients.clear();
  }
  return clients;
}

// The bytes a storing CArchive gets from write.
std::string StoredBytes(const std::function<void(CArchive&)>& write) {
  VEKMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    write(ar);
    // Closing flushes the archive's buffer into the memory file; the length taken below would
    // otherwise miss bytes.
    ar.Close();
  }
  std::string bytes(static_cast<std::size_t>(memory.GetLength()), '\0');
  memory.SeekToBegin();
  memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

}  // namespace

// Brings the cache in line with the current profile and location; the public methods that use the
// list call it first. It is const because lookups need it too, and it may write pending changes as
// well as read.
void CCltList::Load() const {
  if (!host::Profile::IsLoaded()) {
    m_clients.clear();
    m_records.clear();
    m_loadedFrom.clear();
    m_nPending = 0;
    return;
  }
  const std::string file = host::StatePaths::Current().ClientList();
  // The path alone is not enough: a new profile generation forces a fresh read even when the file
  // name is the same. While both match, the entries stay where they are in memory.
  if (file == m_loadedFrom && m_nGeneration == host::Profile::Generation()) return;
  // Changes a batch still holds belong to the file they were made on.
  if (m_nPending > 0) Save();
  m_nPending = 0;
  m_nGeneration = host::Profile::Generation();
  m_clients = ReadList(file);
  // Find does a binary search, so the entries must be in CompareID order.
  std::sort(m_clients.begin(), m_clients.end(),
            [](const CCltRef& a, const CCltRef& b) { return a.GetCltID().CompareID(b.GetCltID()) < 0; });
  // m_records runs parallel to m_clients, index by index; an empty string marks an entry that Save
  // still has to serialise.
  m_records.assign(m_clients.size(), std::string());
  m_loadedFrom = file;
}

// A record refers to nothing outside itself, so the list file is its header followed by the
// records, each serialised once until its entry changes.
bool CCltList::Save() const {
  if (m_loadedFrom.empty()) return false;
  std::string data = StoredBytes([this](CArchive& ar) { ar << kListVersion << static_cast<int>(m_clients.size()); });
  m_records.resize(m_clients.size());
  for (std::size_t i = 0; i < m_clients.size(); ++i) {
    // After one SetClt in a list of 1000 clients, one record is serialised and the other 999 are
    // reused, though the whole file is written again.
    if (m_records[i].empty()) m_records[i] = StoredBytes([&](CArchive& ar) { m_clients[i].Serialize(ar); });
    data += m_records[i];
  }
  const bool saved = host::WriteStateFile(m_loadedFrom, data);
  // After a failed write the count stays, so the next change or EndBatch tries again.
  if (saved) m_nPending = 0;
  return saved;
}

// With a batch of 3, the first two changes return true unsaved and the third saves, which sets the
// count back to 0. Without a batch each change is saved at once.
bool CCltList::Changed() {
  ++m_nPending;
  if (m_nBatch > 0 && m_nPending < m_nBatch) return true;
  return Save();
}

// A batch of 1 or less is the same as none and is kept as 0.
void CCltList::BeginBatch(int batch) { m_nBatch = batch > 1 ? batch : 0; }

BOOL CCltList::EndBatch() {
  m_nBatch = 0;
  // Having nothing pending or no list file counts as success; otherwise the result is that of the
  // write.
  return m_nPending == 0 || m_loadedFrom.empty() || Save() ? TRUE : FALSE;
}

// Returns the position of the entry or, if it is absent, the place to insert it. With ids ordered
// 10, 20, 30, looking for 25 gives 2 and found false; 40 gives 3, one past the end, so callers
// test found before using the index.
int CCltList::Find(const CTaxCID& id, bool* found) const {
  const auto it = std::lower_bound(m_clients.begin(), m_clients.end(), id,
                                   [](const CCltRef& ref, const CTaxCID& key) { return ref.GetCltID().CompareID(key) < 0; });
  *found = it != m_clients.end() && it->GetCltID() == id;
  return static_cast<int>(it - m_clients.begin());
}

// Being listed is not enough: the client must also have a folder under the data root or the second
// root.
BOOL CCltList::IsClt(const CTaxCID& id) const {
  if (GetClt(id) == nullptr) return FALSE;
  for (const CString& folder : {host::ClientDataFolder(id), host::ClientDepFolder(id)})
    if (!folder.IsEmpty() && VEKFile::IsDir(folder)) return TRUE;
  return FALSE;
}

// The pointer leads into m_clients and holds only until the list is changed or loaded again; the
// overload with an out parameter gives a copy instead.
const CCltRef* CCltList::GetClt(const CTaxCID& id) const {
  Load();
  bool found = false;
  const int index = Find(CTaxCID(id.GetData()), &found);
  return found ? &m_clients[static_cast<std::size_t>(index)] : nullptr;
}

BOOL CCltList::GetClt(const CTaxCID& id, CCltRef* out) const {
  const CCltRef* ref = GetClt(id);
  if (ref == nullptr) return FALSE;
  // A null out turns the call into a plain test for presence.
  if (out != nullptr) *out = *ref;
  return TRUE;
}

BOOL CCltList::SetClt(const CCltRef& ref) {
  if (!ref.GetCltID().bIsValCID()) return FALSE;
  Load();
  if (m_loadedFrom.empty()) return FALSE;
  CCltRef entry(ref);  // a CTaxCltKey or CTaxClt is kept as its reference part
  bool found = false;
  const int index = Find(entry.GetCltID(), &found);
  if (found) {
    m_clients[static_cast<std::size_t>(index)] = entry;
    // Clearing the record makes the next Save serialise the new entry instead of writing the old
    // bytes.
    m_records[static_cast<std::size_t>(index)].clear();
  } else {
    // Inserting at Find's position keeps the order without another sort, and the empty record goes
    // in at the same index to keep both vectors in step.
    m_clients.insert(m_clients.begin() + index, entry);
    m_records.insert(m_records.begin() + index, std::string());
  }
  // FALSE here means that the write failed; the entry is already changed in memory.
  return Changed() ? TRUE : FALSE;
}

BOOL CCltList::RemoveClt(const CTaxCID& id) {
  Load();
  bool found = false;
  const int index = Find(id, &found);
  if (!found) return FALSE;
  m_clients.erase(m_clients.begin() + index);
  m_records.erase(m_records.begin() + index);
  return Changed() ? TRUE : FALSE;
}

std::vector<CCltRef> CCltList::GetAll() const {
  Load();
  return m_clients;
}

int CCltList::GetCount() const {
  Load();
  return static_cast<int>(m_clients.size());
}

// Replaces the list with what the folders under the data root show: a directory counts if its name
// yields an id and the key attaches to it. Entries without such a folder drop out.
int CCltList::Rebuild() {
  Load();
  if (m_loadedFrom.empty()) return 0;
  std::vector<CCltRef> found;
  const CString root = host::DataRoot();
  for (VEKFile::iterator it = VEKFile::beginDirs(root + "*"); !root.IsEmpty() && it != VEKFile::endDirs(); ++it) {
    CTaxCID id;
    CTaxCltKey key;
    if (CTaxCID::ValCIDFromDir(*it, &id) && key.bAttach(id, false)) found.push_back(key);
  }
  std::sort(found.begin(), found.end(),
            [](const CCltRef& a, const CCltRef& b) { return a.GetCltID().CompareID(b.GetCltID()) < 0; });
  m_clients = found;
  m_records.assign(m_clients.size(), std::string());
  Save();
  return static_cast<int>(m_clients.size());
}

// ---- CTax

CTax& CTax::inst() {
  static CTax tax;
  return tax;
}

// Null until user settings are available and a current user is set, so callers must test the
// result.
CUsrMisc* CTax::UsrMisc() {
  if (!host::Profile::IsLoaded()) return nullptr;
  const host::ProfileSettings& settings = host::Profile::Current().settings;
  return settings.userSettingsAvailable && !settings.currentUser.empty() ? &m_usrMisc : nullptr;
}

TaxConfigIO* CTax::config(int sys, LPCTSTR state) {
  const std::string stateText = state != nullptr ? state : "";
  // System 1 with state CA gives 1:CA; a null state and an empty one both give 1: and share one
  // object.
  const std::string key = std::to_string(sys) + ":" + stateText;
  // The map holds a pointer, so the object handed out keeps its address when further entries are
  // added.
  std::unique_ptr<TaxConfigIO>& entry = m_configs[key];
  if (!entry) entry = std::make_unique<TaxConfigIO>(sys, stateText);
  return entry.get();
}

BOOL CTax::changeOfficePath() {
  const CString folder = m_usrMisc.GetOfficeBasedir();
  // With no office folder the previous office path stays in force.
  if (folder.IsEmpty()) return FALSE;
  m_strOfficePath = folder;
  vek_core_library::dbg::log("::tax") << "office folder now " << folder;
  return TRUE;
}

BOOL CTax::changeDataPath() {
  // A fresh list has no loaded file, so its next use reads the one of the location then current.
  // Pointers obtained from GetClt end here, even if the call returns FALSE.
  m_cltList = CCltList();
  const CString folder = host::DataRoot();
  vek_core_library::dbg::log("::tax") << "data path now " << folder;
  return folder.IsEmpty() ? FALSE : TRUE;
}
