/*
 * Builds the list of files that belong to one client. The constructors settle the folders, ID and
 * period end; SetUpCltFNms then lets the base class list the standard files and appends the
 * depreciation ones, while inventory paths go to a separate list. It reads the period, direction
 * and folders through virtual accessors, so a derived class can redirect the search without
 * changing it.
 */
#include "engine/BuildCltFileList.h"

#include "host/clients/cltkey.h"
#include "host/profile/tax.h"

using vek_core_library::Dirent;
using vek_core_library::Path;
using VEKDataType::CVekDate;

CBuildCltFileList::CBuildCltFileList(CTaxClt* client) : CCltFileHlp(client) {
  if (client == nullptr) return;
  CTaxCltKey key;
  key.bAttach(static_cast<const CCltRef&>(*client));
  const CString dataDir = key.GetDataPath();
  const CString depDir = SetUpDepreciation(key.GetCltID());
  CCltFileHlp::SetUpPaths(dataDir, dataDir);
  m_strDepDir = depDir;
}

CBuildCltFileList::CBuildCltFileList(const CCltRef& ref) : CCltFileHlp(nullptr) {
  CTaxCltKey key;
  key.bAttach(ref);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  const CString dataDir = settings != nullptr ? settings->GetCltBaseUTDatadir(key.GetCltID()) : CString();
  const CString depDir = SetUpDepreciation(key.GetCltID());
  CCltFileHlp::SetUpPaths(dataDir, dataDir);
  m_strDepDir = depDir;
}

CBuildCltFileList::~CBuildCltFileList() = default;

CString CBuildCltFileList::SetUpDepreciation(const CTaxCID& id) {
  const CDepCID depId(id.GetData());
  CDepCltKey depKey;
  m_cid = id;
  // With no key to attach, the period end stays a default date and the control's base folder is
  // used instead; m_cid is set either way.
  if (!depKey.bAttach(depId, CVekDate(), 0)) {
    m_fye = CVekDate();
    return CDep::DControl().GetCltBasedir(depId);
  }
  m_fye = depKey.GetFYE();
  return depKey.GetDataPath();
}

// Leaves the folders alone, so changing to another client also takes a SetDirs call.
void CBuildCltFileList::SetCltInfo(const CTaxCID& id, const CVekDate& fye) {
  m_cid = id;
  m_fye = fye;
}

void CBuildCltFileList::SetDirs(LPCTSTR dir, LPCTSTR ignored, LPCTSTR depDir) {
  (void)ignored;
  SetUpPaths(dir, dir);
  // A null folder becomes empty, which makes a backup that uses the default accessors stop after
  // the standard files.
  m_strDepDir = depDir != nullptr ? depDir : "";
}

void CBuildCltFileList::AppendFile(const CString& path) {
  m_strFNms.Add(path);
  ++m_nFileCnt;
}

int CBuildCltFileList::SetUpCltFNms(const CTaxCID& id, LPCTSTR state) {
  // The result is the growth of the count, not its total: going from 12 to 20 returns 8. Inventory
  // files are not in it, and a second call appends to the same list.
  const int before = m_nFileCnt;
  CCltFileHlp::SetUpCltFNms(id, state);
  // No path is made from an ID that is not one.
  if (!id.bIsValCID()) return m_nFileCnt - before;

  const CDepCID depId(id.GetData());
  const CVekDate fye = GetFYE();
  // A restore finds the depreciation files beside the client's other files in the backup.
  CString dir = IsBackup() ? GetDepDir() : GetSrcBaseDir() + id.CreateCltDir() + "\\";
  if (dir.IsEmpty()) return m_nFileCnt - before;  // no folder: nothing relative to wherever we are
  // The backslash is needed because full paths are made below by joining dir and a found name.
  TermPath(dir, 1);

  const CString pattern = CDepCltIO::strStdFNm(dir, depId, "??", &fye);
  for (VEKFile::iterator it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) {
    // Asset maps belong to the depreciation system that made them; a restore leaves them out.
    if (!IsBackup() && (*it).Right(3).CompareNoCase("MAP") == 0) continue;
    AppendFile(dir + *it);
  }
  AddDepGTFiles(dir, depId, fye);
  AddInvFiles(dir);
  AddDepAuxFiles(dir, depId);
  return m_nFileCnt - before;
}

void CBuildCltFileList::AddDepGTFiles(const CString& dir, const CDepCID& depId, const CVekDate& fye) {
  // The undated totals file decides whether prior periods are looked for at all.
  if (!VEKFile::Exist(CDepCltIO::strStdFNm(dir, depId, "GT", nullptr))) return;
  CDepCltKey key;
  if (!key.bAttach(depId, dir, CVekDate(fye), 0)) return;
  WDGenRec record;
  const BOOL read = key.ReadDepGN(&record);
  key.Detach();
  if (!read) return;
  const CVekDate periodEnd = record.GetPeriodEnd();
  const CVekDate earliest = record.GetFirstPeriodEnd();

  // Stepping back once before the loop leaves out the current period: from December, November is
  // tried first, then October. A month without a file is skipped and does not end the walk.
  CVekDate period = periodEnd;
  period.dtDateAddSubMths(-1);
  // A damaged record must neither hold us here (a date that is no real day does not move) nor
  // list a file twice (names repeat after a hundred years).
  for (int months = 0; period > earliest && period.IsValid() && months < kPeriodNameCycle; ++months) {
    const CString name = CDepCltIO::strStdFNm(dir, depId, "GT", &period);
    if (VEKFile::Exist(name)) AppendFile(name);
    period.dtDateAddSubMths(-1);
  }
}

// Takes files exactly one level down; those directly in the inventory folder or deeper are not
// collected.
void CBuildCltFileList::AddInvFiles(const CString& dir) {
  const Path inventory = Path(dir) + Path(kInventoryFolder);
  if (!Dirent::exists(inventory)) return;
  for (Dirent::iterator sub = Dirent::begin(inventory + Path("*"), Dirent::Dirs); sub != Dirent::end(); ++sub)
    for (Dirent::iterator file = Dirent::begin(*sub + Path("*"), Dirent::Files); file != Dirent::end(); ++file)
      m_invFiles.push_back(*file);
}

void CBuildCltFileList::AddDepAuxFiles(const CString& dir, const CDepCID& depId) {
  const Path base(CDepCltIO::strStdFNm(dir, depId, "??", nullptr));
  for (const char* extension : kDepAuxExtensions) {
    Path pattern = base;
    pattern.extension(extension);
    for (VEKFile::iterator it = VEKFile::beginFiles(pattern.c_str()); it != VEKFile::endFiles(); ++it)
      AppendFile(dir + *it);
  }
}
