// Small text helpers for the host's XML exports.
#pragma once

#include <string>

namespace host::xml {

// Text for element content and attribute values: the five XML escapes; control characters other
// than tab, LF and CR become '?'; bytes above 0x7F stay (the documents are ISO-8859-1).
std::string Escape(const std::string& text);
std::string Base64(const std::string& bytes);
// The bytes of standard base64 with padding, as Base64 writes it (nothing else, no line breaks);
// false for any other text.
bool FromBase64(const std::string& text, std::string* bytes);
// An ISO date "2019-12-31" of a host date value, "" for an empty or invalid date.
std::string IsoDate(unsigned long value);

}  // namespace host::xml
