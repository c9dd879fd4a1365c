// The worker's disk-space check: the destination volume is measured and every file of the client
// is charged against it before anything is copied.
#include <afx/exception.h>
#include <afx/file.h>
#include <afx/msgbox.h>
#include <win32/disk.h>
#include <win32/files.h>
#include <win32/errors.h>
#include <win32/library.h>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "host/app/log.h"
#include "host/files/files.h"
#include "status/CltBRStatus.h"

namespace {

constexpr const char* kInsertNewDisk = "Disk full: Please insert a new disk into the drive, then press OK to continue.";

CString Decimal64(ULONGLONG value) {
  CString text;
  text.Format("%I64u", value);
  return text;
}

// One file's charge: one cluster more than the whole clusters its size fills. A file whose status
// cannot be read (gone since the list was made) is charged as an empty one.
struct FileCharge {
  bool read = false;
  ULONGLONG size = 0;
  ULONGLONG rounded = 0;
};

FileCharge ChargeFor(LPCTSTR path, DWORD clusterSize) {
  FileCharge charge;
  // The listed names are the files' own, so each is looked up by its name, not searched for.
  WIN32_FILE_ATTRIBUTE_DATA status{};
  charge.read = GetFileAttributesExA(path, GetFileExInfoStandard, &status) != FALSE;
  charge.size = charge.read ? (static_cast<ULONGLONG>(status.nFileSizeHigh) << 32) | status.nFileSizeLow : 0;
  charge.rounded = (charge.size / clusterSize + 1) * clusterSize;
  return charge;
}

}  // namespace

CString CBckupRstrClt::GetDriveRoot() const {
  if (IsNetworkPath() || m_strDstPath.IsEmpty()) return CString();
  return CString(m_strDstPath[0]) + ":\\";
}

bool CBckupRstrClt::GetDiskInfo() {
  const bool network = IsNetworkPath();
  vek_core_library::dbg::log(kLogChannel) << "GetDiskInfo() - path: " << m_strDstPath << " isUNCPath: " << (network ? 1 : 0);
  BOOL result = FALSE;
  if (network) {
    HMODULE kernel = LoadLibraryA("KERNEL32.DLL");
    if (kernel != nullptr) {
      const auto extended = reinterpret_cast<LPFN_GetDiskFreeSpaceExA>(
          reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
      if (extended == nullptr) {
        FreeLibrary(kernel);
        return true;  // nothing can be measured; the caller decides
      }
      m_bUsedDiskFreeEx = 1;
      const CString volume = VEKFile::VolName(m_strDstPath);
      ULARGE_INTEGER available;
      ULARGE_INTEGER total;
      ULARGE_INTEGER free;
      available.QuadPart = total.QuadPart = free.QuadPart = 0;
      result = extended(volume, &available, &total, &free);
      const DWORD error = GetLastError();
      m_n64BytesAvail = available.QuadPart;
      m_n64BytesOnDisk = total.QuadPart;
      m_n64BytesFreeOnDisk = free.QuadPart;
      FreeLibrary(kernel);
      SetLastError(error);
      vek_core_library::dbg::log(kLogChannel)
          << "GetDiskInfo() - pGetDiskFreeSpaceEx result: " << result << ", volume: " << volume
          << ", m_n64BytesAvail: " << Decimal64(m_n64BytesAvail) << ", m_n64BytesOnDisk: " << Decimal64(m_n64BytesOnDisk)
          << ", m_n64BytesFreeOnDisk: " << Decimal64(m_n64BytesFreeOnDisk);
    }
  } else {
    result = GetDiskFreeSpaceA(GetDriveRoot(), &m_dwSecPerCluster, &m_dwBytesPerSector, &m_dwFreeClusters,
                               &m_dwTotalClusters);
    vek_core_library::dbg::log(kLogChannel)
        << "GetDiskInfo() - GetDiskFreeSpace result: " << result << ", m_dwSecPerCluster: " << m_dwSecPerCluster
        << ", m_dwBytesPerSector: " << m_dwBytesPerSector << ", m_dwFreeClusters: " << m_dwFreeClusters
        << ", m_dwTotalClusters: " << m_dwTotalClusters;
  }
  if (result != FALSE) return true;

  const DWORD error = GetLastError();
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  const CString message = text != nullptr ? text : "";
  AfxMessageBox(message, MB_OK);
  vek_core_library::dbg::log(kLogChannel) << "GetDiskInfo() - !bResult, GetLastError(): " << error
                                          << ", errMsg: " << message;
  m_nResult = StatusCode::Failed;
  LocalFree(text);
  return false;
}

ULONGLONG CBckupRstrClt::CalcDiskSpaceAvailable() {
  const ULONGLONG available =
      static_cast<ULONGLONG>(m_dwSecPerCluster) * m_dwBytesPerSector * static_cast<ULONGLONG>(m_dwFreeClusters);
  vek_core_library::dbg::log(kLogChannel) << "CalcDiskSpaceAvailable(): " << Decimal64(available);
  return available;
}

ULONGLONG CBckupRstrClt::CalcDiskSpaceNeeded(DWORD clusterSize) {
  vek_core_library::dbg::log(kLogChannel) << "CalcDiskSpaceNeeded(), dwClustSz= " << clusterSize;
  if (clusterSize == 0) clusterSize = 1;  // a volume that reports no cluster size: bytes count
  ULONGLONG total = 0;
  auto charge = [&](const char* label, LPCTSTR path) {
    const FileCharge file = ChargeFor(path, clusterSize);
    total += file.rounded;
    vek_core_library::dbg::log(kLogChannel)
        << "CalcDiskSpaceNeeded(), " << label << path << ", Status= " << (file.read ? 1 : 0)
        << ", FileSz= " << file.size << ", FileSz Calc'd= " << Decimal64(file.rounded)
        << ", Running Total= " << Decimal64(total);
  };
  for (int i = 0; i < m_nFileCnt && i < m_strFNms.GetSize(); ++i) charge("strFNms file= ", m_strFNms[i]);
  for (const vek_core_library::Path& file : m_invFiles) charge("InvFile= ", file.c_str());
  return total;
}

bool CBckupRstrClt::bEnoughRoomForClt() {
  vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - clientID: " << GetCID().GetString();
  if (!GetDiskInfo()) {
    vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - GetDiskInfo() Failed ";
    m_nResult = StatusCode::Failed;
    return false;
  }
  const bool network = IsNetworkPath();
  // A network volume that reports no size at all cannot tell either (a share through a FUSE
  // client).
  if (network && (m_bUsedDiskFreeEx == 0 || m_n64BytesOnDisk == 0)) {
    vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - Can't determine disk space, so return TRUE ";
    return true;
  }
  const ULONGLONG available = network ? m_n64BytesAvail : CalcDiskSpaceAvailable();
  const DWORD clusterSize = network ? kNetworkClusterSize : m_dwBytesPerSector * m_dwSecPerCluster;
  const ULONGLONG needed = CalcDiskSpaceNeeded(clusterSize);
  vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - dwSpcNeeded.QuadPart: " << Decimal64(needed)
                                          << ", dwSpcAvail.QuadPart: " << Decimal64(available);
  if (needed < available) return true;

  vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - Error! there is not enough disk drive space!";
  // The catalogue on the full medium lists the clients already copied to it. A save that fails
  // here leaves the list file as it was and the verdict as it is: the clients committed so far
  // are catalogued from their records by the next run.
  if (m_pStatus->m_pArchList != nullptr) {
    try {
      m_pStatus->m_pArchList->Flush();
    } catch (const CException& error) {
      vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - the catalogue was not saved: " << error.What();
    }
  }

  if (!network && GetDriveTypeA(GetDriveRoot()) == DRIVE_REMOVABLE) {
    for (;;) {
      vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - ErrorMsg: " << kInsertNewDisk;
      if (AfxMessageBox(kInsertNewDisk, MB_OKCANCEL) != IDOK) {
        m_nResult = StatusCode::DiskFull;
        return false;
      }
      if (!GetDiskInfo()) {
        m_nResult = StatusCode::Failed;
        return false;
      }
      const ULONGLONG onNewDisk = CalcDiskSpaceAvailable();
      if (CalcDiskSpaceNeeded(m_dwBytesPerSector * m_dwSecPerCluster) < onNewDisk) return true;
    }
  }
  NotEnoughRoom();
  return false;
}

void CBckupRstrClt::NotEnoughRoom() {
  const CString message = IsNetworkPath()
                              ? "There is not enough disk drive space to continue:\n" + m_strDstPath
                              : "There is not enough disk drive space on drive " + GetDriveRoot() + " to continue";
  AfxMessageBox(message, MB_OK);
  CString logged = message;
  logged.Remove('\n');
  logged.Remove('\r');
  vek_core_library::dbg::log(kLogChannel) << "bEnoughRoomForClt() - ErrorMsg: " << logged;
  m_nResult = StatusCode::DiskFull;
}
