// EncryptText: the module's one way to encrypt a text for the encrypted XML export.
#pragma once

#include <string>

// *result := the encrypted form of text under password, or "" when it cannot be made.
void EncryptText(std::string password, std::string text, std::string* result);
