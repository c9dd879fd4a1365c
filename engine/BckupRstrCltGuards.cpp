// The worker's guards around a copy: a destination that would overwrite its own source, what an
// interrupted run left in the data location, a client without return files, links in a backup
// location, and a backup location that another run holds.
#include <afx/msgbox.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/find.h>

#include <utility>
#include <vector>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "engine/CltStaging.h"
#include "engine/SystemText.h"
#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/clients/names.h"
#include "host/files/files.h"
#include "host/profile/tax.h"
#include "status/CltBRStatus.h"

namespace {

CString WithBackslash(CString folder) {
  TermPath(folder, 1);
  return folder;
}

const char* NestingWords(VEKFile::Nesting nesting) {
  switch (nesting) {
    case VEKFile::Nesting::Same: return "is";
    case VEKFile::Nesting::Inside: return "lies inside";
    case VEKFile::Nesting::Holds: return "holds";
    case VEKFile::Nesting::Apart: break;
  }
  return "";
}

}  // namespace

bool CBckupRstrClt::IsLink(const CString& path) {
  CString entry = path;
  TermPath(entry, 0);
  const DWORD attributes = GetFileAttributesA(entry);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void CBckupRstrClt::Refuse(const CString& reason) {
  vek_core_library::dbg::log(kLogChannel) << "Process() - " << reason;
  AfxMessageBox(reason, MB_OK);
  m_nResult = StatusCode::Failed;
}

bool CBckupRstrClt::SourceAndDestinationApart() {
  // The client's own folders on each side; a backup also reads the inventory wherever its folder
  // leads.
  std::vector<CString> sources = {m_strSrcPath};
  std::vector<CString> destinations = {m_strDstPath};
  if (!GetDepDir().IsEmpty()) {
    if (IsBackup()) {
      sources.push_back(GetDepDir());
      sources.push_back(WithBackslash(GetDepDir() + kInventoryFolder));
    } else {
      destinations.push_back(GetDepDir());
    }
  }
  // Told as a person sees it: where the backup goes, or where the restore comes from.
  const std::vector<CString>& subjects = IsBackup() ? destinations : sources;
  const std::vector<CString>& others = IsBackup() ? sources : destinations;
  for (const CString& subject : subjects) {
    const std::vector<VEKFile::Nesting> nestings = VEKFile::NestingOf(subject, others);
    for (std::size_t i = 0; i < others.size(); ++i) {
      if (nestings[i] == VEKFile::Nesting::Apart) continue;
      Refuse(GetCID().GetString() + (IsBackup() ? " cannot be backed up to " : " cannot be restored from ") +
             WithBackslash(subject) + ": that folder " + NestingWords(nestings[i]) + " the client's folder " +
             WithBackslash(others[i]) + ".");
      return false;
    }
  }
  return true;
}

bool CBckupRstrClt::RecoverInterruptedRuns() {
  const CString dataParent = IsBackup() ? m_pJob->m_strSrcPath : m_pJob->m_strDstPath;
  const std::vector<CString> parents = {dataParent, m_pJob->m_strDepPath};
  std::vector<CString> records;
  if (!CCltStaging::Recover(GetCID(), parents, &records)) {
    Refuse("An interrupted run left " + GetCID().GetString() + " half moved in " + dataParent +
           ", and it cannot be put right: " + SystemText(GetLastError()).TrimRight());
    return false;
  }
  // A restore reads the client's copy in the backup location: a backup that was cut in two there
  // is finished first. Its record stays for the next backup, which catalogues the client.
  if (!IsBackup()) {
    std::vector<CString> backupRecords;
    if (!CCltStaging::Recover(GetCID(), {m_pJob->m_strSrcPath}, &backupRecords)) {
      Refuse("An interrupted run left " + GetCID().GetString() + " half moved in " + m_pJob->m_strSrcPath +
             ", and it cannot be put right: " + SystemText(GetLastError()).TrimRight());
      return false;
    }
  }
  if (records.empty()) return true;
  // An interrupted restore put the client in place; the host's list learns of it now.
  CTaxCltKey key;
  if (key.bAttach(GetCID(), false)) CTax::inst().CltList()->SetClt(key);
  for (const CString& record : records) {
    if (m_pStatus->m_bListSavedInBatches)
      m_pStatus->NoteUnlistedRecord(record);  // it goes once a save of the list holds the client
    else
      CCltStaging::DeleteRecord(record);
  }
  return true;
}

bool CBckupRstrClt::HasReturnFiles() const {
  for (int i = 0; i < m_nFileCnt && i < m_strFNms.GetSize(); ++i) {
    CString name;
    VEKFile::SplitPath(m_strFNms[i], nullptr, &name);
    if (host::SysOfGeneralFileName(name) != tsNone && !host::StateOfFileName(name).IsEmpty()) return true;
  }
  return false;
}

namespace {

// The first link at or below the folder, walked without following any; "" when there is none.
// The entries of a folder first, in the order of a search, then each folder in it.
CString FirstLinkIn(const CString& folder) {
  if (CBckupRstrClt::IsLink(folder)) return folder;
  CString prefix = folder;
  TermPath(prefix, 1);
  // The search tells each entry's kind from the folder's listing, without looking at it.
  std::vector<zd::win32::FoundName> entries;
  if (!zd::win32::FindNames(prefix + "*", &entries)) return CString();
  for (const zd::win32::FoundName& entry : entries)
    if (entry.link) return prefix + entry.name.c_str();
  for (const zd::win32::FoundName& entry : entries) {
    if (!entry.folder || entry.name == "." || entry.name == "..") continue;
    if (const CString link = FirstLinkIn(prefix + entry.name.c_str()); !link.IsEmpty()) return link;
  }
  return CString();
}

}  // namespace

bool CBckupRstrClt::SourceHasNoLinks() {
  const CString link = FirstLinkIn(m_strSrcPath);
  if (link.IsEmpty()) return true;
  Refuse(link + " is a symbolic link. Nothing is read through a link in a backup location, so " + GetCID().GetString() +
         " was not restored.");
  return false;
}

bool CBckupRstrClt::OpenLocationForRun() {
  CString why;
  if (m_pStatus->m_pArchList->OpenForRun(&why)) return true;
  Refuse(why);
  return false;
}
