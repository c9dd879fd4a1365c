// CString: an ANSI (narrow byte) string with the MFC interface the module and the host use.
//
// The bytes are held in a std::string. Indexes and lengths are ints, as in MFC; an index outside
// the string raises the invalid-argument exception where MFC does (GetAt, SetAt, operator[]).
// Format follows the printf conventions of the Windows run time: "%I64u", "%I64d", "%I64x" take
// 64-bit values, and the "l" size prefix ("%ld", "%lu", "%lx") takes a 32-bit value, because a
// long is 32 bits on Windows. Pass a CString to "%s" as LPCTSTR (or GetString()).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include <win32/types.h>

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT(google-explicit-constructor): as in MFC
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const std::string& text);  // NOLINT(google-explicit-constructor)
  explicit CString(std::string_view text);
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);
  CString& operator=(const std::string& text);

  // Size and access.
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }
  operator LPCTSTR() const { return m_str.c_str(); }  // NOLINT(google-explicit-constructor)
  LPCTSTR GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  // Direct buffer access: GetBuffer gives room for at least minLength characters (plus the
  // terminator); ReleaseBuffer(-1) takes the length from the first zero byte.
  LPTSTR GetBuffer(int minLength = 0);
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void Preallocate(int length) { m_str.reserve(static_cast<std::size_t>(length < 0 ? 0 : length)); }

  // Concatenation.
  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  void Append(const char* text) { *this += text; }
  void Append(const char* text, int length);
  void AppendChar(char ch) { m_str.push_back(ch); }

  // Comparison: Compare is case-sensitive, CompareNoCase ignores ASCII case; both return <0, 0, >0.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }
  int CollateNoCase(const char* text) const { return CompareNoCase(text); }

  // Extraction.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  CString Tokenize(const char* delimiters, int& start) const;

  // Changes in place.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);

  // Searching: every Find answers -1 when nothing matches.
  int Find(char ch, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Formatting with the Windows printf conventions (see the top of this file).
  void Format(const char* format, ...);
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...);
  void AppendFormatV(const char* format, va_list args);

  // Loads the text of a string resource through the module resource chain; false (and the
  // string left unchanged) when no module of the chain has the id.
  BOOL LoadString(UINT id);

 private:
  std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

namespace zd {
// Rewrites a format of the Windows run time into one for the C library's vsnprintf:
// "%I64" becomes "%ll", "%I32" and a lone "l" size prefix become no prefix (32 bits).
std::string TranslateWindowsFormat(const char* format);
// vsnprintf into a std::string, after TranslateWindowsFormat.
std::string FormatWindowsV(const char* format, va_list args);
std::string FormatWindows(const char* format, ...);
}  // namespace zd
