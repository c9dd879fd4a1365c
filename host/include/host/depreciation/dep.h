// The depreciation data of a client (docs/host.md, "Depreciation data"): files in the client's
// folder of the second data path, named by CDepCltIO::strStdFNm, with a general record in its
// "GT" file; and the depreciation application's locks (IDepApp).
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <afx/array.h>
#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/vekdate.h"

// A depreciation client ID: the same text and rules as the client's ID.
class CDepCID : public CTaxCID {
 public:
  CDepCID() = default;
  explicit CDepCID(LPCTSTR text) : CTaxCID(text) {}
  explicit CDepCID(const CTaxCID& id) : CTaxCID(id.GetData()) {}
};

// The depreciation general record: the first 512 bytes of the client's "GT" file.
struct WDGenRec {
  static constexpr int kSize = 512;
  static constexpr int kIdOffset = 0, kIdWidth = 10;
  static constexpr int kNameOffset = 10, kNameWidth = 40;
  static constexpr int kMethodOffset = 50;        // one character
  static constexpr int kPeriodEndOffset = 53;     // date A: the current period's end
  static constexpr int kAssetCountOffset = 57;    // 32-bit
  static constexpr int kFirstPeriodOffset = 62;   // date B: the earliest period kept
  static constexpr int kFYEOffset = 66;           // the fiscal year end

  BYTE m_data[kSize] = {};

  DWORD GetDword(int offset) const;
  void SetDword(int offset, DWORD value);
  VEKDataType::CVekDate GetPeriodEnd() const { return VEKDataType::CVekDate(GetDword(kPeriodEndOffset)); }
  VEKDataType::CVekDate GetFirstPeriodEnd() const { return VEKDataType::CVekDate(GetDword(kFirstPeriodOffset)); }
  VEKDataType::CVekDate GetFYE() const { return VEKDataType::CVekDate(GetDword(kFYEOffset)); }
  CString GetName() const;
};

class CDepCltIO {
 public:
  // dir + "D" + the ID's five-character form + kind + "." + an extension:
  //  - no date (null or empty): "DEP", the current files;
  //  - a date and a kind with '?': "??P", the pattern of the current files (".DEP" data, ".MAP"
  //    maps);
  //  - a date and a kind: the prior period ending in the date's month: two-digit year and the
  //    month's letter (A January ... L December), "19K" for November 2019.
  static CString strStdFNm(LPCTSTR dir, const CDepCID& id, LPCTSTR kind, const VEKDataType::CVekDate* date);
  static void strStdFNm(CString& name, LPCTSTR dir, const CDepCID& id, LPCTSTR kind,
                        const VEKDataType::CVekDate* date);
};

class CDControl {
 public:
  // The client's depreciation folder: the second data path + the ID + "\"; "" when unknown.
  CString GetCltBasedir(const CDepCID& id) const;
};

class CDepCltKey {
 public:
  CDepCltKey() = default;
  virtual ~CDepCltKey() = default;

  // Attaches to the client's depreciation data in its folder of the second data path. The date
  // selects nothing (a client has one set of depreciation data); option is not used.
  BOOL bAttach(const CDepCID& id, const VEKDataType::CVekDate& date, int option);
  // The same in a given folder (one that holds the client's depreciation files).
  BOOL bAttach(const CDepCID& id, LPCTSTR dir, const VEKDataType::CVekDate& fye, int option);
  BOOL IsAttached() const { return m_bAttached; }
  void Detach();

  const CDepCID& GetCID() const { return m_cid; }
  CString GetDataPath() const { return m_strDir; }
  VEKDataType::CVekDate GetFYE() const { return m_record.GetFYE(); }
  CString GetName() const { return m_record.GetName(); }
  BOOL ReadDepGN(WDGenRec* record) const;

 private:
  BOOL m_bAttached = FALSE;
  CDepCID m_cid;
  CString m_strDir;
  WDGenRec m_record;
};

class CDepClt;

// The client's depreciation data as XML (docs/host.md, "Depreciation XML").
class DepXmlExport {
 public:
  explicit DepXmlExport(const CDepClt& client) : m_client(client) {}
  std::stringstream writeStream() const;

 private:
  const CDepClt& m_client;
};

class CDepClt : public CDepCltKey {
 public:
  CDepClt() = default;
  CDepClt(const CDepClt& other) : CDepCltKey(other) {}
  CDepClt& operator=(const CDepClt& other);
  ~CDepClt() override;

  using CDepCltKey::bAttach;
  // assets: asset numbers to take (null: all); option is not used.
  BOOL bAttach(const CDepCID& id, const VEKDataType::CVekDate& fye, CWordArray* assets, int option);
  DepXmlExport* xmlExport();

 private:
  std::unique_ptr<DepXmlExport> m_xml;
};

// The depreciation clients the host knows, saved in its state.
class CDepCltList {
 public:
  struct Entry {
    CDepCID id;
    VEKDataType::CVekDate fye;
    CString name;
  };
  BOOL SetClt(const CDepCltKey& client);
  BOOL IsClt(const CDepCID& id) const;
  std::vector<Entry> GetAll() const;
};

class CDep {
 public:
  static CDep s_instance;
  static CDControl& DControl();
  static CDepCltList& DCltList();
};

// The depreciation application: which clients it has locked.
class IDepApp {
 public:
  virtual ~IDepApp() = default;
  virtual BOOL QueryClientLock(LPCTSTR id, CString* owner, CString* reason) = 0;
  virtual BOOL GetLockOwner(LPCTSTR id, CString* owner) = 0;
  virtual BOOL LockClient(LPCTSTR id, LPCTSTR reason) = 0;
  virtual BOOL UnlockClient(LPCTSTR id) = 0;
};

IDepApp* wdpGetApp();
