/*
 * Gives client references and their events bounds-checked dates, field-by-field equality and an
 * archive form. Each Serialize writes and reads the same fields in the same order, so both halves
 * must change together. Reading fills a separate object that replaces this one only at the end,
 * and a reference carries its status event as the last part of its record.
 */
#include "host/clients/cltref.h"

#include <afx/archive.h>

// This 1 is the class schema of MFC; kSchema is a separate number that Serialize writes and checks
// itself.
IMPLEMENT_SERIAL(CCltRef, CObject, 1)

void CCltRef::SetFedEnt(TaxEnt entity) {
  m_fedEnt = entity;
  // The system follows the entity unless the entity maps to none. Code that needs another system
  // must set it after this call.
  const TaxSys sys = tsEntToSys(entity);
  if (sys != tsNone) m_sys = sys;
}

void CCltRef::SetDate(int kind, const VEKDataType::CVekDate& date) {
  // A kind out of range is ignored here, and reads back as an empty date or 0 in the getters.
  if (kind >= 0 && kind < kDateKinds) m_dates[kind] = date;
}

void CCltRef::SetDate(int kind, __time64_t dateTime) {
  if (kind >= 0 && kind < kDateTimeKinds) m_dateTimes[kind] = dateTime;
}

VEKDataType::CVekDate CCltRef::GetDate(int kind) const {
  return kind >= 0 && kind < kDateKinds ? m_dates[kind] : VEKDataType::CVekDate();
}

__time64_t CCltRef::GetDateTime(int kind) const {
  return kind >= 0 && kind < kDateTimeKinds ? m_dateTimes[kind] : 0;
}

bool operator==(const CCltRef& a, const CCltRef& b) {
  for (int i = 0; i < CCltRef::kDateKinds; ++i)
    if (a.m_dates[i] != b.m_dates[i]) return false;
  for (int i = 0; i < CCltRef::kDateTimeKinds; ++i)
    if (a.m_dateTimes[i] != b.m_dateTimes[i]) return false;
  return a.m_cid == b.m_cid && a.m_strName == b.m_strName && a.m_strPrep == b.m_strPrep && a.m_strPRP == b.m_strPRP &&
         a.m_fedEnt == b.m_fedEnt && a.m_sys == b.m_sys && a.m_fye == b.m_fye && a.m_dwFlags == b.m_dwFlags &&
         a.m_status == b.m_status;
}

void CCltRef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_cid.GetString() << m_strName << m_strPrep << m_strPRP;
    ar << static_cast<LONG>(m_fedEnt) << static_cast<LONG>(m_sys) << m_fye.GetValue();
    // No count is stored for either array, so changing kDateKinds or kDateTimeKinds changes the
    // layout and old data would be misread under the same kSchema.
    for (const VEKDataType::CVekDate& date : m_dates) ar << date.GetValue();
    for (const __time64_t dateTime : m_dateTimes) ar << static_cast<LONGLONG>(dateTime);
    ar << m_dwFlags;
    m_status.Serialize(ar);
    return;
  }
  WORD schema = 0;
  ar >> schema;
  if (schema != kSchema) AfxThrowArchiveException(CArchiveException::badSchema);
  CCltRef read;
  CString id;
  ar >> id >> read.m_strName >> read.m_strPrep >> read.m_strPRP;
  read.m_cid.SetData(id);
  LONG entity = 0;
  LONG sys = 0;
  DWORD value = 0;
  ar >> entity >> sys >> value;
  // Assigned directly, because SetFedEnt could touch the system as well.
  read.m_fedEnt = static_cast<TaxEnt>(entity);
  read.m_sys = static_cast<TaxSys>(sys);
  read.m_fye = VEKDataType::CVekDate(value);
  for (VEKDataType::CVekDate& date : read.m_dates) {
    ar >> value;
    date = VEKDataType::CVekDate(value);
  }
  for (__time64_t& dateTime : read.m_dateTimes) {
    LONGLONG stored = 0;
    ar >> stored;
    dateTime = stored;
  }
  ar >> read.m_dwFlags;
  read.m_status.Serialize(ar);
  *this = read;  // a record that fails half-way leaves the reference as it was
}

void CEventData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_id.GetID()) << static_cast<LONGLONG>(m_time) << static_cast<DWORD>(m_whats.size());
    for (const What& what : m_whats) {
      // A tag byte tells the reader what follows: 1 for an ID and a time, 0 for text.
      ar << static_cast<BYTE>(what.IsEvent() ? 1 : 0);
      if (what.IsEvent())
        ar << static_cast<LONG>(what.m_id.GetID()) << static_cast<LONGLONG>(what.m_time);
      else
        ar << what.m_strText;
    }
    return;
  }
  LONG id = 0;
  LONGLONG time = 0;
  DWORD count = 0;
  ar >> id >> time >> count;
  // Filled on the side, so an exception while reading leaves this event unchanged.
  CEventData read(CEventID(id), time);
  for (DWORD i = 0; i < count; ++i) {  // a count beyond the data ends at the file's end
    BYTE kind = 0;
    ar >> kind;
    if (kind == 1) {
      LONG whatId = 0;
      LONGLONG whatTime = 0;
      ar >> whatId >> whatTime;
      read.addWhat(CEventData(CEventID(whatId), whatTime));
    } else if (kind == 0) {
      CString text;
      ar >> text;
      read.addWhat(text);
    } else {
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
  }
  *this = read;
}
