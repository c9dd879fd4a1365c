#include <win32/find.h>

#include <cstring>
#include <string>
#include <vector>

#include "text.h"

namespace zd::win32 {
namespace {

// A pattern is first turned into the forms Windows matches with: '?' becomes a question mark
// that may match nothing before a dot or at the end; '*' before a dot becomes a star that stops
// before the name's last dot; a dot before a wildcard or at the end also matches the end.
enum Kind : unsigned char { kLiteral, kStar, kDosStar, kDosQuestion, kDosDot };

struct Token {
  Kind kind = kLiteral;
  char c = 0;
};

std::vector<Token> Compile(const char* pattern) {
  std::vector<Token> tokens;
  const std::size_t length = std::strlen(pattern);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = pattern[i];
    const char next = i + 1 < length ? pattern[i + 1] : '\0';
    if (c == '?')
      tokens.push_back({kDosQuestion, 0});
    else if (c == '*')
      tokens.push_back({next == '.' ? kDosStar : kStar, 0});
    else if (c == '.' && (next == '?' || next == '*' || next == '\0'))
      tokens.push_back({kDosDot, 0});
    else
      tokens.push_back({kLiteral, detail::FoldCase(c)});
  }
  return tokens;
}

class Matcher {
 public:
  Matcher(std::vector<Token> tokens, std::string_view name)
      : tokens_(std::move(tokens)),
        name_(name),
        lastDot_(name.rfind('.')),
        memo_((tokens_.size() + 1) * (name.size() + 1), kUnknown) {}

  bool Match(std::size_t t, std::size_t n) {
    unsigned char& known = memo_[t * (name_.size() + 1) + n];
    if (known == kUnknown) known = Compute(t, n) ? kYes : kNo;
    return known == kYes;
  }

 private:
  static constexpr unsigned char kUnknown = 0, kYes = 1, kNo = 2;

  bool Compute(std::size_t t, std::size_t n) {
    const bool atEnd = n == name_.size();
    if (t == tokens_.size()) return atEnd;
    const Token& token = tokens_[t];
    switch (token.kind) {
      case kStar: return Match(t + 1, n) || (!atEnd && Match(t, n + 1));
      case kDosStar: {
        const bool mayTake = !atEnd && (lastDot_ == std::string_view::npos || n < lastDot_);
        return Match(t + 1, n) || (mayTake && Match(t, n + 1));
      }
      case kDosQuestion: {
        if (atEnd || name_[n] == '.') {
          std::size_t after = t;
          while (after < tokens_.size() && tokens_[after].kind == kDosQuestion) ++after;
          return Match(after, n);
        }
        return Match(t + 1, n + 1);
      }
      case kDosDot:
        if (atEnd) return Match(t + 1, n);
        return name_[n] == '.' && Match(t + 1, n + 1);
      case kLiteral: return !atEnd && detail::FoldCase(name_[n]) == token.c && Match(t + 1, n + 1);
    }
    return false;
  }

  std::vector<Token> tokens_;
  std::string_view name_;
  std::size_t lastDot_ = std::string_view::npos;
  std::vector<unsigned char> memo_;
};

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr || *pattern == '\0') return false;
  Matcher matcher(Compile(pattern), name);
  return matcher.Match(0, 0);
}

}  // namespace zd::win32
