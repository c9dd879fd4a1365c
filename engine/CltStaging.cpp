#include "engine/CltStaging.h"

#include <win32/errors.h>
#include <win32/find.h>
#include <win32/files.h>
#include <win32/handles.h>
#include <win32/paths.h>
#include <win32/wintime.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <map>
#include <optional>
#include <string>

#include "engine/StopPoint.h"
#include "host/app/log.h"
#include "host/clients/locks.h"
#include "host/files/files.h"

namespace {

constexpr const char* kLogChannel = "::zdbrImport";
constexpr const char* kPrefix = ".zdbr-";
constexpr const char* kRecordEnd = "end";
constexpr const char* kTargetKey = "target=";

struct KindName {
  CCltStaging::Kind kind;
  const char* suffix;
};
constexpr KindName kKindNames[] = {
    {CCltStaging::Kind::Staging, ".new"},
    {CCltStaging::Kind::Old, ".old"},
    {CCltStaging::Kind::Record, ".commit"},
    {CCltStaging::Kind::Temporary, ".tmp"},
};

CString WithoutBackslash(const CString& path) {
  CString folder = path;
  TermPath(folder, 0);
  return folder;
}

CString ParentOf(const CString& path) {
  CString parent;
  VEKFile::SplitPath(WithoutBackslash(path), &parent, nullptr);
  return parent;
}

CString NameOf(const CString& path) {
  CString name;
  VEKFile::SplitPath(WithoutBackslash(path), nullptr, &name);
  return name;
}

bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A folder of this program's goes with everything in it; false when it stays.
bool RemoveFolder(const CString& path) { return !Exists(path) || VEKFile::RemoveTree(path); }

bool Move(const CString& from, const CString& to) {
  if (MoveFileA(from, to)) return true;
  const DWORD error = GetLastError();
  vek_core_library::dbg::log(kLogChannel) << "could not move " << from << " to " << to << ": error " << error;
  SetLastError(error);
  return false;
}

// The targets of a whole record, or nothing when the record is not whole (its commit never began).
bool ReadRecord(const CString& path, std::vector<CString>* targets) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  bool whole = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line cut short
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == kRecordEnd) {
      whole = at == text.size();
      break;
    }
    if (line.rfind(kTargetKey, 0) != 0) return false;
    targets->push_back(CString(line.substr(std::string(kTargetKey).size()).c_str()));
  }
  return whole && !targets->empty();
}

}  // namespace

CString CCltStaging::ThisOwner() {
  static const CString owner = host::ThisProcessTag().c_str();
  return owner;
}

CString CCltStaging::OwnName(const CString& folderName, Kind kind, const CString& owner) {
  for (const KindName& entry : kKindNames)
    if (entry.kind == kind) return CString(kPrefix) + folderName + entry.suffix + "." + (owner.IsEmpty() ? ThisOwner() : owner);
  return CString();
}

bool CCltStaging::ParseOwnName(const CString& name, CString* folderName, Kind* kind, CString* owner) {
  const CString prefix = kPrefix;
  if (name.GetLength() <= prefix.GetLength() || name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) return false;
  const CString rest = name.Mid(prefix.GetLength());
  const int dot = rest.Find('.');
  if (dot <= 0) return false;
  const int ownerDot = rest.Find('.', dot + 1);
  if (ownerDot < 0 || ownerDot + 1 >= rest.GetLength()) return false;
  const CString suffix = rest.Mid(dot, ownerDot - dot);
  for (const KindName& entry : kKindNames) {
    if (suffix.CompareNoCase(entry.suffix) != 0) continue;
    if (folderName != nullptr) *folderName = rest.Left(dot);
    if (kind != nullptr) *kind = entry.kind;
    if (owner != nullptr) *owner = rest.Mid(ownerDot + 1);
    return true;
  }
  return false;
}

bool CCltStaging::IsOwnTemporaryName(const CString& name) {
  if (ParseOwnName(name, nullptr, nullptr, nullptr)) return true;
  // A copy's temporary name (".<name>.zdcopy-<pid>-<n>-<try>"), and a whole-file write's
  // ("<name>.~<owner>-<n>.tmp").
  if (!name.IsEmpty() && name[0] == '.' && name.Find(".zdcopy-") > 0) return true;
  return name.Find(".~") >= 0 && name.Right(4).CompareNoCase(".tmp") == 0;
}

CCltStaging::CCltStaging(const CTaxCID& id) : m_id(id) {}

CCltStaging::~CCltStaging() {
  if (!m_bCommitted) Discard();
}

CString CCltStaging::StagedFolder(const CString& target) const {
  const CString folder = WithoutBackslash(target);
  for (const Staged& staged : m_folders)
    if (staged.target.CompareNoCase(folder) == 0) return staged.staging + "\\";
  return CString();
}

bool CCltStaging::RemoveStagedFile(const CString& path) const {
  for (const Staged& staged : m_folders) {
    const CString folder = staged.staging + "\\";
    if (path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
      return VEKFile::RemoveClonedFile(path) != FALSE;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

CString CCltStaging::Folder(const CString& target) {
  const CString folder = WithoutBackslash(target);
  if (const CString staged = StagedFolder(folder); !staged.IsEmpty()) return staged;
  const CString parent = ParentOf(folder);
  const CString name = NameOf(folder);
  if (parent.IsEmpty() || name.IsEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return CString();
  }
  // Only a folder is ever replaced: a file of that name stays, and nothing is staged for it.
  if (Exists(folder) && !VEKFile::IsDir(folder)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return CString();
  }
  Staged staged;
  staged.target = folder;
  staged.staging = parent + OwnName(name, Kind::Staging);
  staged.old = parent + OwnName(name, Kind::Old);
  // What is still there was left by a run that never recorded its commit.
  if (!RemoveFolder(staged.staging)) return CString();
  if (!VEKFile::IsDir(parent) && !VEKFile::MkdirAll(parent)) return CString();
  const BOOL made = VEKFile::IsDir(folder) ? VEKFile::CloneTree(folder, staged.staging, IsOwnTemporaryName)
                                           : VEKFile::Mkdir(staged.staging);
  if (!made) {
    const DWORD error = GetLastError();
    RemoveFolder(staged.staging);
    SetLastError(error);
    return CString();
  }
  // Nothing reads the staging folder before it takes the client folder's place, so a new file is
  // written there under its own name (a run killed meanwhile leaves it to be discarded).
  if (const std::optional<std::string> linux = zd::win32::DosToLinuxPath(staged.staging.str())) {
    staged.linuxStaging = *linux;
    zd::win32::BeginUnpublishedFolder(staged.linuxStaging);
  }
  m_folders.push_back(staged);
  return staged.staging + "\\";
}

CString CCltStaging::RecordPath() const {
  return m_folders.empty() ? CString() : ParentOf(m_folders.front().target) + OwnName(m_id.CreateCltDir(), Kind::Record);
}

std::string CCltStaging::RecordText() const {
  std::string text;
  for (const Staged& staged : m_folders) text += kTargetKey + staged.target.str() + "\n";
  return text + kRecordEnd + "\n";
}

std::function<DWORD()> CCltStaging::RecordingWork() const {
  if (m_folders.empty()) return [] { return static_cast<DWORD>(0); };  // nothing staged, nothing to record
  // Everything the work needs is looked up here, on the drive table, before it goes.
  std::vector<std::string> stagings;
  for (const Staged& staged : m_folders) {
    const std::optional<std::string> linux =
        staged.linuxStaging.empty() ? zd::win32::DosToLinuxPath(staged.staging.str()) : staged.linuxStaging;
    if (!linux) return [] { return static_cast<DWORD>(ERROR_PATH_NOT_FOUND); };
    stagings.push_back(*linux);
  }
  const std::optional<std::string> parent = zd::win32::DosToLinuxPath(ParentOf(m_folders.front().target).str());
  if (!parent) return [] { return static_cast<DWORD>(ERROR_PATH_NOT_FOUND); };
  const std::string record = *parent + "/" + OwnName(m_id.CreateCltDir(), Kind::Record).str();
  return [stagings, record, text = RecordText()]() -> DWORD {
    // The record may become durable only after everything it sends the next run to: a whole
    // record over a staging folder that is not on the disk would replace a complete old copy.
    if (const int error = VEKFile::FlushLinuxTrees(stagings)) return zd::win32::ErrorFromErrno(error);
    // Only making and removing the name change the folder's entries; the run's look-ups in the
    // folder (a location of thousands of clients) use its kept listing again while the record is
    // written and flushed.
    int fd = -1;
    int error = 0;
    {
      const zd::win32::EntryChange change({record});
      fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) error = errno;  // before the change's end looks at the folder again
    }
    if (fd < 0) return zd::win32::ErrorFromErrno(error);
    std::size_t done = 0;
    while (done < text.size() && error == 0) {
      const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
      if (wrote > 0) done += static_cast<std::size_t>(wrote);
      else if (wrote < 0 && errno != EINTR) error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      const zd::win32::EntryChange change({record});
      ::unlink(record.c_str());
      return zd::win32::ErrorFromErrno(error);
    }
    zdbr::StopPoint("commit-recorded");
    return 0;
  };
}

bool CCltStaging::Commit() {
  if (m_folders.empty() || m_bCommitted) return true;
  if (const DWORD error = RecordingWork()(); error != 0) {
    vek_core_library::dbg::log(kLogChannel) << "could not record the commit of " << m_id.GetString() << ": error " << error;
    SetLastError(error);
    return false;
  }
  return PutInPlace();
}

bool CCltStaging::PutInPlace() {
  if (m_folders.empty() || m_bCommitted) return true;
  EndUnpublished();
  for (std::size_t i = 0; i < m_folders.size(); ++i) {
    Staged& staged = m_folders[i];
    staged.hadOld = Exists(staged.target);
    if (staged.hadOld && !Move(staged.target, staged.old)) {
      const DWORD error = GetLastError();
      if (RollBack(i)) DeleteFileA(RecordPath());
      SetLastError(error);
      return false;
    }
    zdbr::StopPoint("commit-half");
    if (!Move(staged.staging, staged.target)) {
      const DWORD error = GetLastError();
      const bool undone = (!staged.hadOld || Move(staged.old, staged.target)) && RollBack(i);
      if (undone) DeleteFileA(RecordPath());
      SetLastError(error);
      return false;
    }
  }
  m_bCommitted = true;
  zdbr::StopPoint("client-committed");
  bool oldGone = true;
  for (const Staged& staged : m_folders)
    if (staged.hadOld) oldGone = RemoveFolder(staged.old) && oldGone;
  // An old copy that would not go is removed by the next run, which the record sends there.
  if (!m_bKeepRecord && oldGone) DeleteFileA(RecordPath());
  return true;
}

bool CCltStaging::RollBack(std::size_t moved) {
  for (std::size_t i = moved; i-- > 0;) {
    const Staged& staged = m_folders[i];
    if (!Move(staged.target, staged.staging)) return false;
    if (staged.hadOld && !Move(staged.old, staged.target)) return false;
  }
  return true;
}

void CCltStaging::EndUnpublished() {
  for (Staged& staged : m_folders) {
    zd::win32::EndUnpublishedFolder(staged.linuxStaging);
    staged.linuxStaging.clear();
  }
}

void CCltStaging::Discard() {
  EndUnpublished();
  for (const Staged& staged : m_folders) RemoveFolder(staged.staging);
  m_folders.clear();
}

void CCltStaging::DeleteRecord(const CString& path) {
  if (!path.IsEmpty() && Exists(path)) DeleteFileA(path);
}

namespace {

// One of this program's names beside a client folder, of a process that is no longer there.
struct Leftover {
  CString parent;  // with a terminating backslash
  CString name;
  CString owner;
  CCltStaging::Kind kind = CCltStaging::Kind::Temporary;
};

// The names of this program's in one folder, as last listed. A run asks for the leftovers of each
// of its clients in the same few folders (the data location holds thousands of client folders), so
// the folder is listed again only when it has changed since: when its time of last change is
// another, or was so recent at the listing that a change in the same tick would not show.
class OwnNamesCache {
 public:
  // The own names in parent (with a terminating backslash) that begin with prefix.
  std::vector<CString> NamesIn(const CString& parent, const CString& prefix) {
    Listing& listing = m_listings[parent.str()];
    const std::optional<FILETIME> changed = ChangeTimeOf(parent);
    if (!changed || !listing.settled || CompareFileTime(&*changed, &listing.changed) != 0) listing = List(parent, changed);
    std::vector<CString> names;
    for (const CString& name : listing.names)
      if (name.GetLength() >= prefix.GetLength() && name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
        names.push_back(name);
    return names;
  }

 private:
  struct Listing {
    std::vector<CString> names;
    FILETIME changed = {};
    bool settled = false;  // the folder had not changed for a while when it was listed
  };
  // Two seconds, in the 100-nanosecond units of a FILETIME: far more than a file system's tick.
  static constexpr ULONGLONG kSettled = 20000000ULL;

  static ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  }
  static std::optional<FILETIME> ChangeTimeOf(const CString& parent) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(parent, GetFileExInfoStandard, &data)) return std::nullopt;
    return data.ftLastWriteTime;
  }
  static Listing List(const CString& parent, const std::optional<FILETIME>& changed) {
    Listing listing;
    SYSTEMTIME clock{};
    GetSystemTime(&clock);
    FILETIME now{};
    SystemTimeToFileTime(&clock, &now);
    listing.settled = changed && Ticks(*changed) + kSettled < Ticks(now);
    if (changed) listing.changed = *changed;
    // Names alone: the commit records that wait for a batched save of the host's list lie
    // there too, and the folder is listed anew after every commit.
    std::vector<zd::win32::FoundName> found;
    if (!zd::win32::FindNames(parent + kPrefix + "*", &found)) return listing;
    for (const zd::win32::FoundName& entry : found) listing.names.push_back(entry.name.c_str());
    return listing;
  }

  std::map<std::string, Listing> m_listings;
};

OwnNamesCache& OwnNames() {
  static OwnNamesCache cache;
  return cache;
}

// The owner of a whole-file write's temporary name ("<name>.~<owner>-<n>.tmp"); empty for any
// other name.
CString WholeFileWriteOwner(const CString& name) {
  const int start = name.Find(".~");
  if (start < 0 || name.GetLength() < 4 || name.Right(4).CompareNoCase(".tmp") != 0) return CString();
  const CString tagged = name.Mid(start + 2, name.GetLength() - start - 6);
  const int counter = tagged.ReverseFind('-');
  return counter > 0 ? tagged.Left(counter) : CString();
}

// Removes from a client's own folder what a whole-file write of a process that has ended left
// (it was killed between writing the new file and putting it in the old one's place).
void RemoveEndedWrites(const CString& folder) {
  std::vector<zd::win32::FoundName> found;
  if (!zd::win32::FindNames(folder + "*.~*.tmp", &found)) return;
  std::vector<CString> ended;
  for (const zd::win32::FoundName& entry : found) {
    const CString owner = WholeFileWriteOwner(entry.name.c_str());
    if (!entry.folder && !owner.IsEmpty() && owner != CCltStaging::ThisOwner() && host::ProcessTagHasEnded(owner.str()))
      ended.push_back(entry.name.c_str());
  }
  for (const CString& name : ended) {
    vek_core_library::dbg::log(kLogChannel) << "Recover() - removes " << folder << name << ", left by a run that ended";
    DeleteFileA(folder + name);
  }
}

// The leftovers of the client folder `name` in the parents; what a live process owns is left out.
std::vector<Leftover> LeftoversOf(const CString& name, const std::vector<CString>& parents) {
  std::vector<Leftover> found;
  for (const CString& given : parents) {
    if (given.IsEmpty()) continue;
    CString parent = given;
    TermPath(parent, 1);
    for (const CString& entry : OwnNames().NamesIn(parent, CString(kPrefix) + name + ".")) {
      Leftover leftover;
      CString folder;
      if (!CCltStaging::ParseOwnName(entry, &folder, &leftover.kind, &leftover.owner) ||
          folder.CompareNoCase(name) != 0)
        continue;
      if (leftover.owner != CCltStaging::ThisOwner() && !host::ProcessTagHasEnded(leftover.owner.str())) continue;
      leftover.parent = parent;
      leftover.name = entry;
      found.push_back(leftover);
    }
  }
  return found;
}

}  // namespace

bool CCltStaging::Recover(const CTaxCID& id, const std::vector<CString>& parents, std::vector<CString>* records) {
  if (!id.bIsValCID()) return true;
  const CString name = id.CreateCltDir();
  const std::vector<Leftover> leftovers = LeftoversOf(name, parents);
  for (const Leftover& leftover : leftovers) {
    if (leftover.kind != Kind::Record) continue;
    const CString record = leftover.parent + leftover.name;
    std::vector<CString> targets;
    if (!ReadRecord(record, &targets)) {
      // Never whole: the commit never began, and its staging folders are removed below.
      vek_core_library::dbg::log(kLogChannel) << "Recover() - " << record << " is not whole; the commit never began";
      DeleteFileA(record);
      continue;
    }
    // Finish the commit: each staging folder still there takes its client folder's place.
    for (const CString& target : targets) {
      const CString staging = ParentOf(target) + OwnName(NameOf(target), Kind::Staging, leftover.owner);
      const CString old = ParentOf(target) + OwnName(NameOf(target), Kind::Old, leftover.owner);
      if (Exists(staging)) {
        if (Exists(target) && (Exists(old) || !Move(target, old))) return false;
        if (!Move(staging, target)) return false;
      } else if (!Exists(target) && Exists(old) && !Move(old, target)) {
        return false;
      }
      if (!RemoveFolder(old)) return false;
    }
    vek_core_library::dbg::log(kLogChannel) << "Recover() - finished the commit of " << name << " recorded in " << record;
    if (records != nullptr) records->push_back(record);
  }
  // What no record speaks for: a staging folder was never complete; an old copy stands in for a
  // client folder that is missing, and otherwise goes.
  for (const Leftover& leftover : leftovers) {
    const CString path = leftover.parent + leftover.name;
    if (!Exists(path)) continue;
    if (leftover.kind == Kind::Staging && !RemoveFolder(path)) return false;
    if (leftover.kind == Kind::Old) {
      const CString target = leftover.parent + name;
      if (!Exists(target) && !Move(path, target)) return false;
      if (!RemoveFolder(path)) return false;
    }
    if (leftover.kind == Kind::Temporary) DeleteFileA(path);
  }
  for (const CString& given : parents) {
    if (given.IsEmpty()) continue;
    CString folder = given;
    TermPath(folder, 1);
    RemoveEndedWrites(folder + name + "\\");
  }
  return true;
}

std::vector<CCltStaging::FoundRecord> CCltStaging::SweepLocation(const CString& folder) {
  std::vector<FoundRecord> committed;
  CString location = folder;
  TermPath(location, 1);
  std::map<CString, bool> clients;  // the client folder names that have leftovers
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(location + kPrefix + "*", &found);
  if (search == INVALID_HANDLE_VALUE) return committed;
  do {
    CString name;
    CString owner;
    Kind kind = Kind::Temporary;
    if (!ParseOwnName(found.cFileName, &name, &kind, &owner)) continue;
    if (kind != Kind::Temporary)
      clients[name] = true;
    else if (owner == ThisOwner() || host::ProcessTagHasEnded(owner.str()))
      DeleteFileA(location + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const auto& [name, unused] : clients) {
    const CTaxCID id(name);
    if (!id.bIsValCID()) continue;
    std::vector<CString> records;
    if (!Recover(id, {location}, &records))
      vek_core_library::dbg::log(kLogChannel) << "SweepLocation() - " << location << name << " could not be put right";
    for (const CString& record : records) committed.push_back({id, record});
  }
  return committed;
}
