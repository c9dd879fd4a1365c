// CTaxCID: a client ID. The rules (docs/host.md, "Client IDs"): 1 to 10 characters, letters,
// digits and '-', beginning with a letter or digit, not a DOS device name; case does not matter,
// and an ID is kept in upper case.
#pragma once

#include <afx/string.h>

class CTaxCID {
 public:
  static constexpr int kMaxLength = 10;
  static constexpr int kFNmBaseLength = 5;

  CTaxCID() = default;
  // Keeps the text in upper case, whether or not it is a valid ID (bIsValCID tells).
  explicit CTaxCID(LPCTSTR text);
  explicit CTaxCID(const CString& text) : CTaxCID(text.GetString()) {}

  LPCTSTR GetData() const { return m_strID; }
  const CString& GetString() const { return m_strID; }
  void SetData(LPCTSTR text);
  void Empty() { m_strID.Empty(); }
  BOOL IsEmpty() const { return m_strID.IsEmpty(); }

  // Order of client lists: <0, 0, >0 as this ID sorts before, with or after the other.
  int CompareID(const CTaxCID& other) const;

  BOOL bIsValCID() const { return bIsValCID(m_strID); }
  static BOOL bIsValCID(LPCTSTR text);

  // The client's folder name in a data location or backup location (the ID itself). Both throw
  // CInvalidArgException for an ID that is not valid, so that no path is ever made from one.
  CString CreateCltDir() const;
  // The five-character form in file names: the first five characters, filled up with '_'.
  CString GetCltFNmBase() const;
  // The five-character form of any text, cut or filled the same way (for names of earlier IDs).
  static CString FNmBaseOf(LPCTSTR text);

  // Only a valid client folder name yields an ID (in upper case); *out is untouched otherwise.
  static BOOL ValCIDFromDir(LPCTSTR folderName, CTaxCID* out);

  friend bool operator==(const CTaxCID& a, const CTaxCID& b) { return a.m_strID == b.m_strID; }
  friend bool operator!=(const CTaxCID& a, const CTaxCID& b) { return a.m_strID != b.m_strID; }
  friend bool operator<(const CTaxCID& a, const CTaxCID& b) { return a.CompareID(b) < 0; }

 private:
  CString m_strID;
};
