// CBckupRstrClt: the worker that backs up or restores one client. The client status dialog makes
// one for each client of its run; the worker takes the client and the folders from the dialog's
// job, so that the same list of files serves a backup (data location to backup location) and a
// restore (the other way). It checks the destination's free space, the host's lock on the client
// and a copy already at the destination, then copies every file (the client archive converted
// between its encrypted and unencrypted forms) and the inventory folder, or hands the client to
// the cabinet. Its completion code is left in m_nResult.
//
// The layout it writes in a backup location: the client folder (CTaxCID::CreateCltDir) holds
// every listed file under its own name, and Inventry\<subfolder>\<file> the inventories. A restore
// puts the depreciation files (names beginning with "D") and the inventories into the client's
// folder of the second data path, every other file into its data folder.
//
// What it guarantees beside the copying: every client folder it writes holds the old complete copy
// until the new one is complete (it writes through a CCltStaging and commits at the end; a copy in
// which one file failed is discarded); it never writes where it reads (a destination client folder
// that is, holds or lies inside a source client folder is refused before anything is done); it
// never reads through a link inside a backup location; and it releases the client's lock on every
// road out, an exception's included.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/BuildCltFileList.h"
#include "status/StatusCode.h"

class CCltBRStatus;
class CCltStaging;
struct BRJob;

class CBckupRstrClt : public CBuildCltFileList {
  DECLARE_DYNAMIC(CBckupRstrClt)

 public:
  static constexpr const char* kLogChannel = "::zdbrImport";
  static constexpr DWORD kNetworkClusterSize = 512;

  // bOpenRestoredClt is kept and not used; bKeepEncrypted copies the client archive of a backup
  // unchanged. The job's source and destination folders get a terminating backslash, in place.
  CBckupRstrClt(CCltBRStatus* pStatus, bool bOpenRestoredClt, bool bCheckOut, bool bKeepEncrypted);
  ~CBckupRstrClt() override;

  // The job's client and folders.
  CTaxCID GetCID() const override;
  VEKDataType::CVekDate GetFYE() const override;
  bool IsBackup() const override;
  CString GetSrcBaseDir() const override;
  CString GetDepDir() const override { return m_strJobDepDir; }
  // Both folders with the client's folder appended; the depreciation folder follows.
  void SetUpPaths(LPCTSTR srcDir, LPCTSTR dstDir) override;
  using CCltFileHlp::SetUpPaths;

  // The whole run for the job's client: true when the client's new copy is in place (or, with
  // m_bCommitLater, complete in m_stagedCopy), false when the run stopped early or a file failed
  // (m_nResult says why; the old copy is untouched then).
  bool Process();
  // Set by the caller: a copy whose every file is staged is not committed here but left in
  // m_stagedCopy, for the caller to commit (CCommitQueue).
  bool m_bCommitLater = false;
  std::unique_ptr<CCltStaging> m_stagedCopy;
  // Takes the host's lock on the client; a lock held by another user (without a reason) is
  // refused with 6, a lock the host will not give with 5.
  bool AcquireCltLock();
  // Makes the destination, handles a copy already there, copies every file and the inventory into
  // the staging folders and commits them; false when anything failed (nothing is replaced then).
  bool CopyClt();
  // The old copy of the client at the destination.
  void RemoveDstCltFiles();
  // Where a source file goes: the base destination folder, or in a restore the depreciation folder
  // (made when missing) for a file whose name begins with "D" — during a copy, their staging
  // folders. "" when that folder cannot be made (the last error says why).
  CString GetDstDirFor(LPCTSTR source);
  // Copies one file (shown in the status dialog); a failure is shown with the system's text and
  // makes the code 5. The copy is never read-only.
  bool CopyOneFile(LPCTSTR source, LPCTSTR destination);
  // Removes every file the pattern matches (failures are ignored).
  void RemoveMatchingFiles(LPCTSTR pattern);

  // The destination volume: "X:\" for a drive path, "" for a network path.
  CString GetDriveRoot() const;
  // Measures the destination volume; a failing call is shown with the system's text (code 5).
  bool GetDiskInfo();
  ULONGLONG CalcDiskSpaceAvailable();
  // Every listed and inventory file charged one cluster more than the whole clusters it fills.
  ULONGLONG CalcDiskSpaceNeeded(DWORD clusterSize);
  // Whether the client fits on the destination (strictly less than the space available); false
  // with m_nResult 7 (or 5) when not. A removable drive asks for a new disk until it fits.
  bool bEnoughRoomForClt();

  StatusCode m_nResult = StatusCode{0};

  // The last measurement of the destination volume.
  int m_bUsedDiskFreeEx = 0;
  ULONGLONG m_n64BytesAvail = 0;
  ULONGLONG m_n64BytesOnDisk = 0;
  ULONGLONG m_n64BytesFreeOnDisk = 0;
  DWORD m_dwSecPerCluster = 0;
  DWORD m_dwBytesPerSector = 0;
  DWORD m_dwFreeClusters = 0;
  DWORD m_dwTotalClusters = 0;

  // A symbolic link (the platform marks one as a reparse point, dangling or not).
  static bool IsLink(const CString& path);
  // The client archive that the worker for this client of the job will convert (its source), or
  // "" when the job converts none (the cabinet, an XML export, a backup that keeps it encrypted
  // is for the caller to leave out).
  static CString ArchiveToConvert(const BRJob& job, const CCltRef& client);

  // The progress hook of the cabinet hand-off shows each file through this.
  CCltBRStatus* GetStatus() const { return m_pStatus; }

 private:
  // A valid client ID, a source and a destination: the paths can be made.
  bool HasPaths() const;
  // No destination client folder is, holds or lies inside a source client folder.
  bool SourceAndDestinationApart();
  // What an interrupted run of this program left of the client is put right before the client is
  // read or written: in the data location, and in the backup location a restore reads.
  bool RecoverInterruptedRuns();
  // The client has return files to copy (depreciation files alone are no client).
  bool HasReturnFiles() const;
  // A restore reads nothing through a link inside the backup location.
  bool SourceHasNoLinks();
  // The backup location is held for the run and its catalogue loaded (CArchCltList::OpenForRun).
  bool OpenLocationForRun();
  // Makes the destination folder level by level; the folders it made, outermost first.
  std::vector<CString> MakeDestinationFolder();
  // The folder to write instead of a destination client folder while copying (its staging folder);
  // "" when it cannot be made.
  CString WriteFolder(const CString& target);
  // A destination client folder whose old copy is to be cleared: its staging folder, or "" when
  // it does not exist (there is nothing to clear).
  CString ClearingFolder(const CString& target);
  // The name a staged file will have once the copy is committed (what a person is shown).
  CString FinalName(const CString& path) const;
  // A refusal with its reason in an OK box: code 5.
  void Refuse(const CString& reason);
  bool IsNetworkPath() const;
  bool IsOpenInDepreciation(const CTaxCID& id);
  bool BackUpToCabinet();
  // Releases the client's lock when this worker took it; a lock it did not take (the client the
  // host has open, a check-out) stays.
  void ReleaseCltLock();
  void CloseHostClient();
  // The client's folders at the destination must be real folders, never links that lead out.
  bool DestinationIsSafe();
  bool ClientExistsAtDestination();
  bool ConfirmOverwrite();
  bool ProtectsDepreciation();
  CString ArchiveFileName();
  void CopyListedFile(const CString& source, const CString& archiveName, bool bProtectDep);
  bool ConvertArchive(LPCTSTR source, LPCTSTR destination, bool bAddEncryption);
  bool CopyInventory();
  void RemoveInventory(const CString& target);
  // Over an existing copy: the listed files whose old copy is what copying would write again
  // (VEKFile::IsUnchangedCopy). They stay in the staging folder as carried over, are neither
  // cleared nor written, and are shown as every other file is.
  void NoteUnchangedFiles(const CString& archiveName);
  bool IsUnchanged(const CString& destination) const;
  void RestoreHostNotes(const CTaxCID& id);
  // A failed file operation: the system's text in an OK box, code 5, the animation stopped.
  void ReportFileFailure(DWORD error);
  void ShowFiles(LPCTSTR source, LPCTSTR destination);
  void ClearReadOnly(LPCTSTR path);
  CString ClientFolder() const;
  void NotEnoughRoom();

  BRJob* m_pJob = nullptr;
  CCltBRStatus* m_pStatus = nullptr;
  CString m_strDstDir;     // the job's destination folder, ending with a backslash
  CString m_strJobDepDir;  // the second data path + the client's folder
  [[maybe_unused]] bool m_bOpenRestoredClt = false;  // kept as the dialog gives it; not used
  bool m_bCheckOut = false;
  bool m_bKeepEncrypted = false;
  bool m_bLocked = false;  // this worker holds the client's session lock
  CCltStaging* m_pStaging = nullptr;  // the copy being written, during CopyClt
  bool m_bFileFailed = false;         // a file of the copy failed: it is never committed
  CString m_strUnchangedFolder;       // the staging folder of the files below
  std::set<std::string> m_unchanged;  // their names, spelt as on disk
};
