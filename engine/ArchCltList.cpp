#include "engine/ArchCltList.h"

#include <afx/archive.h>
#include <afx/exception.h>
#include <afx/msgbox.h>
#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/library.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "host/app/log.h"
#include "host/clients/taxsys.h"
#include "host/clients/vekdate.h"
#include "host/files/cltzip.h"
#include "resources/resource.h"

IMPLEMENT_SERIAL(CArchCltList, CObject, 1)

namespace {

constexpr const char* kLogChannel = "::zdbrImport";

bool IsNetworkPath(const CString& path) { return path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\'; }

DWORD ReadDword(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

LONGLONG ReadInt64(const BYTE* bytes) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(ReadDword(bytes)) | static_cast<ULONGLONG>(ReadDword(bytes + 4))
                                                                              << 32);
}

// Shows the system's text for a Win32 error in an OK message box.
void ShowSystemError(DWORD error) {
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  AfxMessageBox(text != nullptr ? text : "", MB_OK);
  LocalFree(text);
}

// A buffer the memory file allocated, handed over by Detach.
struct FreeBuffer {
  void operator()(BYTE* buffer) const { std::free(buffer); }
};

}  // namespace

CArchCltList::CArchCltList() = default;

CArchCltList::CArchCltList(LPCTSTR path, BOOL bSuspendSave, BOOL bModified, BOOL bAutoSave)
    : m_bSuspendSave(bSuspendSave), m_bModified(bModified), m_bAutoSave(bAutoSave) {
  SetPath(path);
}

CArchCltList::~CArchCltList() {
  m_pListFile.reset();
  try {
    Flush();
  } catch (const CException& error) {
    vek_core_library::dbg::log(kLogChannel)
        << "~CArchCltList(): the list of " << m_strPath << " was not saved: " << error.What();
  } catch (...) {
    vek_core_library::dbg::log(kLogChannel) << "~CArchCltList(): the list of " << m_strPath << " was not saved";
  }
}

void CArchCltList::SetPath(LPCTSTR path) {
  m_pListFile.reset();  // the open list file is the old folder's
  m_strPath = path != nullptr ? path : "";
  TermPath(m_strPath, 1);
}

CString& CArchCltList::GetListFileName(CString& name) const {
  CString stem;
  CString extension;
  stem.LoadString(IDS_ARCHIVE_LIST_NAME);
  extension.LoadString(IDS_ARCHIVE_LIST_EXTENSION);
  name = m_strPath + stem + extension + kListFileDigit;
  return name;
}

bool CArchCltList::HasListFile() const {
  CString name;
  GetListFileName(name);
  if (!VEKFile::Exist(name)) return false;
  CFileStatus status;
  return CFile::GetStatus(name, status) && status.m_size > 0;
}

CFile* CArchCltList::OpenListFile(bool forWriting) {
  if (m_pListFile) return m_pListFile.get();
  CString name;
  GetListFileName(name);
  UINT flags = forWriting ? kWriteFlags : kReadFlags;
  // A catalogue that never saves must not lock others out of an existing list file.
  if (forWriting && !m_bAutoSave && VEKFile::Exist(name)) flags = kReadFlags;
  m_pListFile = std::make_unique<CFile>(name, flags);
  return m_pListFile.get();
}

void CArchCltList::CloseListFile() {
  std::unique_ptr<CFile> file = std::move(m_pListFile);
  if (!file || file->m_hFile == CFile::hFileNull) return;
  if (file->GetLength() != 0) return;
  file->Close();
  file.reset();
  CString name;
  CFile::Remove(GetListFileName(name));
}

bool CArchCltList::LoadList() {
  if (!HasListFile()) return false;
  try {
    CFile* file = OpenListFile(false);
    CArchive archive(file, CArchive::load, kArchiveBufferSize);
    Serialize(archive);
    archive.Close();
    file->Close();
    CloseListFile();
    return true;
  } catch (...) {
    // A damaged list file counts as none; a later save opens the file afresh.
  }
  m_pListFile.reset();
  m_clients.clear();
  return false;
}

bool CArchCltList::SaveList() {
  VEKMemFile memFile;
  {
    CArchive archive(&memFile, CArchive::store, kArchiveBufferSize);
    Serialize(archive);
    archive.Close();
  }
  const ULONGLONG length = memFile.GetLength();
  if (!HasRoomForList(memFile) || length == 0) return true;
  try {
    CFile* file = OpenListFile(true);
    const std::unique_ptr<BYTE, FreeBuffer> bytes(memFile.Detach());
    // From the start, without truncating: the count tells a reader where the records end.
    file->SeekToBegin();
    file->Write(bytes.get(), static_cast<UINT>(length));
    file->Close();
    CloseListFile();
  } catch (...) {
    m_pListFile.reset();
    throw;
  }
  return true;
}

bool CArchCltList::HasRoomForList(const VEKMemFile& file) const {
  BOOL measured = FALSE;
  ULONGLONG freeBytes = 0;
  bool sizeKnown = true;
  DWORD error = 0;
  if (IsNetworkPath(m_strPath)) {
    const HMODULE kernel = LoadLibraryA("KERNEL32.DLL");
    if (kernel != nullptr) {
      const auto getDiskFreeSpaceEx = reinterpret_cast<LPFN_GetDiskFreeSpaceExA>(
          reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
      if (getDiskFreeSpaceEx == nullptr) {
        FreeLibrary(kernel);
        return true;  // an older system cannot tell: assume there is room
      }
      ULARGE_INTEGER available{};
      ULARGE_INTEGER total{};
      measured = getDiskFreeSpaceEx(m_strPath, &available, &total, nullptr);
      error = GetLastError();
      freeBytes = available.QuadPart;
      sizeKnown = total.QuadPart != 0;
      FreeLibrary(kernel);
    } else {
      error = GetLastError();
    }
  } else {
    const CString root = m_strPath.IsEmpty() ? CString() : CString(m_strPath[0]) + ":\\";
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    measured = GetDiskFreeSpaceA(root.IsEmpty() ? nullptr : root.GetString(), &sectorsPerCluster, &bytesPerSector,
                                 &freeClusters, &totalClusters);
    error = GetLastError();
    freeBytes = static_cast<ULONGLONG>(freeClusters) * bytesPerSector * sectorsPerCluster;
  }
  // A network volume of no size cannot tell (a share through a FUSE client): assume there is room.
  if (measured) return !sizeKnown || file.GetLength() < freeBytes;
  ShowSystemError(error);
  return false;
}

void CArchCltList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kListFileVersion << static_cast<LONG>(m_clients.size());
    for (CCltRef& ref : m_clients) ref.Serialize(ar);
    return;
  }
  m_clients.clear();
  LONG version = 0;
  LONG count = 0;
  ar >> version >> count;  // the version is not looked at
  if (count > MAX_ARCH_CLIENTS) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  bool ordered = true;
  // Each record is read from bytes that are there: a count the file cannot back ends at its end.
  for (LONG i = 0; i < count; ++i) {
    CCltRef ref;
    ref.Serialize(ar);
    // The worker makes paths from catalogued IDs.
    if (!ref.GetCltID().bIsValCID()) continue;
    if (!m_clients.empty() && m_clients.back().GetCltID().CompareID(ref.GetCltID()) >= 0) ordered = false;
    m_clients.push_back(ref);
  }
  if (!ordered) RestoreOrder();
}

void CArchCltList::RestoreOrder() {
  std::stable_sort(m_clients.begin(), m_clients.end(),
                   [](const CCltRef& a, const CCltRef& b) { return a.GetCltID().CompareID(b.GetCltID()) < 0; });
  const auto duplicates = std::unique(m_clients.begin(), m_clients.end(), [](const CCltRef& a, const CCltRef& b) {
    return a.GetCltID().CompareID(b.GetCltID()) == 0;
  });
  m_clients.erase(duplicates, m_clients.end());
}

void CArchCltList::LazyLoad() {
  if (m_bSuspendSave || !m_clients.empty()) return;
  if (!LoadList()) m_clients.clear();
}

const std::deque<CCltRef>& CArchCltList::GetClients() {
  LazyLoad();
  return m_clients;
}

int CArchCltList::CompareAt(const CCltRef& key, int index) {
  LazyLoad();
  if (index < 0 || static_cast<std::size_t>(index) >= m_clients.size())
    throw std::out_of_range("invalid deque<T> subscript");
  return key.GetCltID().CompareID(m_clients[static_cast<std::size_t>(index)].GetCltID());
}

bool CArchCltList::Search(const CCltRef& key, int* pos) {
  struct Context {
    CArchCltList* list;
    const CCltRef* key;
  } context{this, &key};
  LazyLoad();
  return VEKSearch::BSearchInsPos(
      static_cast<int>(m_clients.size()), &context,
      [](void* data, int index) {
        const Context* search = static_cast<const Context*>(data);
        return search->list->CompareAt(*search->key, index);
      },
      pos);
}

bool CArchCltList::FindClt(const CTaxCID& id, int* index) {
  CCltRef key;
  key.SetCltID(id);
  int pos = 0;
  const bool found = Search(key, &pos);
  if (found && index != nullptr) *index = pos;
  return found;
}

bool CArchCltList::AddClt(const CCltRef& ref) {
  if (!ref.GetCltID().bIsValCID()) return false;
  int pos = 0;
  // An entry of the same ID goes first; its index is where the new one belongs.
  if (Search(ref, &pos)) {
    try {
      RemoveAt(pos);
    } catch (const CException& error) {
      // The old entry is gone from memory only: put the new one in its place, so that the next
      // save writes the client rather than losing it.
      m_clients.insert(m_clients.begin() + pos, ref);
      m_bModified = TRUE;
      vek_core_library::dbg::log(kLogChannel)
          << "AddClt(): the list of " << m_strPath << " was not saved: " << error.What();
      return true;
    }
  }
  if (m_clients.size() >= static_cast<std::size_t>(MAX_ARCH_CLIENTS)) return false;
  m_clients.insert(m_clients.begin() + pos, ref);
  m_bModified = TRUE;
  return true;
}

bool CArchCltList::RemoveAt(int index) {
  LazyLoad();
  if (index < 0 || static_cast<std::size_t>(index) >= m_clients.size()) return false;
  m_clients.erase(m_clients.begin() + index);
  m_bModified = TRUE;
  if (m_bAutoSave) {
    if (m_bSuspendSave) return true;
    SaveList();
  }
  m_bModified = FALSE;
  return true;
}

void CArchCltList::Flush() {
  if (!m_bModified) return;
  if (m_bAutoSave) {
    if (m_bSuspendSave) return;
    SaveList();
  }
  m_bModified = FALSE;
}

void CArchCltList::Clear() {
  m_bSuspendSave = FALSE;
  m_clients.clear();
}

bool CArchCltList::RebuildFromFolders() {
  // Held from here when the list file is absent or empty; a list file with data is read and
  // closed by the lazy load.
  OpenListFile(true);
  int found = 0;
  try {
    LazyLoad();
    m_bSuspendSave = TRUE;
    for (VEKFile::iterator it = VEKFile::beginDirs(m_strPath + "*"); it != VEKFile::endDirs(); ++it) {
      CTaxCID id;
      // Only a name that is a client ID is ever made into a path.
      if (!CTaxCID::ValCIDFromDir(*it, &id)) continue;
      CCltRef ref;
      if (!ReadCltRef(id, *it, ref)) continue;
      AddClt(ref);
      ++found;
    }
    m_bSuspendSave = FALSE;
    if (found > 0) {
      if (!m_bAutoSave) {
        m_bModified = FALSE;
      } else if (m_bModified) {
        SaveList();
        m_bModified = FALSE;
      }
    }
  } catch (...) {
    // Nothing of this location may stay open for a catalogue that is given another folder.
    m_bSuspendSave = FALSE;
    m_pListFile.reset();
    throw;
  }
  CloseListFile();
  return found > 0;
}

bool CArchCltList::ReadCltRef(const CTaxCID& id, LPCTSTR folderName, CCltRef& out) const {
  // The client's copy in this location: the data location is neither read nor written.
  const CString folder = m_strPath + folderName + "\\";
  const CString pattern = folder + "?" + id.GetCltFNmBase() + "NG" + "." + "US" + kListFileDigit;
  CString general = FindGeneralFile(pattern, folder.GetLength());
  if (general.IsEmpty()) {
    // Only inside the client's archive: the archive class extracts it into the backup copy.
    CTaxCIDZip archive(folder, id, 0);
    archive.AssureLocalPattern(pattern);
    general = FindGeneralFile(pattern, folder.GetLength());
  }
  if (general.IsEmpty()) return false;

  std::vector<BYTE> record(GeneralRecordFields::kSize, 0);
  try {
    CFile file;
    if (!file.Open(general, kReadFlags)) return false;
    UINT read = 0;
    while (read < record.size()) {
      const UINT got = file.Read(record.data() + read, static_cast<UINT>(record.size()) - read);
      if (got == 0) break;  // a shorter file leaves the rest zero
      read += got;
    }
    file.Close();
  } catch (const CFileException&) {
    return false;
  }
  out.SetCltID(id);
  ApplyGeneralRecord(record.data(), out);
  return true;
}

CString CArchCltList::FindGeneralFile(const CString& pattern, int wildcard) {
  VEKFile::iterator match = VEKFile::beginFiles(pattern);
  if (match == VEKFile::endFiles()) return CString();
  // The old 1040 character '0' names the same client as '4', whose general file holds the record.
  const char first = (*match)[0];
  CString general = pattern;
  general.SetAt(wildcard, first == '0' || first == '4' ? '4' : first);
  if (general.Right((*match).GetLength()).CompareNoCase(*match) == 0) return match.path();
  return VEKFile::Exist(general) ? general : CString();
}

void CArchCltList::ApplyGeneralRecord(const BYTE* record, CCltRef& out) {
  using F = GeneralRecordFields;
  out.SetName(MemToStr(record + F::kNameOffset, F::kNameWidth));
  out.SetFedEnt(teFedEntCharToEnt(static_cast<char>(record[F::kFedEntOffset])));
  if (out.GetFedEnt() == teUnknown) out.SetFedEnt(teIndividual);
  out.SetFYE(VEKDataType::CVekDate(ReadDword(record + F::kFYEOffset)));
  out.SetPRP(MemToStr(record + F::kPRPOffset, F::kPRPWidth));
  const CString preparer = MemToStr(record + F::kPrepOffset, F::kPrepWidth);
  if (!preparer.IsEmpty()) out.SetPrep(preparer);
  for (int kind = 0; kind < CCltRef::kDateKinds; ++kind)
    out.SetDate(kind, VEKDataType::CVekDate(ReadDword(record + F::kDateOffset + 4 * kind)));
  for (int kind = 0; kind < CCltRef::kDateTimeKinds; ++kind)
    out.SetDate(kind, static_cast<__time64_t>(ReadInt64(record + F::kDateTimeOffset + 8 * kind)));
  out.SetBMVal(static_cast<DWORD>(0));
}
