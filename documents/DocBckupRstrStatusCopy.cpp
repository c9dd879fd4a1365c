// The document copier of CDocBckupRstrStatus: each source file of a document to its place, the
// UPDATES folder folder by folder, client XML exports through the host's importer, and the
// disk-full prompt of a removable destination.
#include <afx/file.h>
#include <afx/msgbox.h>
#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include <strings.h>

#include "documents/DocBckupRstrStatus.h"
#include "host/app/log.h"
#include "host/clients/xmlimport.h"
#include "host/files/files.h"

namespace {

constexpr const char* kLogChannel = "::import";
constexpr const char* kImportTarget = "Zandrel";
constexpr int kMaxUpdatesDepth = 16;  // subfolders below UPDATES

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

CString FolderOf(const CString& path) {
  CString folder;
  VEKFile::SplitPath(path, &folder, nullptr);
  return folder;
}

CString SystemText(DWORD error) {
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  CString message = text != nullptr ? text : "";
  LocalFree(text);
  message.TrimRight();
  return message;
}

bool IsLink(const CString& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether the path, below the folder, passes through a link on its way (itself included). A path
// outside the folder is not the folder's to judge.
bool LinkBelow(const CString& folder, const CString& path) {
  CString root = folder;
  TermPath(root, 1);
  if (root.IsEmpty() || path.GetLength() <= root.GetLength() ||
      strncasecmp(path, root, static_cast<std::size_t>(root.GetLength())) != 0)
    return false;
  for (int cut = path.Find('\\', root.GetLength()); cut >= 0; cut = path.Find('\\', cut + 1))
    if (IsLink(path.Left(cut))) return true;
  return IsLink(path);
}

}  // namespace

bool CDocBckupRstrStatus::CopyDocumentFiles() {
  for (const CDocRef::srcfileinfo& record : m_curDocument.GetSrcFiles()) {
    // The place is looked at before any folder of it is made.
    const CString destination =
        m_curDocument.CreateDstFile(record, true, m_bBackup, m_bBackup ? m_strDstPath.GetString() : nullptr);
    ShowCopying(Upper(record.path), Upper(destination));
    if (destination.IsEmpty()) {
      AddFailure(record.path, "it has no place of its own below the destination");
      continue;
    }
    CString why;
    if (!IsSafeCopy(record.path, destination, &why)) {
      AddFailure(record.path, why);
      continue;
    }
    if (!CheckDestinationSpace(FolderOf(destination))) return false;
    if (AlreadyCopied(destination)) continue;

    AddFileRow(static_cast<int>(m_fileNames.GetSize()), m_curDocument.GetProd(), DocumentText(record.label),
               vek_core_library::Path(destination).fnm_ext());
    UpdateData(FALSE);
    UpdateWindow();
    VEKFile::MkdirAll(FolderOf(destination));  // a folder that cannot be made fails the copy
    CopyOne(record.path, destination);
  }
  return true;
}

bool CDocBckupRstrStatus::CopyUpdates() {
  while (m_list.GetColumnCount() > 1) m_list.DeleteColumn(1);
  m_list.MaximizeColumn(0);
  CString source = m_strSrcPath;
  TermPath(source, 1);
  CString destination = m_strDstPath;
  TermPath(destination, 1);
  return CopyUpdatesFolder(source + host::docs::kUpdatesFolder + "\\", destination + host::docs::kUpdatesFolder + "\\",
                           CString(), 0);
}

// The files of one folder first, then its subfolders; a row shows the file's path below UPDATES.
bool CDocBckupRstrStatus::CopyUpdatesFolder(const CString& source, const CString& destination,
                                            const CString& shownPrefix, int depth) {
  CString why;
  if (!IsSafeCopy(source, destination, &why)) {
    AddFailure(source, why);
    return true;
  }
  if (!VEKFile::IsDir(destination)) VEKFile::MkdirAll(destination);
  for (auto it = VEKFile::beginFiles(source + "*.*"); it != VEKFile::endFiles(); ++it) {
    const CString name = *it;
    if (!CDocRef::IsPlainName(name)) {
      AddFailure(it.path(), "its name is not one a file can have in the destination");
      continue;
    }
    if (!IsSafeCopy(it.path(), destination + name, &why)) {
      AddFailure(it.path(), why);
      continue;
    }
    const CString upper = Upper(name);
    ShowCopying(source + upper, destination + upper);
    if (!CheckDestinationSpace(destination)) return false;
    if (AlreadyCopied(destination + name)) continue;

    AddFileRow(static_cast<int>(m_fileNames.GetSize()), m_curDocument.GetProd(), m_curDocument.GetName(),
               shownPrefix + upper);
    UpdateData(FALSE);
    UpdateWindow();
    CopyOne(source + name, destination + name);
  }
  if (depth >= kMaxUpdatesDepth) return true;
  for (auto it = VEKFile::beginDirs(source + "*"); it != VEKFile::endDirs(); ++it) {
    const CString name = *it;
    if (!CDocRef::IsPlainName(name)) {
      AddFailure(it.path(), "its name is not one a folder can have in the destination");
      continue;
    }
    if (!CopyUpdatesFolder(source + name + "\\", destination + name + "\\", shownPrefix + Upper(name) + "\\", depth + 1))
      return false;
  }
  return true;
}

void CDocBckupRstrStatus::ImportXmlExport(const CDocRef::srcfileinfo& file) {
  ShowCopying(file.path, kImportTarget);
  UpdateData(FALSE);
  // The importer tells the person itself when an export cannot be taken in.
  XMLImporter importer(file.label, false);
  importer.import(file.path);
}

void CDocBckupRstrStatus::CopyOne(const CString& source, const CString& destination) {
  if (!CopyFileA(source, destination, FALSE)) {
    AddFailure(source, SystemText(GetLastError()));
    return;
  }
  SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL);
}

bool CDocBckupRstrStatus::AlreadyCopied(const CString& destination) {
  const std::optional<std::string> full = zd::win32::FullDosPath(destination.str());
  return !m_copied.insert(Upper(full ? CString(*full) : destination).str()).second;
}

bool CDocBckupRstrStatus::IsSafeCopy(const CString& source, const CString& destination, CString* why) const {
  // The backup location is the one folder a person may have handed over: a link in it could
  // lead a backup's copy, or a restore's read, anywhere.
  if (m_bBackup ? LinkBelow(m_strDstPath, destination) : LinkBelow(m_strSrcPath, source)) {
    *why = "the backup location holds a link on the way to it";
    return false;
  }
  return true;
}

bool CDocBckupRstrStatus::ReadDiskGeometry(const CString& drive) {
  if (GetDiskFreeSpaceA(drive, &m_dwSecPerCluster, &m_dwBytesPerSector, &m_dwFreeClusters, &m_dwTotalClusters))
    return true;
  const CString message = SystemText(GetLastError());
  vek_core_library::dbg::log(kLogChannel) << "CheckDestinationSpace() - GetDiskFreeSpace failed on " << drive << ": "
                                          << message;
  AfxMessageBox(message, MB_OK);
  return false;
}

bool CDocBckupRstrStatus::CheckDestinationSpace(const CString& folder) {
  if (folder.IsEmpty()) return true;
  const CString drive = CString(folder[0]) + ":\\";
  if (GetDriveTypeA(drive) != DRIVE_REMOVABLE) return true;
  if (!ReadDiskGeometry(drive)) return false;
  for (bool newDisk = false;; newDisk = true) {
    const ULONGLONG reported = static_cast<ULONGLONG>(m_dwSecPerCluster) * m_dwBytesPerSector;
    const ULONGLONG cluster = reported != 0 ? reported : 1;
    const ULONGLONG free = static_cast<ULONGLONG>(m_dwFreeClusters) * cluster;
    CFileStatus status;
    const ULONGLONG size = CFile::GetStatus(m_strCopyingFrom, status) ? status.m_size : 0;
    const ULONGLONG needed = (size / cluster + 1) * cluster;
    if (needed < free) {
      // The new disk gets the folder the file goes into.
      if (newDisk && !VEKFile::IsDir(folder)) VEKFile::MkdirAll(folder);
      return true;
    }
    const CString prompt = "Disk full: Please insert a new disk into drive " + CString(folder[0]) + ":" +
                           ", then press OK to continue.";
    if (AfxMessageBox(prompt, MB_OKCANCEL) != IDOK) return false;
    if (!ReadDiskGeometry(drive)) return false;
  }
}
