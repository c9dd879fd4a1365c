// The bridge to the encryption component: the file "Ciphra.dll" in the application folder, whose
// automation object "ZDEncryption.ComEncryptionObject" seals a text under a password through its
// one method "Encrypt". The module knows nothing of the algorithm; an empty answer means failure.
#pragma once

#include <string>

namespace encryptionBridgeBR {

// The encrypted form of text under password, or "" on any failure (the component missing or
// not loadable, no IDispatch, no "Encrypt", a failed call, an answer that is not a text).
std::string clrEncryptData(std::string password, std::string text);

}  // namespace encryptionBridgeBR
