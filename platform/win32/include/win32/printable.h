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

// A text of several lines (a message that lists what it is about, one item a line) made safe to
// print: each line as PrintableText, every line after the first behind the indent, so that no line
// of it can pass for a line of its own at the start of the terminal's line.
inline std::string PrintableLines(std::string_view text, std::string_view indent = "  ") {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    out += PrintableText(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    out += indent;
    start = end + 1;
  }
}

}  // namespace zd::win32
