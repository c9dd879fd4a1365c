// The worker's copy of one client: the destination folder, a copy already there, every listed
// file (the client archive converted), the inventory folder — all written into the client's
// staging folders, which take the client folders' places once everything is there.
#include <memory>
#include <vector>

#include <afx/file.h>
#include <afx/msgbox.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "engine/CltStaging.h"
#include "engine/StopPoint.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/clients/qel.h"
#include "host/files/cltzip.h"
#include "host/files/files.h"
#include "host/profile/tax.h"
#include "resources/resource.h"
#include "restore/OverwriteAnswer.h"
#include "restore/OverwriteDlg.h"
#include "status/CltBRStatus.h"

namespace {

using vek_core_library::Path;

bool IsDepreciationFile(const CString& name) { return !name.IsEmpty() && (name[0] == 'D' || name[0] == 'd'); }

CString FileNameOf(LPCTSTR path) {
  CString name;
  VEKFile::SplitPath(path, nullptr, &name);
  return name;
}

// Depreciation files with these extensions are auxiliary: they do not make a client's
// depreciation data present.
bool IsAuxiliaryExtension(const CString& extension) {
  for (const char* aux : CBuildCltFileList::kDepAuxExtensions)
    if (extension == aux) return true;
  return false;
}

}  // namespace

void CBckupRstrClt::ShowFiles(LPCTSTR source, LPCTSTR destination) { m_pStatus->ShowFileNames(source, destination); }

void CBckupRstrClt::ReportFileFailure(DWORD error) {
  m_bFileFailed = true;
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  AfxMessageBox(text != nullptr ? text : "", MB_OK);
  m_nResult = StatusCode::Failed;
  m_pStatus->m_animate.Stop();
  LocalFree(text);
}

bool CBckupRstrClt::DestinationIsSafe() {
  std::vector<CString> folders = {m_strDstPath};
  if (!IsBackup() && !GetDepDir().IsEmpty()) folders.push_back(GetDepDir());
  for (const CString& folder : folders) {
    if (!IsLink(folder)) continue;
    vek_core_library::dbg::log(kLogChannel) << "CopyClt() - " << folder << " is a link; nothing is written through it";
    ReportFileFailure(ERROR_CANT_RESOLVE_FILENAME);
    return false;
  }
  return true;
}

std::vector<CString> CBckupRstrClt::MakeDestinationFolder() {
  // The destination folder, level by level, whatever its length.
  std::vector<CString> made;
  if (m_strDstDir.GetLength() <= 3 || VEKFile::IsDir(m_strDstDir)) return made;
  for (int i = 3; i < m_strDstDir.GetLength(); ++i) {
    if (m_strDstDir[i] != '\\') continue;
    const CString level = m_strDstDir.Left(i);
    if (!VEKFile::IsDir(level) && VEKFile::Mkdir(level)) made.push_back(level);
  }
  if (!VEKFile::IsDir(m_strDstDir) && VEKFile::Mkdir(m_strDstDir)) made.push_back(m_strDstDir);
  return made;
}

CString CBckupRstrClt::WriteFolder(const CString& target) {
  if (m_pStaging == nullptr || target.IsEmpty()) return target;
  return m_pStaging->Folder(target);
}

CString CBckupRstrClt::ClearingFolder(const CString& target) {
  if (m_pStaging == nullptr || target.IsEmpty()) return target;
  if (!m_pStaging->StagedFolder(target).IsEmpty() || VEKFile::IsDir(target)) return m_pStaging->Folder(target);
  return CString();  // nothing there to clear, and nothing is made for it
}

CString CBckupRstrClt::FinalName(const CString& path) const {
  for (const CString& target : {m_strDstPath, GetDepDir()}) {
    if (m_pStaging == nullptr || target.IsEmpty()) continue;
    const CString staged = m_pStaging->StagedFolder(target);
    if (!staged.IsEmpty() && path.GetLength() >= staged.GetLength() && path.Left(staged.GetLength()).CompareNoCase(staged) == 0) {
      CString folder = target;
      TermPath(folder, 1);
      return folder + path.Mid(staged.GetLength());
    }
  }
  return path;
}

bool CBckupRstrClt::CopyClt() {
  if (!IsBackup() && !SourceHasNoLinks()) return false;
  // A client without return files is not there, whatever else its folders hold; nothing of it is
  // written.
  if (!HasReturnFiles()) {
    m_nResult = StatusCode::SourceMissing;
    return false;
  }
  const std::vector<CString> made = MakeDestinationFolder();
  if (IsBackup() && m_pStatus->m_pArchList != nullptr && !OpenLocationForRun()) {
    // A location that cannot be used is left as it was found.
    for (auto level = made.rbegin(); level != made.rend(); ++level) VEKFile::Rmdir(*level);
    return false;
  }
  if (!DestinationIsSafe()) return false;

  // Everything below writes into the staging folders; the client folders change only at the
  // commit, and only when no file failed.
  auto staging = std::make_unique<CCltStaging>(GetCID());
  m_pStaging = staging.get();
  m_bFileFailed = false;
  struct Detach {
    CBckupRstrClt& worker;
    ~Detach() { worker.m_pStaging = nullptr; }
  } detach{*this};
  // The client's folder (CreateDstDir): its staging folder stands for it. A copy of an existing
  // folder that cannot be made is told with the system's text.
  if (WriteFolder(m_strDstPath).IsEmpty()) {
    if (VEKFile::IsDir(m_strDstPath)) ReportFileFailure(GetLastError());
    m_nResult = StatusCode::Failed;
    return false;
  }

  const CTaxCID id = GetCID();
  const bool exists = ClientExistsAtDestination();
  const CString archiveName = ArchiveFileName();
  m_unchanged.clear();
  if (exists) {
    if (g_overwriteAnswer != OverwriteAnswer::YesToAll && !ConfirmOverwrite()) {
      m_nResult = g_overwriteAnswer == OverwriteAnswer::No ? StatusCode::AlreadyExists : StatusCode::Aborted;
      return false;
    }
    vek_core_library::dbg::log(kLogChannel) << "Overwriting client: " << id.GetString();
    if (!IsBackup() && m_pStatus->m_openCltID == id) {
      CloseHostClient();
      if (!wtxGetApp()->LockClient(id.GetData(), nullptr)) {
        m_nResult = StatusCode::Failed;
        return false;
      }
      m_bLocked = true;
    }
    if (IsBackup()) NoteUnchangedFiles(archiveName);
    RemoveDstCltFiles();
  }
  if (IsBackup()) {
    m_pStatus->AddClientEvent();
    if (m_bCheckOut) m_pStatus->SetCheckOutState(1);
  }
  const bool protectDep = !IsBackup() && !exists && wtxGetApp()->IsFullDepSystem() && ProtectsDepreciation();
  for (int i = 0; i < m_nFileCnt && i < m_strFNms.GetSize(); ++i) CopyListedFile(m_strFNms[i], archiveName, protectDep);
  if (!CopyInventory() || m_bFileFailed) return false;  // the staging folders go with `staging`

  zdbr::StopPoint("client-staged");
  CArchCltList* catalogue = IsBackup() ? m_pStatus->m_pArchList : nullptr;
  // A record stays until what lists the client is saved: the catalogue of a backup location, or
  // in a restore the host's client list when the run saves it in batches.
  const bool listedLater = !IsBackup() && m_pStatus->m_bListSavedInBatches;
  staging->KeepRecord(catalogue != nullptr || listedLater);
  if (m_bCommitLater) {
    m_stagedCopy = std::move(staging);
    return true;
  }
  if (!staging->Commit()) {
    ReportFileFailure(GetLastError());
    return false;
  }
  if (catalogue != nullptr) catalogue->NoteCommitted(staging->RecordPath());
  if (listedLater) m_pStatus->NoteUnlistedRecord(staging->RecordPath());
  return true;
}

bool CBckupRstrClt::ClientExistsAtDestination() {
  if (IsBackup()) return m_pStatus->m_pArchList != nullptr && m_pStatus->m_pArchList->FindClt(GetCID());
  return CTax::inst().CltList()->IsClt(GetCID()) != FALSE;
}

bool CBckupRstrClt::ConfirmOverwrite() {
  m_pStatus->m_animate.Stop();
  COverwriteDlg prompt(IDD_OVERWRITE_CLIENT_DATA, m_pStatus);
  prompt.m_cid = GetCID();
  g_overwriteAnswer = OverwriteAnswer::Cancel;
  prompt.DoModal();
  m_pStatus->m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
  m_pStatus->UpdateWindow();
  return g_overwriteAnswer == OverwriteAnswer::Yes || g_overwriteAnswer == OverwriteAnswer::YesToAll;
}

// Depreciation data the data location already holds for a client new to it stays untouched.
bool CBckupRstrClt::ProtectsDepreciation() {
  const CTaxCID id = GetCID();
  for (int i = m_nFileCnt - 1; i >= 0; --i) {
    if (i >= m_strFNms.GetSize()) continue;
    const CString source = m_strFNms[i];
    const CString name = FileNameOf(source);
    if (!IsDepreciationFile(name)) continue;
    const CString folder = GetDstDirFor(source);
    if (!VEKFile::IsDir(folder)) return false;
    if (!IsAuxiliaryExtension(Path(name).extension()) && VEKFile::Exist(BuildDstFNm(folder, source, id, 0))) return true;
  }
  return false;
}

CString CBckupRstrClt::ArchiveToConvert(const BRJob& job, const CCltRef& client) {
  const CTaxCID id = client.GetCltID();
  if (!id.bIsValCID() || job.m_strSrcPath.IsEmpty()) return CString();
  CString folder = job.m_strSrcPath;
  TermPath(folder, 1);
  folder += id.CreateCltDir() + "\\";
  // The name as ArchiveFileName gives it.
  CTaxCltKey key;
  if (key.bAttach(id, false)) return folder + CTaxCltZip::GetZipName(key);
  return CTaxCIDZip(folder, id, 0).GetPathZipName();
}

CString CBckupRstrClt::ArchiveFileName() {
  CTaxCltKey key;
  if (key.bAttach(GetCID(), false)) return CTaxCltZip::GetZipName(key);
  // A client the data location does not hold yet: its archive is the one in the copy's folder.
  return CTaxCIDZip(m_strSrcPath, GetCID(), 0).GetZipName();
}

void CBckupRstrClt::CopyListedFile(const CString& source, const CString& archiveName, bool bProtectDep) {
  const CString name = FileNameOf(source);
  if (bProtectDep && IsDepreciationFile(name)) return;
  const CString folder = GetDstDirFor(source);
  if (folder.IsEmpty()) {
    ReportFileFailure(GetLastError());
    return;
  }
  const CString destination = BuildDstFNm(folder, source, GetCID(), 0);
  const bool archive = !archiveName.IsEmpty() && name.CompareNoCase(archiveName) == 0;
  bool copied = false;
  if (archive && IsBackup() && !m_bKeepEncrypted)
    copied = ConvertArchive(source, destination, false);
  else if (archive && !IsBackup() && CTaxCltZip::IsUnencryptedZipFile(source))
    copied = ConvertArchive(source, destination, true);
  else
    copied = CopyOneFile(source, destination);
  if (copied) zdbr::StopPoint("file-copied");
}

bool CBckupRstrClt::ConvertArchive(LPCTSTR source, LPCTSTR destination, bool bAddEncryption) {
  ShowFiles(source, FinalName(destination));
  const BOOL converted = bAddEncryption ? CTaxCltZip::DeRecompressAddingEncryption(source, destination)
                                        : CTaxCltZip::DeRecompressRemovingEncryption(source, destination);
  if (!converted) {
    ReportFileFailure(GetLastError());
    return false;
  }
  ClearReadOnly(destination);
  return true;
}

CString CBckupRstrClt::GetDstDirFor(LPCTSTR source) {
  if (IsBackup() || !IsDepreciationFile(FileNameOf(source)) || GetDepDir().IsEmpty()) return WriteFolder(m_strDstPath);
  // Made when missing: during a copy that is the staging folder, which commits as the folder.
  if (m_pStaging != nullptr) return WriteFolder(GetDepDir());
  if (!VEKFile::IsDir(GetDepDir())) VEKFile::MkdirAll(GetDepDir());
  return GetDepDir();
}

void CBckupRstrClt::NoteUnchangedFiles(const CString& archiveName) {
  m_strUnchangedFolder = m_pStaging != nullptr ? m_pStaging->StagedFolder(m_strDstPath) : CString();
  if (m_strUnchangedFolder.IsEmpty()) return;
  for (int i = 0; i < m_nFileCnt && i < m_strFNms.GetSize(); ++i) {
    const CString source = m_strFNms[i];
    const CString name = FileNameOf(source);
    // The archive is written anew by its conversion, never copied as it is.
    const bool converted = !archiveName.IsEmpty() && name.CompareNoCase(archiveName) == 0 && !m_bKeepEncrypted;
    if (converted) continue;
    const CString destination = BuildDstFNm(m_strUnchangedFolder, source, GetCID(), 0);
    if (VEKFile::IsUnchangedCopy(destination, source)) m_unchanged.insert(FileNameOf(destination).str());
  }
}

bool CBckupRstrClt::IsUnchanged(const CString& path) const {
  if (m_unchanged.empty()) return false;
  CString folder;
  CString name;
  VEKFile::SplitPath(path, &folder, &name);
  return folder.CompareNoCase(m_strUnchangedFolder) == 0 && m_unchanged.count(name.str()) != 0;
}

bool CBckupRstrClt::CopyOneFile(LPCTSTR source, LPCTSTR destination) {
  ShowFiles(source, FinalName(destination));
  if (IsUnchanged(destination)) {
    // Carried over from the old copy as it is; the source must still be there to be read as a
    // copy reads it, so a file another program holds without sharing fails as its copy would.
    const HANDLE file = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ReportFileFailure(GetLastError());
      return false;
    }
    CloseHandle(file);
    return true;
  }
  if (!CopyFileA(source, destination, FALSE)) {
    ReportFileFailure(GetLastError());
    return false;
  }
  ClearReadOnly(destination);
  return true;
}

void CBckupRstrClt::ClearReadOnly(LPCTSTR path) {
  // The copy was just written under this very name, so its attributes are looked up by the name
  // (no folder search); only the attribute is written back, so the copy keeps its exact times.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  SetFileAttributesA(path, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
}

bool CBckupRstrClt::CopyInventory() {
  if (m_invFiles.empty()) return true;
  const CString folder = ClientFolder();
  const CString sourceBase = IsBackup() ? GetDepDir() : GetSrcBaseDir() + folder;
  const CString destinationTarget = IsBackup() ? m_pJob->m_strDstPath + folder : GetDepDir();
  if (sourceBase.IsEmpty() || destinationTarget.IsEmpty()) return true;
  const Path source = Path(sourceBase) + kInventoryFolder;
  if (!VEKFile::Exist(source.c_str())) return true;
  const CString destinationBase = WriteFolder(destinationTarget);
  if (destinationBase.IsEmpty()) {
    ReportFileFailure(GetLastError());
    return false;
  }
  const Path destination = Path(destinationBase) + kInventoryFolder;
  auto refuseLink = [this](const Path& path) {
    if (!IsLink(path.str())) return false;
    vek_core_library::dbg::log(kLogChannel) << "CopyClt() - " << FinalName(path.str())
                                            << " is a link; nothing is written through it";
    ReportFileFailure(ERROR_CANT_RESOLVE_FILENAME);
    return true;
  };
  if (refuseLink(destination)) return false;
  VEKFile::MkdirAll(destination.c_str());
  for (VEKFile::iterator sub = VEKFile::beginDirs((source + "*").c_str()); sub != VEKFile::endDirs(); ++sub) {
    const Path target = destination + *sub;
    if (refuseLink(target)) return false;
    if (!VEKFile::IsDir(target.c_str())) VEKFile::Mkdir(target.c_str());
    for (VEKFile::iterator file = VEKFile::beginFiles((Path(sub.path()) + "*").c_str()); file != VEKFile::endFiles();
         ++file)
      if (!CopyOneFile(file.path(), (target + *file).c_str())) return false;
  }
  return true;
}

void CBckupRstrClt::RemoveMatchingFiles(LPCTSTR pattern) {
  std::vector<CString> paths;
  for (VEKFile::iterator it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) paths.push_back(it.path());
  for (const CString& path : paths) {
    if (IsUnchanged(path) || !VEKFile::Exist(path)) continue;
    // A file the person made read-only is part of the old copy all the same: in the new copy
    // its name goes, while the old copy keeps the file as it was until the commit.
    if (!VEKFile::Remove(path) && m_pStaging != nullptr) m_pStaging->RemoveStagedFile(path);
  }
}

void CBckupRstrClt::RemoveDstCltFiles() {
  const CTaxCID id = GetCID();
  // During a copy the old copy is cleared from the staging folders, which start as the client
  // folders; the client folders themselves change only at the commit.
  const CString base = ClearingFolder(m_strDstPath);
  if (!base.IsEmpty()) {
    RemoveMatchingFiles(StdFNmHlp(base, id, kAllStates, kAllStates));
    CString folder = base;
    TermPath(folder, 1);
    const CString exportName = qel::CQELExportFileName(id, 'C', VEKDataType::CVekDate()).getFileName();
    if (!exportName.IsEmpty() && VEKFile::Exist(folder + exportName)) {
      RemoveMatchingFiles(folder + exportName);
      if (VEKFile::Exist(folder + exportName + ".TXT")) RemoveMatchingFiles(folder + exportName + ".TXT");
    }
  }
  const CString depTarget = IsBackup() ? m_pJob->m_strDstPath + ClientFolder() : GetDepDir();
  const CString target = ClearingFolder(depTarget);
  if (target.IsEmpty()) return;
  RemoveMatchingFiles(StdFNmHlp(target, id, kAllStates, kAllStates));
  RemoveInventory(target);
}

void CBckupRstrClt::RemoveInventory(const CString& target) {
  const Path inventory = Path(target) + kInventoryFolder;
  if (!VEKFile::Exist(inventory.c_str())) return;
  // A link goes itself; what it leads to is never touched.
  if (IsLink(inventory.str())) {
    VEKFile::Remove(inventory.c_str());
    return;
  }
  std::vector<CString> subfolders;
  for (VEKFile::iterator sub = VEKFile::beginDirs((inventory + "*").c_str()); sub != VEKFile::endDirs(); ++sub)
    subfolders.push_back(sub.path());
  for (const CString& sub : subfolders) {
    RemoveMatchingFiles((Path(sub) + "*").c_str());
    VEKFile::Rmdir(sub);
  }
  VEKFile::Rmdir(inventory.c_str());
}
