/*
 * Normalises client IDs to upper case and turns them into folder names and fixed-length file-name
 * bases. SetData stores any text, valid or not, so both name builders check bIsValCID first and
 * throw when it fails.
 */
#include "host/clients/cid.h"

#include <cctype>
#include <cstring>

#include <afx/exception.h>

#include "host/files/restricted.h"

CTaxCID::CTaxCID(LPCTSTR text) { SetData(text); }

void CTaxCID::SetData(LPCTSTR text) {
  m_strID = text != nullptr ? text : "";
  m_strID.MakeUpper();
}

int CTaxCID::CompareID(const CTaxCID& other) const {
  // Both sides are already upper case, so this plain comparison ignores the case the IDs were
  // typed in.
  const int result = std::strcmp(m_strID, other.m_strID);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

BOOL CTaxCID::bIsValCID(LPCTSTR text) {
  if (text == nullptr) return FALSE;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length > static_cast<std::size_t>(kMaxLength)) return FALSE;
  if (std::isalnum(static_cast<unsigned char>(text[0])) == 0) return FALSE;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    // The 0x7F limit keeps out accented letters that isalnum may accept in some locales.
    if (ch > 0x7F || (std::isalnum(ch) == 0 && ch != '-')) return FALSE;
  }
  return CRestrictedDirs::bIsRestricted(text, false) ? FALSE : TRUE;
}

CString CTaxCID::CreateCltDir() const {
  if (!bIsValCID()) AfxThrowInvalidArgException();
  return m_strID;
}

CString CTaxCID::FNmBaseOf(LPCTSTR text) {
  // Longer IDs are cut, so IDs with the same opening characters share one base.
  CString base = CString(text != nullptr ? text : "").Left(kFNmBaseLength);
  while (base.GetLength() < kFNmBaseLength) base += '_';
  return base;
}

CString CTaxCID::GetCltFNmBase() const {
  if (!bIsValCID()) AfxThrowInvalidArgException();
  return FNmBaseOf(m_strID);
}

BOOL CTaxCID::ValCIDFromDir(LPCTSTR folderName, CTaxCID* out) {
  if (!bIsValCID(folderName)) return FALSE;
  if (out != nullptr) out->SetData(folderName);
  return TRUE;
}
