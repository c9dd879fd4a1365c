/*
 * Reads depreciation client files, keeps the list of known clients and serves the client locks.
 * Attaching a client builds the name of its general file, loads that file into a fixed-size record
 * and sets the attached flag, which ReadDepGN and SetClt require. The client list and the locks
 * live in state files whose paths come from the current profile, so their functions fail or return
 * nothing until a profile is loaded. CDep and wdpGetApp hand out the single shared objects.
 */
#include "host/depreciation/dep.h"

#include <algorithm>
#include <cstring>

#include "host/app/log.h"
#include "host/app/users.h"
#include "host/clients/genrec.h"
#include "host/clients/locks.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"

// Assembles the value with the lowest byte first, whatever the machine's byte order: bytes 01 02
// 00 00 give 513. The offset is not checked, so offset + 3 must lie inside m_data.
DWORD WDGenRec::GetDword(int offset) const {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | m_data[offset + i];
  return value;
}

// Stores the lowest byte first, the order GetDword reads.
void WDGenRec::SetDword(int offset, DWORD value) {
  for (int i = 0; i < 4; ++i) m_data[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

CString WDGenRec::GetName() const { return MemToStr(m_data + kNameOffset, kNameWidth); }

CString CDepCltIO::strStdFNm(LPCTSTR dir, const CDepCID& id, LPCTSTR kind, const VEKDataType::CVekDate* date) {
  CString folder = dir != nullptr ? dir : "";
  TermPath(folder, 1);
  const CString kindText = kind != nullptr ? kind : "??";
  CString extension("DEP");
  if (date != nullptr && !date->IsEmpty()) {
    if (kindText.FindOneOf("?*") >= 0) {
      extension = "??P";
    } else {
      // Two digits of the year and a letter for the month: December 2019 gives "19L". A date that
      // is set but not valid gets 'A', because its month cannot be relied on as a letter offset.
      extension.Format("%02d%c", date->GetYear() % 100, 'A' + (date->IsValid() ? date->GetMonth() - 1 : 0));
    }
  }
  // FNmBaseOf, not GetCltFNmBase: an earlier ID read from a file name may not be a valid one.
  return folder + "D" + CTaxCID::FNmBaseOf(id.GetData()) + kindText + "." + extension;
}

void CDepCltIO::strStdFNm(CString& name, LPCTSTR dir, const CDepCID& id, LPCTSTR kind,
                          const VEKDataType::CVekDate* date) {
  name = strStdFNm(dir, id, kind, date);
}

CString CDControl::GetCltBasedir(const CDepCID& id) const { return host::ClientDepFolder(id); }

// Finds the client's folder through CDControl and leaves the work to the overload below. An empty
// folder fails here, before Detach runs, so an earlier attachment stays in place.
BOOL CDepCltKey::bAttach(const CDepCID& id, const VEKDataType::CVekDate& date, int option) {
  const CString folder = CDep::DControl().GetCltBasedir(id);
  return !folder.IsEmpty() && bAttach(id, folder, date, option);
}

BOOL CDepCltKey::bAttach(const CDepCID& id, LPCTSTR dir, const VEKDataType::CVekDate& fye, int option) {
  (void)fye;
  (void)option;
  // From here on a failure leaves the object detached, not attached to the previous client.
  Detach();
  if (!id.bIsValCID() || dir == nullptr || dir[0] == '\0') return FALSE;
  const CString general = CDepCltIO::strStdFNm(dir, id, "GT", nullptr);
  std::string data;
  if (VEKFile::IsDir(general) || !host::ReadWholeFile(general, &data)) return FALSE;
  // Clearing first makes a file shorter than the record read as zeros at its end, with no bytes of
  // the previous client left. A longer file is cut at kSize.
  std::memset(m_record.m_data, 0, sizeof m_record.m_data);
  std::memcpy(m_record.m_data, data.data(), std::min<std::size_t>(data.size(), WDGenRec::kSize));
  m_cid = id;
  m_strDir = dir;
  TermPath(m_strDir, 1);
  m_bAttached = TRUE;
  return TRUE;
}

// The record's bytes stay in memory, so m_bAttached is what tells whether they may be used.
void CDepCltKey::Detach() {
  m_bAttached = FALSE;
  m_strDir.Empty();
}

BOOL CDepCltKey::ReadDepGN(WDGenRec* record) const {
  if (!m_bAttached || record == nullptr) return FALSE;
  *record = m_record;
  return TRUE;
}

CDepClt& CDepClt::operator=(const CDepClt& other) {
  if (this != &other) {
    CDepCltKey::operator=(other);
    // The export was built from the client held before the assignment, so it is dropped, and
    // xmlExport makes a new one when next asked.
    m_xml.reset();
  }
  return *this;
}

CDepClt::~CDepClt() = default;

BOOL CDepClt::bAttach(const CDepCID& id, const VEKDataType::CVekDate& fye, CWordArray* assets, int option) {
  (void)assets;
  // Dropped even if the attach then fails. A pointer obtained earlier from xmlExport must not be
  // used after this call.
  m_xml.reset();
  return CDepCltKey::bAttach(id, fye, option);
}

// Creates the export on first use and keeps ownership; the caller must not delete the pointer.
DepXmlExport* CDepClt::xmlExport() {
  if (!m_xml) m_xml = std::make_unique<DepXmlExport>(*this);
  return m_xml.get();
}

// ---- the depreciation client list: one line per client, "ID<TAB>FYE<TAB>name"

namespace {

// Parses the whole file on each call. A line with fewer than two tabs or an invalid ID is skipped,
// and since SetClt writes back just what was read here, such a line is gone after the next update.
std::vector<CDepCltList::Entry> ReadDepList() {
  std::vector<CDepCltList::Entry> entries;
  std::string data;
  if (!host::Profile::IsLoaded() || !host::ReadStateFile(host::StatePaths::Current().DepClientList(), &data))
    return entries;
  std::istringstream lines(data);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    CDepCltList::Entry entry;
    entry.id = CDepCID(line.substr(0, first).c_str());
    entry.fye = VEKDataType::CVekDate(static_cast<DWORD>(std::strtoul(line.substr(first + 1, second - first - 1).c_str(), nullptr, 10)));
    // The name is the rest of the line after the second tab.
    entry.name = CString(line.substr(second + 1));
    if (entry.id.bIsValCID()) entries.push_back(entry);
  }
  return entries;
}

bool WriteDepList(const std::vector<CDepCltList::Entry>& entries) {
  std::string data;
  for (const CDepCltList::Entry& entry : entries) {
    // A tab or line break inside a name would break the line format, so each becomes a space.
    std::string name = entry.name.str();
    for (char& ch : name)
      if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    data += entry.id.GetString().str() + "\t" + std::to_string(entry.fye.GetValue()) + "\t" + name + "\n";
  }
  return host::WriteStateFile(host::StatePaths::Current().DepClientList(), data);
}

}  // namespace

// Adds the attached client or replaces the entry with the same ID, then rewrites the whole list
// sorted by ID.
BOOL CDepCltList::SetClt(const CDepCltKey& client) {
  if (!client.IsAttached() || !host::Profile::IsLoaded()) return FALSE;
  std::vector<Entry> entries = ReadDepList();
  Entry entry{client.GetCID(), client.GetFYE(), client.GetName()};
  bool replaced = false;
  for (Entry& existing : entries) {
    if (existing.id == entry.id) {
      existing = entry;
      replaced = true;
    }
  }
  if (!replaced) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  return WriteDepList(entries) ? TRUE : FALSE;
}

BOOL CDepCltList::IsClt(const CDepCID& id) const {
  for (const Entry& entry : ReadDepList())
    if (entry.id == id) return TRUE;
  return FALSE;
}

std::vector<CDepCltList::Entry> CDepCltList::GetAll() const { return ReadDepList(); }

CDep CDep::s_instance;

CDControl& CDep::DControl() {
  // Created on first call, so it can be used while static objects of other source files are still
  // being built.
  static CDControl control;
  return control;
}

CDepCltList& CDep::DCltList() {
  static CDepCltList list;
  return list;
}

// ---- the depreciation application's locks

namespace {

class DepApp : public IDepApp {
 public:
  BOOL QueryClientLock(LPCTSTR id, CString* owner, CString* reason) override {
    host::LockInfo info;
    // The order of the tests matters: Locks() takes its path from the current profile, so it is
    // called after IsLoaded has succeeded. The outputs are optional and stay untouched on FALSE.
    if (id == nullptr || !host::Profile::IsLoaded() || !Locks().Query(id, &info)) return FALSE;
    if (owner != nullptr) *owner = info.owner;
    if (reason != nullptr) *reason = info.reason;
    return TRUE;
  }
  BOOL GetLockOwner(LPCTSTR id, CString* owner) override {
    std::string held;
    if (id == nullptr || !host::Profile::IsLoaded() || !Locks().Owner(id, &held)) return FALSE;
    if (owner != nullptr) *owner = held;
    return TRUE;
  }
  BOOL LockClient(LPCTSTR id, LPCTSTR reason) override {
    if (id == nullptr || !host::Profile::IsLoaded()) return FALSE;
    const bool locked = Locks().Lock(id, g_currentUser.Name(), reason != nullptr ? reason : "");
    vek_core_library::dbg::log("::deplocks") << (locked ? "locked " : "could not lock ") << id;
    return locked ? TRUE : FALSE;
  }
  BOOL UnlockClient(LPCTSTR id) override {
    if (id == nullptr || !host::Profile::IsLoaded()) return FALSE;
    return Locks().Unlock(id, g_currentUser.Name()) ? TRUE : FALSE;
  }

 private:
  // Builds a store for each call, so a change of the profile's state path takes effect at once.
  static host::LockStore Locks() { return host::LockStore(host::StatePaths::Current().DepLocks()); }
};

}  // namespace

IDepApp* wdpGetApp() {
  static DepApp app;
  return &app;
}
