// The encryption component's text format, both ways.
//
// A sealed text is printable ASCII:
//
//   ZDENC1$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<nonce>$<cipher text>
//
// The key is derived from the password with Argon2id (libsodium crypto_pwhash) over a random
// 16-byte salt; the plain text is sealed with XChaCha20-Poly1305 under a random 24-byte nonce,
// with everything before the nonce as additional data, so that no field can be changed unseen.
// Salt, nonce and cipher text are standard base64 with padding. docs/products.md describes it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace products::encryption {

// The derivation cost that Seal writes (version 1). Open accepts other costs within the bounds
// below, so that a reader never depends on the writer's choice but a damaged or hostile text
// cannot make it allocate without limit.
inline constexpr std::uint32_t kMemoryKiB = 32 * 1024;  // 32 MiB
inline constexpr std::uint32_t kPasses = 2;
inline constexpr std::uint32_t kMaxMemoryKiB = 256 * 1024;
inline constexpr std::uint32_t kMaxPasses = 10;

inline constexpr std::string_view kFormatTag = "ZDENC1";

// Why a text could not be opened.
enum class OpenFailure {
  NotSealed,           // no format tag: not a text of this component
  UnsupportedVersion,  // a later format ("ZDENC2$...")
  Damaged,             // fields missing, not base64, wrong lengths, costs out of bounds
  WrongPassword,       // authentication failed: the password is wrong or the text was changed
};

class OpenError : public std::runtime_error {
 public:
  OpenError(OpenFailure failure, const std::string& what) : std::runtime_error(what), m_failure(failure) {}
  OpenFailure Failure() const { return m_failure; }

 private:
  OpenFailure m_failure = OpenFailure::Damaged;
};

// The sealed form of plain (any bytes) under the password; "" when it cannot be made (libsodium
// unavailable or out of memory).
std::string Seal(std::string_view plain, std::string_view password);

// The plain bytes of a sealed text (blanks and line ends around it are ignored). Throws
// OpenError with a one-line reason.
std::string Decrypt(std::string_view sealed, std::string_view password);

}  // namespace products::encryption
