/*
 * Seals text under a password and opens it again. Seal derives a key from the password and a fresh
 * salt, encrypts, and joins seven fields with '$'. Decrypt splits them and checks the tag, field
 * count, costs and lengths before it spends memory on the key. Both authenticate the text in front
 * of the nonce, so the header that Decrypt cuts out must equal the one Seal built, byte for byte.
 * Seal reports failure with an empty string, Decrypt by throwing OpenError.
 */
#include "products/encryption/sealed_text.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace products::encryption {
namespace {

constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
constexpr std::string_view kAlgorithm = "argon2id";
constexpr std::string_view kArgonVersion = "v=19";

// These sizes are part of the stored format; the build stops if the library's constants ever
// differ from them.
static_assert(kSaltBytes == 16 && kNonceBytes == 24 && kKeyBytes == 32);

// A key that is wiped when it goes.
class Key {
 public:
  Key() = default;
  // With copying off, there is no second Key whose bytes would also need wiping.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
  unsigned char* data() { return m_bytes.data(); }

 private:
  std::array<unsigned char, kKeyBytes> m_bytes{};
};

// sodium_init returns 1 when the library is already set up, so calling this before each operation
// is fine.
bool Ready() { return sodium_init() >= 0; }

bool Derive(Key& key, std::string_view password, const unsigned char* salt, std::uint32_t memoryKiB,
            std::uint32_t passes) {
  // The format counts memory in KiB but crypto_pwhash takes bytes: 32768 becomes 33554432. The
  // call also fails when that memory cannot be had.
  return crypto_pwhash(key.data(), kKeyBytes, password.data(), password.size(), salt, passes,
                       static_cast<std::size_t>(memoryKiB) * 1024U, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

std::string ToBase64(const unsigned char* data, std::size_t size) {
  std::string text(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), data, size, kBase64);
  // The library's length includes the zero: 16 bytes need 25 characters, of which 24 are kept.
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  // Rounded up to leave room for any decoded length: 24 characters get 21 bytes, and a 16-byte
  // salt fills 16 of them.
  std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
  std::size_t size = 0;
  const char* end = nullptr;
  // Because an end pointer is passed, the decoder stops at a foreign character without failing, so
  // end must be compared with the end of the text. No characters are ignored, so a line break
  // inside a field is refused.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, &end, kBase64) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(size);
  return bytes;
}

std::string CostField(std::uint32_t memoryKiB, std::uint32_t passes) {
  return "m=" + std::to_string(memoryKiB) + ",t=" + std::to_string(passes) + ",p=1";
}

[[noreturn]] void Fail(OpenFailure failure, const std::string& what) { throw OpenError(failure, what); }

[[noreturn]] void Damaged(const std::string& what) { Fail(OpenFailure::Damaged, "the encrypted text is damaged: " + what); }

std::uint32_t Number(std::string_view text, std::string_view name) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be digits that fit 32 bits: "2x", "-1" and "4294967296" are all refused.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) Damaged("bad " + std::string(name));
  return value;
}

// "m=32768,t=2,p=1" into the costs, within the bounds.
void ParseCosts(std::string_view field, std::uint32_t* memoryKiB, std::uint32_t* passes) {
  // For "m=32768,t=2,p=1" the commas are at 7 and 11, so the numbers are the 5 characters from 2
  // and the 1 character from 10.
  const std::size_t first = field.find(',');
  const std::size_t second = first == std::string_view::npos ? first : field.find(',', first + 1);
  // The prefix checks also ensure that first is at least 2 and second at least first + 3, so the
  // lengths computed below cannot wrap.
  if (second == std::string_view::npos || field.substr(0, 2) != "m=" || field.substr(first + 1, 2) != "t=" ||
      field.substr(second + 1) != "p=1")
    Damaged("bad derivation parameters");
  *memoryKiB = Number(field.substr(2, first - 2), "memory cost");
  *passes = Number(field.substr(first + 3, second - first - 3), "pass count");
  // Rounds the library's minimum up to whole KiB: 8192 bytes give 8, and 8193 would give 9.
  const std::uint32_t minKiB = crypto_pwhash_MEMLIMIT_MIN / 1024 + (crypto_pwhash_MEMLIMIT_MIN % 1024 != 0 ? 1 : 0);
  if (*memoryKiB < minKiB || *memoryKiB > kMaxMemoryKiB || *passes < crypto_pwhash_OPSLIMIT_MIN || *passes > kMaxPasses)
    Damaged("derivation parameters out of bounds");
}

// Returns one part more than there are separators, so at least one even for an empty text, which
// lets Decrypt use front(). The parts are views into text, and Decrypt relies on that to find the
// header's end.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string_view Trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void CheckTag(std::string_view tag) {
  if (tag == kFormatTag) return;
  // "ZDENC2" is reported as another version, while "ZDENC" alone or "ZDENCx" is not a sealed text
  // at all.
  const std::string_view family = kFormatTag.substr(0, kFormatTag.size() - 1);  // "ZDENC"
  if (tag.size() > family.size() && tag.substr(0, family.size()) == family &&
      tag.find_first_not_of("0123456789", family.size()) == std::string_view::npos)
    Fail(OpenFailure::UnsupportedVersion,
         "the text was encrypted in format " + std::string(tag) + ", which this version cannot read");
  Fail(OpenFailure::NotSealed, "the text is not encrypted by the Zandrel encryption component");
}

}  // namespace

std::string Seal(std::string_view plain, std::string_view password) {
  if (!Ready()) return {};
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kNonceBytes> nonce{};
  // Fresh random values make two sealings of the same text under the same password differ.
  randombytes_buf(salt.data(), salt.size());
  randombytes_buf(nonce.data(), nonce.size());
  Key key;
  if (!Derive(key, password, salt.data(), kMemoryKiB, kPasses)) return {};

  const std::string header = std::string(kFormatTag) + "$" + std::string(kAlgorithm) + "$" + std::string(kArgonVersion) +
                             "$" + CostField(kMemoryKiB, kPasses) + "$" + ToBase64(salt.data(), salt.size());
  // The cipher text is longer than the plain text by the authentication tag, so an empty text
  // still yields a tag.
  std::vector<unsigned char> cipher(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  unsigned long long cipherSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(cipher.data(), &cipherSize,
                                             reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                             reinterpret_cast<const unsigned char*>(header.data()), header.size(),
                                             nullptr, nonce.data(), key.data());
  return header + "$" + ToBase64(nonce.data(), nonce.size()) + "$" + ToBase64(cipher.data(), cipherSize);
}

std::string Decrypt(std::string_view sealed, std::string_view password) {
  const std::string_view text = Trimmed(sealed);
  const std::vector<std::string_view> fields = Split(text, '$');
  CheckTag(fields.front());
  // Checked after the tag, so that another version with a different field count is reported by its
  // version.
  if (fields.size() != 7) Damaged("it has " + std::to_string(fields.size()) + " fields instead of 7");
  if (fields[1] != kAlgorithm || fields[2] != kArgonVersion) Damaged("unknown key derivation");
  std::uint32_t memoryKiB = 0, passes = 0;
  ParseCosts(fields[3], &memoryKiB, &passes);
  const auto salt = FromBase64(fields[4]);
  const auto nonce = FromBase64(fields[5]);
  const auto cipher = FromBase64(fields[6]);
  // Derive passes only a pointer to the salt and the library reads a fixed number of bytes from
  // it, so the size must be exact.
  if (!salt || salt->size() != kSaltBytes) Damaged("bad salt");
  if (!nonce || nonce->size() != kNonceBytes) Damaged("bad nonce");
  // The minimum keeps the subtraction that sizes plain from wrapping; a cipher text of exactly
  // that size opens to an empty text.
  if (!cipher || cipher->size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) Damaged("bad cipher text");
  if (!Ready()) Fail(OpenFailure::Damaged, "the cryptography library cannot start");

  Key key;
  if (!Derive(key, password, salt->data(), memoryKiB, passes)) Damaged("the key cannot be derived (out of memory?)");
  // Ends just before the '$' in front of the nonce. With the costs Seal writes, the nonce starts
  // at 62 and the header is 61 characters long.
  const std::string_view header = text.substr(0, static_cast<std::size_t>(fields[5].data() - text.data()) - 1);
  std::string plain(cipher->size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long plainSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr,
                                                 cipher->data(), cipher->size(),
                                                 reinterpret_cast<const unsigned char*>(header.data()), header.size(),
                                                 nonce->data(), key.data()) != 0)
    Fail(OpenFailure::WrongPassword, "wrong password, or the encrypted text was changed");
  plain.resize(plainSize);
  return plain;
}

}  // namespace products::encryption
