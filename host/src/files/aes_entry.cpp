/*
 * Converts one zip entry between its stored bytes and its data, wholly in memory. Both directions
 * choose the cipher from the key size, derive all keys from password and salt in one step, and XOR
 * the data with the same counter stream. The authentication code covers the encrypted bytes, so
 * decryption checks it before applying the stream, while encryption computes it afterwards. No
 * state is kept between calls, so entries can be processed on several threads at once.
 */
#include "aes_entry.h"

#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/nettle-meta.h>
#include <nettle/pbkdf2.h>

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <win32/errors.h>

namespace host::zipio {

namespace {

// Changing this gives other keys for the same password and salt, so entries already stored could
// no longer be read.
constexpr unsigned kRounds = 1000;
constexpr std::size_t kCheckLength = 2;  // the password check value
constexpr std::size_t kCodeLength = 10;  // the authentication code: the HMAC's first 10 bytes
constexpr std::size_t kBlock = 16;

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
  // Only the encryption key schedule is set up, since counter mode encrypts counters in both
  // directions.
  CounterStream(const nettle_cipher& cipher, const std::uint8_t* key) : m_cipher(cipher), m_context(cipher.context_size) {
    cipher.set_encrypt_key(m_context.data(), key);
  }

  // XORs in place, so a fresh stream with the same key undoes it. The counter carries on from call
  // to call, but the unused tail of a last partial block is dropped: splitting data over calls
  // works only at multiples of 16 bytes.
  void Apply(std::uint8_t* data, std::size_t length) {
    constexpr std::size_t kBatch = 256;  // blocks at a time
    std::array<std::uint8_t, kBatch * kBlock> counters{};
    std::array<std::uint8_t, kBatch * kBlock> stream{};
    for (std::size_t done = 0; done < length;) {
      const std::size_t bytes = std::min(length - done, counters.size());
      // Rounded up to whole blocks: of 5000 bytes, the second batch has 904 left, which takes 57
      // blocks (912 bytes), and the last 8 stream bytes go unused.
      const std::size_t blocks = (bytes + kBlock - 1) / kBlock;
      for (std::size_t b = 0; b < blocks; ++b) {
        // Incremented before use, so the zeroed counter gives 1 for the first block.
        Increment();
        std::copy(m_counter.begin(), m_counter.end(), counters.begin() + static_cast<std::ptrdiff_t>(b * kBlock));
      }
      m_cipher.encrypt(m_context.data(), blocks * kBlock, stream.data(), counters.data());
      for (std::size_t i = 0; i < bytes; ++i) data[done + i] ^= stream[i];
      done += bytes;
    }
  }

 private:
  // The lowest byte comes first, and a carry moves on only when a byte wraps to 0: FF 00 becomes
  // 00 01.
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

// The keys of one entry: derived from the password and the entry's salt.
struct EntryKeys {
  const nettle_cipher* cipher = nullptr;
  std::size_t keyLength = 0;
  std::size_t saltLength = 0;
  // For AES-256 this is 32 + 32 + 2 = 66 bytes, with the parts at offsets 0, 32 and 64.
  std::vector<std::uint8_t> derived;  // encryption key, authentication key, password check value

  const std::uint8_t* EncryptionKey() const { return derived.data(); }
  const std::uint8_t* AuthenticationKey() const { return derived.data() + keyLength; }
  const std::uint8_t* CheckValue() const { return derived.data() + 2 * keyLength; }
};

// Reads half the key size from salt (8 bytes for AES-128, 16 for AES-256), so the caller must have
// that many there.
EntryKeys KeysFor(const nettle_cipher& cipher, const std::string& password, const std::uint8_t* salt) {
  EntryKeys keys;
  keys.cipher = &cipher;
  keys.keyLength = cipher.key_size;
  keys.saltLength = cipher.key_size / 2;
  keys.derived.resize(2 * keys.keyLength + kCheckLength);
  pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const std::uint8_t*>(password.data()), kRounds, keys.saltLength,
                   salt, keys.derived.size(), keys.derived.data());
  return keys;
}

std::array<std::uint8_t, kCodeLength> AuthenticationCode(const EntryKeys& keys, const std::uint8_t* data,
                                                         std::size_t length) {
  hmac_sha1_ctx hmac;
  hmac_sha1_set_key(&hmac, keys.keyLength, keys.AuthenticationKey());
  hmac_sha1_update(&hmac, length, data);
  std::array<std::uint8_t, kCodeLength> code{};
  hmac_sha1_digest(&hmac, kCodeLength, code.data());
  return code;
}

}  // namespace

bool DecryptAesEntry(std::string_view stored, int keyBits, const std::string& password, std::string* plain,
                     DWORD* error) {
  // Cleared before stored is read, so stored must not be a view into *plain.
  plain->clear();
  const nettle_cipher* cipher = CipherFor(keyBits);
  if (cipher == nullptr) return Fail(ERROR_FILE_CORRUPT, error);
  const std::size_t saltLength = cipher->key_size / 2;
  // Also keeps the subtraction for length below from wrapping. With AES-256 the least is 16 + 2 +
  // 10 = 28 bytes, which is an entry with empty data.
  if (stored.size() < saltLength + kCheckLength + kCodeLength) return Fail(ERROR_FILE_CORRUPT, error);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stored.data());

  const EntryKeys keys = KeysFor(*cipher, password, bytes);
  // Two bytes let about one wrong password in 65536 through; the authentication code then fails,
  // and the error is ERROR_FILE_CORRUPT instead.
  if (!memeql_sec(keys.CheckValue(), bytes + saltLength, kCheckLength)) return Fail(ERROR_INVALID_PASSWORD, error);

  const std::uint8_t* encrypted = bytes + saltLength + kCheckLength;
  const std::size_t length = stored.size() - saltLength - kCheckLength - kCodeLength;
  if (!memeql_sec(AuthenticationCode(keys, encrypted, length).data(), encrypted + length, kCodeLength))
    return Fail(ERROR_FILE_CORRUPT, error);

  std::string data(reinterpret_cast<const char*>(encrypted), length);
  CounterStream(*cipher, keys.EncryptionKey()).Apply(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
  *plain = std::move(data);
  return true;
}

bool EncryptAesEntry(std::string_view plain, int keyBits, const std::string& password, std::string* stored) {
  stored->clear();
  const nettle_cipher* cipher = CipherFor(keyBits);
  if (cipher == nullptr) return false;
  const std::size_t saltLength = cipher->key_size / 2;
  std::vector<std::uint8_t> salt(saltLength);
  // A short read counts as failure. The salt must be new for each entry: the counter starts at 1
  // every time, so the same password and salt would repeat the key stream.
  if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size())) return false;

  const EntryKeys keys = KeysFor(*cipher, password, salt.data());
  std::string data(plain);
  auto* encrypted = reinterpret_cast<std::uint8_t*>(data.data());
  CounterStream(*cipher, keys.EncryptionKey()).Apply(encrypted, data.size());
  // Must follow Apply, as encrypted points into data, which holds the encrypted bytes only from
  // then on.
  const std::array<std::uint8_t, kCodeLength> code = AuthenticationCode(keys, encrypted, data.size());

  std::string result;
  result.reserve(saltLength + kCheckLength + data.size() + kCodeLength);
  result.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  result.append(reinterpret_cast<const char*>(keys.CheckValue()), kCheckLength);
  result += data;
  result.append(reinterpret_cast<const char*>(code.data()), code.size());
  *stored = std::move(result);
  return true;
}

}  // namespace host::zipio
