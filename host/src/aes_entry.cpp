/*
 * Decrypts one password-protected entry that is held whole in memory as salt, password check
 * value, encrypted bytes and authentication code, in that order. The password and salt give all
 * key material in one derivation. The check value is compared first, then the authentication code
 * over the encrypted bytes, and only when both match does the key stream turn the bytes into plain
 * text. Nothing is kept between calls.
 */
#include "aes_entry.h"

#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/nettle-meta.h>
#include <nettle/pbkdf2.h>

#include <array>
#include <cstdint>
#include <vector>

#include <win32/errors.h>

namespace host::zipio {

namespace {

constexpr unsigned kRounds = 1000;
constexpr std::size_t kCheckLength = 2;  // the password check value
constexpr std::size_t kCodeLength = 10;  // the authentication code: the HMAC's first 10 bytes
constexpr std::size_t kBlock = 16;

// The key length comes from the cipher chosen here, and the salt length and the smallest entry
// follow from it. Null for a size AES does not have.
const nettle_cipher* CipherFor(int keyBits) {
  switch (keyBits) {
    case 128: return &nettle_aes128;
    case 192: return &nettle_aes192;
    case 256: return &nettle_aes256;
    default: return nullptr;
  }
}

// The key stream: the AES encryption of the block counter, kept as a little-endian 128-bit
// number that starts at 1. Blocks are encrypted many at a time, which lets AES run at its speed.
class CounterStream {
 public:
  CounterStream(const nettle_cipher& cipher, const std::uint8_t* key) : m_cipher(cipher), m_context(cipher.context_size) {
    cipher.set_encrypt_key(m_context.data(), key);
  }

  // XORs the key stream over the data in place. The last block may be used in part: 20 bytes take
  // 2 blocks, 32 bytes of stream, of which 12 are dropped. A further call would begin at the next
  // block, so data given in pieces must be cut at multiples of 16 bytes.
  void Apply(std::uint8_t* data, std::size_t length) {
    constexpr std::size_t kBatch = 256;  // blocks at a time
    std::array<std::uint8_t, kBatch * kBlock> counters{};
    std::array<std::uint8_t, kBatch * kBlock> stream{};
    for (std::size_t done = 0; done < length;) {
      const std::size_t bytes = std::min(length - done, counters.size());
      const std::size_t blocks = (bytes + kBlock - 1) / kBlock;
      for (std::size_t b = 0; b < blocks; ++b) {
        // Incremented before use: the counter is kept as 0 at the start, and the first block
        // encrypts 1.
        Increment();
        std::copy(m_counter.begin(), m_counter.end(), counters.begin() + static_cast<std::ptrdiff_t>(b * kBlock));
      }
      m_cipher.encrypt(m_context.data(), blocks * kBlock, stream.data(), counters.data());
      for (std::size_t i = 0; i < bytes; ++i) data[done + i] ^= stream[i];
      done += bytes;
    }
  }

 private:
  // Adds one with carry from the lowest byte: FF 00 becomes 00 01, and the loop stops at the first
  // byte that does not wrap to 0.
  void Increment() {
    for (std::uint8_t& byte : m_counter)
      if (++byte != 0) break;
  }

  const nettle_cipher& m_cipher;
  std::vector<std::uint8_t> m_context;
  std::array<std::uint8_t, kBlock> m_counter{};
};

bool Fail(DWORD code, DWORD* error) {
  if (error != nullptr) *error = code;
  return false;
}

}  // namespace

// On failure the plain text stays empty and the error, when asked for, is set; on success the
// error is left untouched.
bool DecryptAesEntry(std::string_view stored, int keyBits, const std::string& password, std::string* plain,
                     DWORD* error) {
  plain->clear();
  const nettle_cipher* cipher = CipherFor(keyBits);
  if (cipher == nullptr) return Fail(ERROR_FILE_CORRUPT, error);
  const std::size_t keyLength = cipher->key_size;
  const std::size_t saltLength = keyLength / 2;
  // With a 256-bit key the salt is 16 bytes, so the least size is 16 + 2 + 10 = 28. This also
  // keeps the subtraction for the length below from wrapping; an entry of exactly that size holds
  // no data.
  if (stored.size() < saltLength + kCheckLength + kCodeLength) return Fail(ERROR_FILE_CORRUPT, error);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stored.data());

  // Derived: the encryption key, the authentication key, the password check value.
  std::vector<std::uint8_t> derived(2 * keyLength + kCheckLength);
  // For a 256-bit key 66 bytes are derived: 0 to 31 encrypt, 32 to 63 authenticate, 64 and 65 are
  // the check value.
  pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const std::uint8_t*>(password.data()), kRounds, saltLength, bytes,
                   derived.size(), derived.data());
  // Two bytes let about one wrong password in 65536 through; the authentication code then refuses
  // it as a corrupt file.
  if (!memeql_sec(derived.data() + 2 * keyLength, bytes + saltLength, kCheckLength))
    return Fail(ERROR_INVALID_PASSWORD, error);

  const std::uint8_t* encrypted = bytes + saltLength + kCheckLength;
  const std::size_t length = stored.size() - saltLength - kCheckLength - kCodeLength;
  hmac_sha1_ctx hmac;
  hmac_sha1_set_key(&hmac, keyLength, derived.data() + keyLength);
  hmac_sha1_update(&hmac, length, encrypted);
  std::array<std::uint8_t, kCodeLength> code{};
  hmac_sha1_digest(&hmac, kCodeLength, code.data());
  if (!memeql_sec(code.data(), encrypted + length, kCodeLength)) return Fail(ERROR_FILE_CORRUPT, error);

  std::string data(reinterpret_cast<const char*>(encrypted), length);
  CounterStream(*cipher, derived.data()).Apply(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
  *plain = std::move(data);
  return true;
}

}  // namespace host::zipio
