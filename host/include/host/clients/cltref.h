// CCltRef: one client's identity and summary, used by value in client queues and lists.
// Dates: kinds 0 and 1 are host dates (CVekDate), kinds 0 to 5 of the date-times are 64-bit
// seconds since 1970 (docs/host.md, "Client references").
#pragma once

#include <afx/object.h>
#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/events.h"
#include "host/clients/taxsys.h"
#include "host/clients/vekdate.h"

// Date kinds.
constexpr int kDateDue = 0;
constexpr int kDateExtendedDue = 1;
// Date-time kinds.
constexpr int kDateTimeCreated = 0;
constexpr int kDateTimeBackup = 1;
constexpr int kDateTimeRestore = 2;
constexpr int kDateTimeChanged = 3;
constexpr int kDateTimePrinted = 4;
constexpr int kDateTimeFiled = 5;
// Flag bits.
constexpr DWORD kCltBackedUp = 0x0001;      // set by a backup
constexpr DWORD kCltNoAutoOpen = 0x0020;    // never opened by itself after a restore
constexpr DWORD kCltGroupMember = 0x0800;   // a consolidated group's member (1120: processed last)

class CCltRef : public CObject {
  DECLARE_SERIAL(CCltRef)

 public:
  static constexpr int kDateKinds = 2;
  static constexpr int kDateTimeKinds = 6;
  static constexpr WORD kSchema = 1;

  CCltRef() = default;
  CCltRef(const CCltRef& other) = default;
  CCltRef& operator=(const CCltRef& other) = default;
  ~CCltRef() override = default;

  // The record of docs/host.md. Loading a record of another schema raises
  // CArchiveException::badSchema.
  void Serialize(CArchive& ar) override;

  void SetCltID(const CTaxCID& id) { m_cid = id; }
  const CTaxCID& GetCltID() const { return m_cid; }
  void SetName(LPCTSTR name) { m_strName = name != nullptr ? name : ""; }
  const CString& GetName() const { return m_strName; }
  void SetPrep(LPCTSTR preparer) { m_strPrep = preparer != nullptr ? preparer : ""; }
  const CString& GetPrep() const { return m_strPrep; }
  void SetPRP(LPCTSTR prp) { m_strPRP = prp != nullptr ? prp : ""; }
  const CString& GetPRP() const { return m_strPRP; }
  // Also makes the tax system the entity's, when the entity files under one.
  void SetFedEnt(TaxEnt entity);
  TaxEnt GetFedEnt() const { return m_fedEnt; }
  void SetSys(TaxSys sys) { m_sys = sys; }
  TaxSys GetSys() const { return m_sys; }
  void SetFYE(const VEKDataType::CVekDate& fye) { m_fye = fye; }
  const VEKDataType::CVekDate& GetFYE() const { return m_fye; }

  // Kinds outside the ranges are ignored (and read as empty).
  void SetDate(int kind, const VEKDataType::CVekDate& date);
  void SetDate(int kind, __time64_t dateTime);
  VEKDataType::CVekDate GetDate(int kind) const;
  __time64_t GetDateTime(int kind) const;

  BOOL GetBMVal(DWORD bit) const { return (m_dwFlags & bit) != 0 ? TRUE : FALSE; }
  void SetBMVal(DWORD bit, BOOL on) { m_dwFlags = on ? (m_dwFlags | bit) : (m_dwFlags & ~bit); }
  // The whole flag word (SetBMVal(0) clears every flag).
  void SetBMVal(DWORD value) { m_dwFlags = value; }
  DWORD GetBM() const { return m_dwFlags; }

  CEventID GetCurrentStatusID() const { return m_status.GetID(); }
  const CEventData& GetCurrentStatusEvent() const { return m_status; }
  void SetCurrentStatus(const CEventData& event) { m_status = event; }

  friend bool operator==(const CCltRef& a, const CCltRef& b);

 private:
  CTaxCID m_cid;
  CString m_strName;
  CString m_strPrep;
  CString m_strPRP;
  TaxEnt m_fedEnt = teNone;
  TaxSys m_sys = tsNone;
  VEKDataType::CVekDate m_fye;
  VEKDataType::CVekDate m_dates[kDateKinds];
  __time64_t m_dateTimes[kDateTimeKinds] = {};
  DWORD m_dwFlags = 0;
  CEventData m_status;
};
