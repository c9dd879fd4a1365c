// What the Backup dialog hands the Send To service besides the copies: the description of what
// was sent and the name for the packed data file.
#include <algorithm>

#include <afx/pathutil.h>
#include <win32/paths.h>

#include "backup/CltBackUp.h"
#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/clients/taxsys.h"
#include "host/clients/usstate.h"
#include "host/files/files.h"
#include "host/files/restricted.h"

namespace {

constexpr const char* kProduct = "Zandrel ";
constexpr const char* kProductYear = "2019";
constexpr const char* kDataFilePrefix = "ZD";
constexpr const char* kShortYear = "19";
constexpr const char* kDataFileExtension = ".zpk";
// A data file's name is kept to eight characters, as its numbered forms are.
constexpr int kStemLength = 8;
constexpr int kFullPathLength = 260;
constexpr int kHighestNumber = 9999999;

struct SendToNaming {
  const char* descriptionSuffix;
  const char* dataFileEnding;
};

// By document category (1 to 4); clients are described by their list.
SendToNaming DocumentNaming(int category) {
  switch (category) {
    case CATEGORY_SYSTEM_SETTINGS: return {" system settings", "SYST"};
    case CATEGORY_PRODUCT_SETTINGS: return {" product settings", "PROD"};
    case CATEGORY_DATA_MINING: return {" Data Mining documents", "DMDC"};
    default: return {" client documents", "DOCS"};
  }
}

// Inside the maker's network each client's entry names its return and states:
// "[1040 : Federal, California]".
CString SystemAndStates(const CCltRef& client) {
  CString text = CString("[") + lpstrSysToStr(client.GetSys()) + " : Federal";
  CTaxCltKey key;
  if (key.bAttach(client))
    for (int pos = key.GetFirstStatePos(); pos != 0;) text += ", " + CState::CnvPCToStateName(key.GetNextState(pos));
  return text + "]";
}

// The folder the data file goes into, with the separator the file name needs ("" stays "").
CString DataFileFolder(const CString& location) {
  CString folder = location;
  TermPath(folder, 1);
  return folder;
}

}  // namespace

void CCltBackUp::NameDocumentSendTo() {
  const SendToNaming naming = DocumentNaming(m_nCategory);
  m_strDescription = CString(kProduct) + kProductYear + naming.descriptionSuffix;
  m_strDataFile =
      DataFileFolder(m_strBackupLocation) + kDataFilePrefix + kShortYear + naming.dataFileEnding + kDataFileExtension;
  MakeUniqueDataFileName(m_strDataFile);
}

void CCltBackUp::NameClientSendTo(const std::deque<CCltRef>& clients) {
  CString description = CString(kProduct) + kProductYear + " clients: ";
  const bool inMakersNetwork = vek_core_library::dbg::runningFromVEK();
  for (std::size_t i = 0; i < clients.size(); ++i) {
    CString entry;
    entry.Format("%s%s (%s)", i == 0 ? "" : ", ", clients[i].GetCltID().GetString().GetString(),
                 clients[i].GetName().GetString());
    description += entry;
    if (inMakersNetwork) description += SystemAndStates(clients[i]);
  }
  m_strDescription = description;
  m_strDataFile =
      DataFileFolder(m_strBackupLocation) + DataFileStem(clients.front().GetCltID().GetString()) + kDataFileExtension;
  MakeUniqueDataFileName(m_strDataFile);
}

CString CCltBackUp::DataFileStem(const CString& clientId) {
  if (clientId.GetLength() > kStemLength) return clientId.Left(kStemLength);
  if (CRestrictedDirs::bIsRestricted(clientId, false)) return "_" + clientId;
  return clientId;
}

void CCltBackUp::MakeUniqueDataFileName(CString& path) {
  // A bare name (the e-mail recipient's file) is in no folder yet: nothing is tested against
  // wherever the process happens to be.
  if (VEKFile::VolName(path).IsEmpty() || !VEKFile::Exist(path)) return;
  CString drive, folder, name, extension;
  SplitFilePath(path, drive, folder, name, extension);
  if (drive.IsEmpty()) return;
  for (int number = 1; number <= kHighestNumber; ++number) {
    CString suffix;
    suffix.Format("-%d", number);
    const int kept = std::max(0, kStemLength - suffix.GetLength());
    CString candidate;
    candidate.Format("%s%s%.*s%s%s", drive.GetString(), folder.GetString(), kept, name.GetString(), suffix.GetString(),
                     extension.GetString());
    if (!VEKFile::Exist(candidate)) {
      path = candidate;
      return;
    }
  }
}

void CCltBackUp::SplitFilePath(LPCTSTR path, CString& drive, CString& folder, CString& name, CString& extension) {
  drive.Empty();
  folder.Empty();
  name.Empty();
  extension.Empty();
  char buffer[kFullPathLength] = {};
  if (path == nullptr || _fullpath(buffer, path, sizeof buffer) == nullptr) return;
  const CString full(buffer);
  AfxGetRoot(full, drive);
  const int lastSeparator = full.ReverseFind('\\');
  const int folderStart = drive.GetLength();
  if (lastSeparator + 1 > folderStart) folder = full.Mid(folderStart, lastSeparator + 1 - folderStart);
  const CString fileName = full.Mid(std::max(lastSeparator + 1, folderStart));
  const int dot = fileName.ReverseFind('.');
  name = dot >= 0 ? fileName.Left(dot) : fileName;
  extension = dot >= 0 ? fileName.Mid(dot) : CString();
}
