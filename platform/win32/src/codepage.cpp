/*
 * Converts text between UTF-16 and either Windows-1252 or UTF-8, and adds two small string
 * helpers. Both conversions check their arguments, build the whole result in a local string one
 * character at a time, and pass it to Deliver, which either reports the count or copies. An
 * unconvertible character is replaced, or fails the call when the caller set the strict flag for
 * UTF-8. As input of length 0 is refused, a successful conversion yields at least one unit, and a
 * result of 0 means failure.
 */
#include <win32/codepage.h>
#include <win32/errors.h>

#include <cstring>
#include <string>

namespace {

// Windows-1252 at 0x80–0x9F; the five bytes it leaves undefined map to the C1 controls, as
// Windows maps them. Every other byte is the Unicode character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

// Byte 0x80 gives 0x20AC through the table; byte 0xE9 is outside it and stays 0x00E9.
char16_t AnsiToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

// The ANSI byte of a character; false when the code page lacks it.
bool UnicodeToAnsi(char32_t c, char& byte) {
  // 0x80–0x9F is left out because those numbers go through the table: U+0081 is found there,
  // U+0080 is not and has no byte.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = static_cast<char>(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// The system's and the thread's code page are both taken to be Windows-1252.
bool IsAnsi(UINT codePage) { return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_WINDOWS_1252; }

int Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

// Decodes one UTF-8 sequence at `in`; false for an invalid one (then one byte is skipped).
bool DecodeUtf8(const unsigned char* in, std::size_t available, char32_t& c, std::size_t& used) {
  // Reads a byte unchecked, so available must be at least 1.
  const unsigned char lead = in[0];
  used = 1;
  if (lead < 0x80) {
    c = lead;
    return true;
  }
  std::size_t length = 0;
  // The smallest value that needs this length. It rejects overlong forms such as C0 80, which
  // would decode to 0.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
  if (available < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((in[i] & 0xC0) != 0x80) return false;
    c = (c << 6) | (in[i] & 0x3F);
  }
  // E2 82 AC gives 0x20AC and passes. Surrogates and values above 0x10FFFF are not characters in
  // UTF-8.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  // Set only on success. A failure leaves 1, so C3 41 yields a replacement and then still the 'A'.
  used = length;
  return true;
}

// Does not check its input: the caller replaces lone surrogates first. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Hands a converted text out by the Win32 rule: size 0 asks for the count.
template <class Text, class Char>
int Deliver(const Text& text, Char* out, int outSize) {
  const int count = static_cast<int>(text.size());
  if (outSize == 0) return count;
  // A buffer that is too small gets nothing, not a cut-off text. No terminating zero is added; it
  // is there only when the input's length covered it.
  if (out == nullptr || outSize < count) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, text.data(), text.size() * sizeof(Char));
  return count;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (!IsAnsi(CodePage) && CodePage != CP_UTF8))
    return Fail(ERROR_INVALID_PARAMETER);
  // With -1 the terminating zero is converted and counted too: "ab" gives 3.
  const std::size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  const auto* in = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  std::u16string text;
  // Enough for either code page, since no UTF-8 sequence gives more UTF-16 units than it has
  // bytes.
  text.reserve(length);
  if (IsAnsi(CodePage)) {
    for (std::size_t i = 0; i < length; ++i) text.push_back(AnsiToUnicode(in[i]));
  } else {
    for (std::size_t i = 0; i < length;) {
      char32_t c = 0;
      std::size_t used = 1;
      if (!DecodeUtf8(in + i, length - i, c, used)) {
        // Matters only for UTF-8, as every ANSI byte has a character.
        if ((dwFlags & MB_ERR_INVALID_CHARS) != 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacement;
      }
      i += used;
      if (c >= 0x10000) {
        // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
        c -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
      } else {
        text.push_back(static_cast<char16_t>(c));
      }
    }
  }
  return Deliver(text, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (!IsAnsi(CodePage) && CodePage != CP_UTF8))
    return Fail(ERROR_INVALID_PARAMETER);
  // UTF-8 can encode every character, so a default character is refused, as on Windows.
  if (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))
    return Fail(ERROR_INVALID_PARAMETER);
  std::size_t length = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[length] != 0) ++length;
    ++length;
  } else {
    length = static_cast<std::size_t>(cchWideChar);
  }
  // Only the first byte of the default character is used.
  const char fallback = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
  bool usedDefault = false;
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    char32_t c = lpWideCharStr[i];
    bool valid = true;
    // Joins a pair and steps over its second half: 0xD83D 0xDE00 gives U+1F600. The length test
    // keeps a high surrogate in last place from reading beyond the input; it then counts as
    // invalid.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && lpWideCharStr[i + 1] >= 0xDC00 &&
        lpWideCharStr[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (lpWideCharStr[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      valid = false;
    }
    if (CodePage == CP_UTF8) {
      if (!valid) {
        if ((dwFlags & WC_ERR_INVALID_CHARS) != 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacement;
      }
      AppendUtf8(text, c);
    } else {
      char byte = 0;
      // A joined pair is one character, so it gives one fallback byte, not two.
      if (!valid || !UnicodeToAnsi(c, byte)) {
        byte = fallback;
        usedDefault = true;
      }
      text.push_back(byte);
    }
  }
  // Written before delivery, so it is also set when the call only asks for the size or the buffer
  // is too small.
  if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  return Deliver(text, lpMultiByteStr, cbMultiByte);
}

int lstrlenA(LPCSTR lpString) { return lpString == nullptr ? 0 : static_cast<int>(std::strlen(lpString)); }

// iMaxLength includes the terminating zero: with 4, "abcdef" is copied as "abc". A null source
// gives an empty string, and a length of 0 or less leaves the destination untouched.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (lpString1 == nullptr || iMaxLength <= 0) return lpString1;
  int i = 0;
  if (lpString2 != nullptr)
    for (; i + 1 < iMaxLength && lpString2[i] != '\0'; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = '\0';
  return lpString1;
}
