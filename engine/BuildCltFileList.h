// CBuildCltFileList: every file that makes up one client. The host's CCltFileHlp lists the
// client's standard files; the builder adds its depreciation data, prior-period totals, auxiliary
// depreciation files and inventory files. The per-client worker derives from it and answers the
// client and folder accessors from its job, so that one list serves a backup and a restore.
#pragma once

#include <afx/string.h>

#include <list>

#include "host/clients/cid.h"
#include "host/clients/cltref.h"
#include "host/clients/vekdate.h"
#include "host/depreciation/dep.h"
#include "host/files/cltfiles.h"
#include "host/files/files.h"

class CTaxClt;

class CBuildCltFileList : public CCltFileHlp {
 public:
  // The depreciation files' auxiliary extensions, in the order they are listed.
  static constexpr const char* kDepAuxExtensions[] = {".WIZ", ".CLT", ".DAT", ".IMG", ".XLS"};
  static constexpr const char* kInventoryFolder = "Inventry";
  static constexpr const char* kAllStates = "??";
  // Prior-period names carry a two-digit year: they repeat after this many months.
  static constexpr int kPeriodNameCycle = 1200;

  // Both folders are the client's data folder (none for a null client).
  explicit CBuildCltFileList(CTaxClt* client);
  // Both folders are the host's client data folder of the reference's client.
  explicit CBuildCltFileList(const CCltRef& ref);
  ~CBuildCltFileList() override;

  // Appends the client's standard files, then its depreciation files, its prior-period "GT"
  // files newest first and its auxiliary files by extension; collects its inventory files.
  int SetUpCltFNms(const CTaxCID& id, LPCTSTR state) override;

  virtual CTaxCID GetCID() const { return m_cid; }
  virtual VEKDataType::CVekDate GetFYE() const { return m_fye; }
  virtual bool IsBackup() const { return true; }
  virtual CString GetSrcBaseDir() const { return m_strSrcPath; }
  virtual CString GetDepDir() const { return m_strDepDir; }
  virtual void SetCltInfo(const CTaxCID& id, const VEKDataType::CVekDate& fye);
  // Both folders dir, and the depreciation folder; the second argument is not used.
  virtual void SetDirs(LPCTSTR dir, LPCTSTR ignored, LPCTSTR depDir);

  // Files of the inventory folder's subfolders; they are not in the file-name array.
  const std::list<vek_core_library::Path>& GetInvFiles() const { return m_invFiles; }

 protected:
  // The prior-period totals from the period before the current one back to the earliest kept.
  void AddDepGTFiles(const CString& dir, const CDepCID& depId, const VEKDataType::CVekDate& fye);
  void AddInvFiles(const CString& dir);
  void AddDepAuxFiles(const CString& dir, const CDepCID& depId);

  CString m_strDepDir;
  std::list<vek_core_library::Path> m_invFiles;
  CTaxCID m_cid;
  VEKDataType::CVekDate m_fye;

 private:
  // The client's depreciation folder; sets m_cid and m_fye.
  CString SetUpDepreciation(const CTaxCID& id);
  void AppendFile(const CString& path);
};
