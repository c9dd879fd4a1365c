// The AES encryption of a zip entry as the archive format defines it: a key derived from the
// password and the entry's salt (PBKDF2 with HMAC-SHA1, 1000 rounds), AES in counter mode with a
// little-endian block counter starting at 1, and an HMAC-SHA1 authentication code over the
// encrypted data. libzip reads these entries too; this reader exists because deriving the key is
// most of what converting a client's archive costs, and the key derivation here takes about a
// third of the time libzip's takes (docs/benchmarks.md). Encrypting here as well lets the entries
// of an archive be encrypted on several threads before libzip writes them as they are.
#pragma once

#include <string>
#include <string_view>

#include <win32/types.h>

namespace host::zipio {

// The entry's stored bytes (salt, password check value, encrypted data, authentication code)
// decrypted into the entry's data as it was before encryption (still compressed). keyBits is
// 128, 192 or 256. false with *error set: ERROR_INVALID_PASSWORD when the password check value
// does not match, ERROR_FILE_CORRUPT when the bytes are cut short or the authentication code does
// not match; *plain is then left empty.
bool DecryptAesEntry(std::string_view stored, int keyBits, const std::string& password, std::string* plain,
                     DWORD* error);

// The entry's data (already compressed) encrypted for storing, with a new random salt: what
// DecryptAesEntry reads back. false, with *stored left empty, when keyBits is not 128, 192 or 256
// or no random salt can be had.
bool EncryptAesEntry(std::string_view plain, int keyBits, const std::string& password, std::string* stored);

}  // namespace host::zipio
