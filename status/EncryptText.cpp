/*
 * Moves both strings into the bridge; a null result pointer means nothing is encrypted.
 */
#include "status/EncryptText.h"

#include <utility>

#include "status/EncryptionBridge.h"

void EncryptText(std::string password, std::string text, std::string* result) {
  if (result == nullptr) return;
  *result = encryptionBridgeBR::clrEncryptData(std::move(password), std::move(text));
}
