// BSTR: a length-prefixed string of UTF-16 code units (OLECHAR is WCHAR, char16_t). The 32-bit
// byte length sits just before the characters, which are followed by a zero character that the
// length does not count. A null BSTR is a valid empty string everywhere.
#pragma once

#include <ole/hresult.h>

#include <string>
#include <string_view>

using OLECHAR = WCHAR;
using BSTR = OLECHAR*;

// Null for a null text.
BSTR SysAllocString(const OLECHAR* psz);
// ui characters from strIn, or ui zero characters when strIn is null.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// len bytes from psz, or len zero bytes when psz is null; the length may be odd.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);
// Replace *pbstr by a new copy of psz (which may point into *pbstr); FALSE when out of memory,
// leaving *pbstr as it was.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);

namespace zd::ole {

// Conversions through the ANSI code page (CP_ACP) and UTF-8. A BSTR made from text is never
// null, even for the empty text; a null BSTR reads as the empty text. Characters that the ANSI
// code page lacks become '?'.
BSTR AnsiToBstr(std::string_view text);
std::string BstrToAnsi(BSTR text);
BSTR Utf8ToBstr(std::string_view text);
std::string BstrToUtf8(BSTR text);

std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);
BSTR WideToBstr(std::u16string_view text);

// The characters of a BSTR, without copying.
std::u16string_view BstrView(BSTR text);

}  // namespace zd::ole
