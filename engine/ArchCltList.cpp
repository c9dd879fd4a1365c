#include "engine/ArchCltList.h"

#include <afx/archive.h>
#include <afx/exception.h>
#include <afx/msgbox.h>
#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/handles.h>
#include <win32/library.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/CltStaging.h"
#include "engine/StopPoint.h"
#include "engine/SystemText.h"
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
void ShowSystemError(DWORD error) { AfxMessageBox(SystemText(error), MB_OK); }

// The list file's save: the list file's stem with this program's temporary kind.
constexpr const char* kSaveStem = "CltBKLst";

[[noreturn]] void ThrowFileError(DWORD error, const CString& name) {
  AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error), name);
}

// Writes the bytes into a new file of that name and makes them durable; false with the last
// error set (the file is then gone).
bool WriteDurably(const CString& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  DWORD error = ok ? 0 : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileA(path);
    SetLastError(error != 0 ? error : ERROR_WRITE_FAULT);
  }
  return ok;
}

bool IsInUse(DWORD error) { return error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION; }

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
  // The location stays held until the save below is done (m_hold goes last).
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
  m_pListFile.reset();  // the open list file and the hold are the old folder's
  m_hold.Release();
  m_unsavedRecords.clear();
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
  m_loadFailure = LoadFailure::None;
  if (!HasListFile()) return false;
  CFile* file = nullptr;
  try {
    file = OpenListFile(false);
  } catch (...) {
    // Held by a writer, or not to be opened: that says nothing about its bytes.
    m_loadFailure = LoadFailure::Open;
  }
  if (file != nullptr) {
    try {
      CArchive archive(file, CArchive::load, kArchiveBufferSize);
      Serialize(archive);
      archive.Close();
      file->Close();
      CloseListFile();
      return true;
    } catch (...) {
      // A damaged list file counts as none; a later save opens the file afresh.
      m_loadFailure = LoadFailure::Content;
    }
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
  const std::unique_ptr<BYTE, FreeBuffer> bytes(memFile.Detach());
  m_pListFile.reset();  // a rebuild's handle: from here the hold keeps other writers out

  CString name;
  GetListFileName(name);
  // A save outside a run holds the location while it saves.
  CLocationHold forThisSave;
  if (!m_hold.Held() && !forThisSave.Take(m_strPath)) {
    const DWORD error = GetLastError();
    ThrowFileError(IsInUse(error) ? ERROR_SHARING_VIOLATION : error, name);
  }
  // Exactly what writing from the start without truncating leaves: the old bytes past the new end
  // stay behind it.
  std::string data(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(length));
  data += TailOfListFile(name, length);
  const CString temp = m_strPath + CCltStaging::OwnName(kSaveStem, CCltStaging::Kind::Temporary);
  if (!WriteDurably(temp, data)) ThrowFileError(GetLastError(), temp);
  zdbr::StopPoint("list-written");
  if (!MoveFileExA(temp, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileA(temp);
    ThrowFileError(error, name);
  }
  // The clients committed since the last save are listed now: their records have done their job.
  for (const CString& record : m_unsavedRecords) CCltStaging::DeleteRecord(record);
  m_unsavedRecords.clear();
  return true;
}

std::string CArchCltList::TailOfListFile(const CString& name, ULONGLONG offset) const {
  std::string tail;
  const HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return tail;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  char buffer[65536];
  DWORD got = 0;
  if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) tail.append(buffer, got);
  CloseHandle(file);
  return tail;
}

bool CArchCltList::OpenForRun(CString* why) {
  if (m_hold.Held()) return true;
  CString name;
  GetListFileName(name);
  if (!m_hold.Take(m_strPath)) {
    const DWORD error = GetLastError();
    if (why != nullptr)
      *why = IsInUse(error) ? "The list of clients " + name +
                                  " is in use by another run. Try again once that run has finished."
                            : SystemText(error);
    return false;
  }
  // Every load and save opens the list file through CFile: a name it cannot open fails the run
  // here, before anything is copied.
  CFile probe;
  CFileException error;
  if (!probe.Open(name, kReadFlags, &error)) {
    if (error.m_cause != CFileException::fileNotFound) {
      m_hold.Release();
      if (why != nullptr)
        *why = error.m_cause == CFileException::sharingViolation
                   ? "The list of clients " + name + " is in use by another run. Try again once that run has finished."
                   : SystemText(static_cast<DWORD>(error.m_lOsError));
      return false;
    }
  } else {
    probe.Close();
  }

  const std::vector<CCltStaging::FoundRecord> committed = CCltStaging::SweepLocation(m_strPath);
  LazyLoad();
  // A run killed after committing a client and before saving the catalogue: the copy is there and
  // complete, so it is catalogued from its own general file.
  for (const CCltStaging::FoundRecord& found : committed) {
    CCltRef ref;
    if (ReadCltRef(found.id, found.id.CreateCltDir(), ref)) AddClt(ref);
    m_unsavedRecords.push_back(found.path);
  }
  return true;
}

void CArchCltList::Tell(const CString& message) {
  vek_core_library::dbg::log(kLogChannel) << message;
  if (m_bTold) return;
  m_bTold = true;
  AfxMessageBox(message, MB_OK);
}

CString CArchCltList::KeepAside() {
  CString name;
  GetListFileName(name);
  for (int n = 1; n < 1000; ++n) {
    CString aside = name + kDamagedSuffix;
    if (n > 1) aside.AppendFormat("-%d", n);
    if (VEKFile::Exist(aside)) continue;
    return MoveFileA(name, aside) ? aside : CString();
  }
  return CString();
}

void CArchCltList::RecoverListFile() {
  if (!m_bAutoSave || m_bRebuilding) return;
  CString name;
  GetListFileName(name);
  CString message;
  if (m_loadFailure == LoadFailure::Content) {
    const CString aside = KeepAside();
    if (aside.IsEmpty()) return;  // it stays as it is, and SaveList will not replace it while in use
    message = "The list of clients " + name + " could not be read. It was kept as " + aside +
              ", and the list was made again from the client folders of " + m_strPath + ".";
  } else {
    // An empty list file among client folders is what an interrupted save of an older version, or
    // an interrupted rebuild, leaves.
    CFileStatus status;
    if (!VEKFile::Exist(name) || !CFile::GetStatus(name, status) || status.m_size != 0) return;
    message = "The list of clients " + name + " was empty, and it was made again from the client folders of " +
              m_strPath + ".";
  }
  const LoadFailure failure = m_loadFailure;
  if (RebuildFromFolders() || failure == LoadFailure::Content) Tell(message);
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
  if (LoadList()) return;
  m_clients.clear();
  // A catalogue that saves never loses what a damaged list file held: it is kept aside first.
  if (m_bAutoSave) RecoverListFile();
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
  // An entry of the same ID is replaced where it stands. It is never removed and saved first: a
  // run that ends between that save and the next would leave a copy that no catalogue lists.
  if (Search(ref, &pos)) {
    m_clients[static_cast<std::size_t>(pos)] = ref;
    m_bModified = TRUE;
    return true;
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
  // closed by the lazy load. A run that holds the location keeps other writers out already.
  if (!m_hold.Held()) OpenListFile(true);
  int found = 0;
  m_bRebuilding = true;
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
    m_bRebuilding = false;
    m_bSuspendSave = FALSE;
    m_pListFile.reset();
    throw;
  }
  m_bRebuilding = false;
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
