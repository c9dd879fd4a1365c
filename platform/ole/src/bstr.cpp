/*
 * Implements BSTRs on top of malloc, and the conversions between them, UTF-16 strings and ANSI or
 * UTF-8 text. A BSTR points at its characters, with the byte length in front and a zero OLECHAR
 * behind, so the block to free starts before the pointer. The allocating functions all end in
 * Allocate, and the caller owns the BSTR it gets until SysFreeString or a SysReAlloc call releases
 * it. The conversions share ToWide and FromWide and differ in the code page they pass.
 */
#include <ole/bstr.h>

#include <win32/codepage.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using Prefix = std::uint32_t;  // the byte length, stored just before the characters

// Longest BSTR in bytes: the length prefix and the terminator must still fit in 32 bits.
constexpr UINT kMaxBytes = 0x7FFFFFF0u;

std::byte* BlockOf(BSTR text) { return reinterpret_cast<std::byte*>(text) - sizeof(Prefix); }

// Leaves the characters uninitialised for the caller to fill. For 6 bytes the block takes 4 + 6 +
// 2 = 12 bytes, and the result points 4 bytes past its start.
BSTR Allocate(UINT bytes) {
  if (bytes > kMaxBytes) return nullptr;
  void* block = std::malloc(sizeof(Prefix) + bytes + sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  const Prefix length = bytes;
  std::memcpy(block, &length, sizeof length);
  auto* data = static_cast<std::byte*>(block) + sizeof(Prefix);
  std::memset(data + bytes, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(data);
}

UINT Length(const OLECHAR* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  // As a character count kMaxBytes is above the limit of SysAllocStringLen, so an overlong text
  // makes the allocation fail instead of being cut short.
  return n > kMaxBytes / sizeof(OLECHAR) ? kMaxBytes : static_cast<UINT>(n);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  return SysAllocStringLen(psz, Length(psz));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(strIn), ui * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  BSTR text = Allocate(len);
  if (text == nullptr) return nullptr;
  // A null source asks for a zeroed string of the given length.
  if (psz != nullptr)
    std::memmove(text, psz, len);
  else
    std::memset(text, 0, len);
  return text;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  Prefix length = 0;
  std::memcpy(&length, BlockOf(bstr), sizeof length);
  return length;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (pbstr == nullptr) return FALSE;
  // The new text may lie inside the old one: copy before freeing.
  BSTR fresh = SysAllocStringLen(psz, len);
  // On failure the old string stays in place and still belongs to the caller.
  if (fresh == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (pbstr == nullptr) return FALSE;
  if (psz == nullptr) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  return SysReAllocStringLen(pbstr, psz, Length(psz));
}

namespace zd::ole {
namespace {

int Narrow(std::size_t size) {
  return size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(size);
}

std::u16string ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  // The first call only measures and the second fills a buffer of exactly that size; a failed
  // measurement gives an empty string. Empty text has returned already, since Win32 rejects a
  // length of zero.
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), Narrow(text.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(needed > 0 ? needed : 0), u'\0');
  if (needed > 0) MultiByteToWideChar(codePage, 0, text.data(), Narrow(text.size()), wide.data(), needed);
  return wide;
}

std::string FromWide(UINT codePage, std::u16string_view text) {
  if (text.empty()) return {};
  const int needed =
      WideCharToMultiByte(codePage, 0, text.data(), Narrow(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0)
    WideCharToMultiByte(codePage, 0, text.data(), Narrow(text.size()), narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::u16string AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(std::u16string_view text) { return FromWide(CP_ACP, text); }
std::u16string Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(std::u16string_view text) { return FromWide(CP_UTF8, text); }

BSTR WideToBstr(std::u16string_view text) {
  // Checked before the cast, which could otherwise wrap a huge size to a small length.
  if (text.size() > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR AnsiToBstr(std::string_view text) { return WideToBstr(AnsiToWide(text)); }
std::string BstrToAnsi(BSTR text) { return WideToAnsi(BstrView(text)); }
BSTR Utf8ToBstr(std::string_view text) { return WideToBstr(Utf8ToWide(text)); }
std::string BstrToUtf8(BSTR text) { return WideToUtf8(BstrView(text)); }

std::u16string_view BstrView(BSTR text) {
  // The view borrows the characters and ends with the BSTR. Its length comes from the prefix, so
  // embedded zeros are kept.
  if (text == nullptr) return {};
  return {text, SysStringLen(text)};
}

}  // namespace zd::ole
