// A text that holds a secret (a password) and is wiped when it goes.
#pragma once

#include <sodium.h>

#include <string>

namespace products::encryption {

class WipedString {
 public:
  WipedString() = default;
  explicit WipedString(std::string text) : m_text(std::move(text)) {}
  WipedString(const WipedString&) = delete;
  WipedString& operator=(const WipedString&) = delete;
  ~WipedString() { sodium_memzero(m_text.data(), m_text.size()); }

  std::string& text() { return m_text; }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace products::encryption
