// Text that came from outside (a file's bytes, a name found on disk) made safe to print in one
// line of a terminal: every control byte, and the byte 0x7F, is written as \xNN, so that no byte
// of the text can move the cursor, clear the screen or start a line of its own. Other bytes stay
// as they are.
#pragma once

#include <string>
#include <string_view>

namespace zd::win32 {

inline std::string PrintableText(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      out += ch;
      continue;
    }
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

}  // namespace zd::win32
