/*
 * Implements CString over a single std::string, together with the format translation behind its
 * printf-style methods. Null text pointers are tolerated throughout, and positions outside the
 * string are clamped when extracting or inserting but raise an exception in GetAt and SetAt. Left
 * and Right go through Mid, and Trim combines the two one-sided trims. Format and AppendFormat
 * pass through FormatWindowsV, which first translates the format and then runs vsnprintf.
 * LoadString takes its text from the resource chain.
 */
#include <afx/string.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <afx/exception.h>
#include <afx/resources.h>

namespace {

// strcmp promises only the sign of its result; this narrows it to exactly -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareBytes(const std::string& a, const char* b) {
  return Sign(std::strcmp(a.c_str(), b != nullptr ? b : ""));
}

// Bytes are read as unsigned char because tolower is undefined for negative values other than EOF.
// A shorter string sorts first: comparing "ab" with "abc" meets 0 against 'c' and gives -1.
int CompareBytesNoCase(const std::string& a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  for (;; ++p, ++q) {
    const int x = std::tolower(*p);
    const int y = std::tolower(*q);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// strchr also matches the terminator of the set, so without the test for '\0' a zero byte in the
// string would belong to every set.
bool InSet(char ch, const char* set) { return set != nullptr && ch != '\0' && std::strchr(set, ch) != nullptr; }

bool IsSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

}  // namespace

CString::CString(const char* text) : m_str(text != nullptr ? text : "") {}

// Copies exactly length bytes, zero bytes included, so text must hold at least that many.
CString::CString(const char* text, int length) {
  if (text != nullptr && length > 0) m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(const std::string& text) : m_str(text) {}

CString::CString(std::string_view text) : m_str(text) {}

CString& CString::operator=(const char* text) {
  m_str = text != nullptr ? text : "";
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(const std::string& text) {
  m_str = text;
  return *this;
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<std::size_t>(index)] = ch;
}

// Asking for more than the current length really lengthens the string, padded with zeros, until
// ReleaseBuffer sets the length again. For "ab", GetBuffer(10) makes the length 10 and
// ReleaseBuffer() brings it back to 2 if nothing was written. The pointer is good only until the
// string is next changed.
LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<std::size_t>(minLength), '\0');
  return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<std::size_t>(std::max(length, 0)), '\0');
  return m_str.data();
}

// A negative length means "up to the first zero byte". A length beyond what GetBuffer made
// available is refused, not padded.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_str.resize(std::strlen(m_str.c_str()));
  } else if (newLength <= GetLength()) {
    m_str.resize(static_cast<std::size_t>(newLength));
  } else {
    AfxThrowInvalidArgException();
  }
}

CString& CString::operator+=(const CString& text) {
  m_str += text.m_str;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text != nullptr) m_str += text;
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

void CString::Append(const char* text, int length) {
  if (text != nullptr && length > 0) m_str.append(text, static_cast<std::size_t>(length));
}

int CString::Compare(const char* text) const { return CompareBytes(m_str, text); }

int CString::CompareNoCase(const char* text) const { return CompareBytesNoCase(m_str, text); }

// A negative first counts as 0 here, so it cannot inflate the count. A first past the end gives a
// negative count, which the other Mid clamps to 0.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
  // first has to be clamped before count, whose upper limit depends on it. On "hello", Mid(3, 10)
  // becomes (3, 2) and gives "lo"; Mid(-2, 3) becomes (0, 3) and gives "hel", so a negative first
  // does not shorten the count.
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
  int n = 0;
  while (n < GetLength() && InSet(m_str[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

CString CString::SpanExcluding(const char* charSet) const {
  int n = 0;
  while (n < GetLength() && !InSet(m_str[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

// Leading delimiters are skipped, so a run of them yields no empty tokens. With "," on ",a,,b"
// from 0, the first call gives "a" and sets start to 3, the second gives "b" and sets it to 6, and
// the third gives an empty string and -1. A loop must stop at -1, since passing it back in starts
// again from 0.
CString CString::Tokenize(const char* delimiters, int& start) const {
  if (start < 0) start = 0;
  while (start < GetLength() && InSet(m_str[static_cast<std::size_t>(start)], delimiters)) ++start;
  if (start >= GetLength()) {
    start = -1;
    return CString();
  }
  int end = start;
  while (end < GetLength() && !InSet(m_str[static_cast<std::size_t>(end)], delimiters)) ++end;
  CString token = Mid(start, end - start);
  start = end + 1;
  return token;
}

CString& CString::MakeUpper() {
  for (char& ch : m_str) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return *this;
}

CString& CString::MakeLower() {
  for (char& ch : m_str) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (char& ch : m_str) {
    if (ch == oldCh) {
      ch = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (oldText == nullptr || *oldText == '\0') return 0;
  const std::string from(oldText);
  const std::string to(newText != nullptr ? newText : "");
  int count = 0;
  std::string result;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = m_str.find(from, pos);
    if (hit == std::string::npos) break;
    result.append(m_str, pos, hit - pos);
    result += to;
    // The search goes on in the old text after the hit, so inserted text is not searched again:
    // replacing "a" with "aa" in "aba" gives "aabaa" and the count 2.
    pos = hit + from.size();
    ++count;
  }
  if (count > 0) {
    result.append(m_str, pos, std::string::npos);
    m_str = std::move(result);
  }
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char ch) {
  // An index past the end appends and a negative one inserts at the front; the answer is the new
  // length.
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  if (text != nullptr) m_str.insert(static_cast<std::size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // A count that runs past the end removes just what is left, because std::string::erase cuts it
  // short.
  if (count > 0 && index < GetLength()) {
    m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }
  return GetLength();
}

// The tail is trimmed first, so the erase at the front has fewer characters to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() {
  std::size_t n = 0;
  while (n < m_str.size() && IsSpace(m_str[n])) ++n;
  m_str.erase(0, n);
  return *this;
}

CString& CString::TrimLeft(char target) {
  std::size_t n = 0;
  while (n < m_str.size() && m_str[n] == target) ++n;
  m_str.erase(0, n);
  return *this;
}

// A null set matches nothing, so the string stays as it is.
CString& CString::TrimLeft(const char* targets) {
  std::size_t n = 0;
  while (n < m_str.size() && InSet(m_str[n], targets)) ++n;
  m_str.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_str.empty() && IsSpace(m_str.back())) m_str.pop_back();
  return *this;
}

CString& CString::TrimRight(char target) {
  while (!m_str.empty() && m_str.back() == target) m_str.pop_back();
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  while (!m_str.empty() && InSet(m_str.back(), targets)) m_str.pop_back();
  return *this;
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const std::size_t hit = m_str.find(ch, static_cast<std::size_t>(start));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text, int start) const {
  // Unlike the search for a character, a start equal to the length is allowed here: an empty text
  // is found at that position.
  if (text == nullptr || start < 0 || start > GetLength()) return -1;
  const std::size_t hit = m_str.find(text, static_cast<std::size_t>(start));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const {
  const std::size_t hit = m_str.rfind(ch);
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* charSet) const {
  if (charSet == nullptr) return -1;
  const std::size_t hit = m_str.find_first_of(charSet);
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// The result is complete before it replaces the old text, so an argument may point into this same
// string, as in s.Format("%s!", s.GetString()). If vsnprintf fails, the string ends up empty.
void CString::FormatV(const char* format, va_list args) { m_str = zd::FormatWindowsV(format, args); }

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::AppendFormatV(const char* format, va_list args) { m_str += zd::FormatWindowsV(format, args); }

BOOL CString::LoadString(UINT id) {
  const char* text = AfxFindStringResource(id);
  if (text == nullptr) return FALSE;
  m_str = text;
  return TRUE;
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// Compares the whole stored bytes, including any after an embedded zero; the other comparisons go
// through strcmp and stop at the first zero.
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

namespace zd {

// Copies the format and rewrites only the size prefixes, one conversion at a time: "%08I64x %ld"
// becomes "%08llx %d". A null format gives an empty string.
std::string TranslateWindowsFormat(const char* format) {
  std::string out;
  if (format == nullptr) return out;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    out.push_back(*p++);
    // Both characters of "%%" are consumed together; otherwise the second would be taken as the
    // start of a conversion and "%%ld" would lose its "l".
    if (*p == '%') {
      out.push_back(*p++);
      continue;
    }
    // Flags, width and precision pass unchanged.
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) out.push_back(*p++);
    while (*p != '\0' && (std::isdigit(static_cast<unsigned char>(*p)) != 0 || *p == '*')) out.push_back(*p++);
    if (*p == '.') {
      out.push_back(*p++);
      while (*p != '\0' && (std::isdigit(static_cast<unsigned char>(*p)) != 0 || *p == '*')) out.push_back(*p++);
    }
    // Size prefixes: the Windows ones become their C library equivalents.
    if (std::strncmp(p, "I64", 3) == 0) {
      out += "ll";
      p += 3;
    } else if (std::strncmp(p, "I32", 3) == 0) {
      p += 3;
    } else if (*p == 'I') {
      out += "z";  // pointer-sized
      ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
      out += "ll";
      p += 2;
    } else if (*p == 'l') {
      // Dropping the prefix matters where the C library's long is 64 bits: with "%ld", vsnprintf
      // would read 64 bits for an argument passed as 32. The "ll" test has to come before this
      // one, or "%lld" would lose only its first "l".
      ++p;  // a Windows long is 32 bits
    } else if (*p == 'h' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't') {
      out.push_back(*p++);
      // Takes the second letter of "hh".
      if (*p == 'h') out.push_back(*p++);
    }
    // The conversion letter itself. The test keeps a format that ends in the middle of a
    // conversion, such as "50%", from being read past its terminator.
    if (*p != '\0') out.push_back(*p++);
  }
  return out;
}

std::string FormatWindowsV(const char* format, va_list args) {
  const std::string translated = TranslateWindowsFormat(format);
  va_list copy;
  // A va_list can be walked only once. The first pass uses the copy and leaves args untouched for
  // the second pass, which runs when the text does not fit the small buffer.
  va_copy(copy, args);
  char small[256];
  const int needed = std::vsnprintf(small, sizeof small, translated.c_str(), copy);
  va_end(copy);
  if (needed < 0) return {};
  // needed leaves out the terminator, so 255 characters still fit the 256-byte buffer, while 256
  // take the second pass.
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
  // The extra byte gives vsnprintf room for its terminator; the resize below takes it off so that
  // it does not count in the length.
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), translated.c_str(), args);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

std::string FormatWindows(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatWindowsV(format, args);
  va_end(args);
  return out;
}

}  // namespace zd
