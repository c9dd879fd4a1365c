/*
 * Converts GUIDs between their binary form and their text form. Parsing takes the 36 characters
 * with or without braces and in either letter case, while formatting writes braces and upper-case
 * digits. The exported functions add argument checks and error codes around ParseGuid and
 * GuidText.
 */
#include <ole/bstr.h>
#include <ole/unknown.h>

#include <cstdio>
#include <string_view>

namespace {

int HexValue(OLECHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `at`; false on anything else.
bool ReadHex(std::u16string_view text, std::size_t at, int digits, unsigned long long& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    // Not bounds-checked here: ParseGuid has already fixed the length at 36, and its last read
    // covers positions 34 and 35.
    const int v = HexValue(text[at + static_cast<std::size_t>(i)]);
    if (v < 0) return false;
    value = value * 16 + static_cast<unsigned>(v);
  }
  return true;
}

bool ParseGuid(std::u16string_view text, GUID& guid) {
  if (text.size() == 38) {
    if (text.front() != u'{' || text.back() != u'}') return false;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return false;
  for (std::size_t dash : {8u, 13u, 18u, 23u})
    if (text[dash] != u'-') return false;
  unsigned long long v = 0;
  if (!ReadHex(text, 0, 8, v)) return false;
  guid.Data1 = static_cast<DWORD>(v);
  if (!ReadHex(text, 9, 4, v)) return false;
  guid.Data2 = static_cast<WORD>(v);
  if (!ReadHex(text, 14, 4, v)) return false;
  guid.Data3 = static_cast<WORD>(v);
  // Where the last eight bytes start in the text: two pairs before the dash at 23 and six after
  // it.
  const std::size_t byteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, byteAt[i], 2, v)) return false;
    guid.Data4[i] = static_cast<BYTE>(v);
  }
  return true;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (lpsz == nullptr || pclsid == nullptr) return E_INVALIDARG;
  // ParseGuid may fail half way through, so a local keeps *pclsid unchanged for malformed text.
  GUID parsed;
  if (!ParseGuid(std::u16string_view(lpsz), parsed)) return CO_E_CLASSSTRING;
  *pclsid = parsed;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) { return CLSIDFromString(lpsz, lpiid); }

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  const std::string text = zd::ole::GuidText(rguid);
  // The 38 characters and the terminator need 39 places; a smaller buffer is left untouched.
  const int needed = static_cast<int>(text.size()) + 1;
  if (lpsz == nullptr || cchMax < needed) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  lpsz[text.size()] = 0;
  return needed;
}

namespace zd::ole {

std::string GuidText(REFGUID g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

}  // namespace zd::ole
