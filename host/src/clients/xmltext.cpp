/*
 * Turns strings and date values into text that can stand in an XML document, and decodes base64
 * back into bytes. The functions share no state and build their results in local strings.
 * FromBase64 reverses Base64, so the digit table of one and the ranges of the other must change
 * together.
 */
#include "xmltext.h"

#include <cstdio>

#include "host/clients/vekdate.h"

namespace host::xml {

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // The cast keeps bytes above 0x7F from counting as negative where char is signed; without
        // it they would become '?' too.
        out += static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r' ? '?' : ch;
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[value >> 18];
    out += kDigits[(value >> 12) & 63];
    out += kDigits[(value >> 6) & 63];
    out += kDigits[value & 63];
  }
  // One or two bytes can remain and are padded to a full group. The single byte 'A' (65) gives the
  // digits 16 and 16, so "QQ==".
  if (i + 1 == bytes.size()) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    out += kDigits[value >> 18];
    out += kDigits[(value >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[value >> 18];
    out += kDigits[(value >> 12) & 63];
    out += kDigits[(value >> 6) & 63];
    out += '=';
  }
  return out;
}

bool FromBase64(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  const auto Digit = [](char ch) -> int {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may hold '='. One elsewhere, or in third place without another after it,
    // reaches Digit, which returns -1 and ends the decoding with *bytes untouched.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = k >= 4 - padding ? 0 : Digit(text[i + static_cast<std::size_t>(k)]);
      if (digit < 0) return false;
      value = value << 6 | static_cast<unsigned>(digit);
    }
    out += static_cast<char>(value >> 16);
    // "QQ==" has padding 2, so just the first of the three decoded bytes is kept.
    if (padding < 2) out += static_cast<char>((value >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(value & 0xFF);
  }
  *bytes = std::move(out);
  return true;
}

std::string IsoDate(unsigned long value) {
  const VEKDataType::CVekDate date(static_cast<DWORD>(value));
  if (!date.IsValid()) return {};
  char text[16] = {};
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
  return text;
}

}  // namespace host::xml
