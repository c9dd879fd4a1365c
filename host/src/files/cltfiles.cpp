/*
 * Finds a client's files in a folder by the pattern of their names, and builds such names and
 * patterns for other folders. CCltFileHlp holds a source and a destination folder plus a growing
 * list of found files. The folders must be set, by the constructor or SetUpPaths, before
 * SetUpCltFNms, because an empty source folder yields no files.
 */
#include "host/files/cltfiles.h"

#include "host/clients/cltkey.h"
#include "host/clients/names.h"
#include "host/files/files.h"
#include "host/profile/tax.h"

IMPLEMENT_DYNAMIC(CCltFileHlp, CObject)

namespace host {

// The order of the result is fixed: returns of the general kind, other returns, archives, then the
// export file and its .TXT companion. An invalid id or empty folder gives an empty list.
std::vector<CString> StandardFiles(const CString& folder, const CTaxCID& id, const CString& state) {
  std::vector<CString> files;
  if (!id.bIsValCID() || folder.IsEmpty()) return files;
  CString dir = folder;
  TermPath(dir, 1);
  const CString extension = state == "??" ? CString("??") + kYearDigit : state + kYearDigit;
  std::vector<CString> others;
  for (VEKFile::iterator it = VEKFile::beginFiles(dir + "?" + id.GetCltFNmBase() + "??." + extension);
       it != VEKFile::endFiles(); ++it) {
    if (SysOfGeneralFileName(*it) == tsNone) continue;  // exports and depreciation data are not return files
    // The kind is the two characters after the leading one and the five of the client's base name.
    if ((*it).Mid(6, 2).CompareNoCase(kGeneralKind) == 0)
      files.push_back(it.path());
    else
      others.push_back(it.path());
  }
  files.insert(files.end(), others.begin(), others.end());
  for (VEKFile::iterator it = VEKFile::beginFiles(dir + "?" + id.GetString() + kZipExtension); it != VEKFile::endFiles();
       ++it) {
    CTaxCID zipId;
    // The wildcard takes any first character, so the name is parsed and its id compared before the
    // file counts.
    if (IsZipFileName(*it, &zipId) && zipId == id) files.push_back(it.path());
  }
  const CString exportFile = dir + ExportFileName('C', id, VEKDataType::CVekDate());
  if (VEKFile::Exist(exportFile) && !VEKFile::IsDir(exportFile)) files.push_back(exportFile);
  if (VEKFile::Exist(exportFile + ".TXT") && !VEKFile::IsDir(exportFile + ".TXT")) files.push_back(exportFile + ".TXT");
  return files;
}

}  // namespace host

// Without an attached client both folders stay empty until SetUpPaths is called. The call is
// qualified because a derived class's override can't be reached during construction.
CCltFileHlp::CCltFileHlp(CTaxClt* client) : m_pClient(client) {
  if (client != nullptr && client->IsAttached()) CCltFileHlp::SetUpPaths(client->GetDataPath(), client->GetDataPath());
}

CCltFileHlp::~CCltFileHlp() = default;

void CCltFileHlp::Serialize(CArchive& ar) { (void)ar; }

void CCltFileHlp::SetUpPaths(LPCTSTR srcDir, LPCTSTR dstDir) {
  m_strSrcPath = srcDir != nullptr ? srcDir : "";
  m_strDstPath = dstDir != nullptr ? dstDir : "";
  TermPath(m_strSrcPath, 1);
  TermPath(m_strDstPath, 1);
}

// An invalid id leaves the folders as they were.
void CCltFileHlp::SetUpPaths(const CTaxCID* id) {
  if (id == nullptr || !id->bIsValCID()) return;
  const CString folder = host::ClientDataFolder(*id);
  SetUpPaths(folder, folder);  // virtual: a derived class's folders take effect
}

// Appends to the list, so calls add up and repeating one lists its files twice. Returns the number
// found by this call, while m_nFileCnt holds the running total. A null state matches any.
int CCltFileHlp::SetUpCltFNms(const CTaxCID& id, LPCTSTR state) {
  const std::vector<CString> files = host::StandardFiles(m_strSrcPath, id, state != nullptr ? state : "??");
  for (const CString& file : files) {
    m_strFNms.SetAtGrow(m_strFNms.GetSize(), file);
    ++m_nFileCnt;
  }
  return static_cast<int>(files.size());
}

void CCltFileHlp::removeIOObject() { m_pClient = nullptr; }

// With a nonzero option, a name with its dot at index 8 gets the id's base in place of characters
// 1 to 5: for base 67890, C12345XX.CA1 becomes C67890XX.CA1. Other names are kept.
CString CCltFileHlp::BuildDstFNm(LPCTSTR dir, LPCTSTR src, const CTaxCID& id, int option) const {
  CString folder = dir != nullptr ? dir : "";
  TermPath(folder, 1);
  CString name;
  VEKFile::SplitPath(src, nullptr, &name);
  const bool standard = name.GetLength() >= 9 && name[8] == '.';
  if (option != 0 && standard && id.bIsValCID()) name = name.Left(1) + id.GetCltFNmBase() + name.Mid(6);
  return folder + name;
}

BOOL CCltFileHlp::CreateDstDir() const { return VEKFile::MkdirAll(m_strDstPath); }

// Gives a search pattern unless both state and kind are known, and the first character is a
// wildcard even then. Without a state any extension matches, which is wider than in StandardFiles.
CString CCltFileHlp::StdFNmHlp(LPCTSTR dir, const CTaxCID& id, LPCTSTR state, LPCTSTR kind) {
  CString folder = dir != nullptr ? dir : "";
  TermPath(folder, 1);
  const CString stateText = state != nullptr ? state : "??";
  const CString extension = stateText == "??" ? CString("*") : stateText + host::kYearDigit;
  return folder + "?" + id.GetCltFNmBase() + (kind != nullptr ? kind : "??") + "." + extension;
}
