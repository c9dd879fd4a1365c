#include "products/cabinet/drawer.h"

#include <sodium.h>
#include <win32/wintime.h>

#include <vector>

#include "record_file.h"

namespace products::cabinet {

bool Drawer::Exists() const { return VEKFile::IsDir(m_folder.c_str()) != FALSE; }

bool Drawer::Create() const { return VEKFile::MkdirAll(m_folder.c_str()) != FALSE; }

bool Drawer::IsCheckedOut() const {
  const auto state = ReadRecord(StateFile());
  return state && Value(*state, "checkedOut") == "1";
}

std::string Drawer::CheckedOutBy() const {
  const auto state = ReadRecord(StateFile());
  return state && Value(*state, "checkedOut") == "1" ? Value(*state, "checkedOutBy") : std::string();
}

bool Drawer::CheckOut(const std::string& user) const {
  if (!Create()) return false;
  Record state = ReadRecord(StateFile()).value_or(Record());
  state["checkedOut"] = "1";
  state["checkedOutBy"] = user;
  state["checkedOutAt"] = std::to_string(_time64(nullptr));
  return WriteRecord(StateFile(), state, true);
}

bool Drawer::CheckIn() const {
  auto state = ReadRecord(StateFile());
  if (!state || Value(*state, "checkedOut") != "1") return Exists() || Create();
  state->erase("checkedOutBy");
  state->erase("checkedOutAt");
  (*state)["checkedOut"] = "0";
  return WriteRecord(StateFile(), *state, true);
}

// A state file that exists but cannot be read counts as protected: a check never passes by
// failing to read.
bool Drawer::HasPassword() const {
  const auto state = ReadRecord(StateFile());
  if (!state) return VEKFile::Exist(StateFile().c_str()) != FALSE;
  return !Value(*state, "passwordHash").empty();
}

bool Drawer::SetPassword(std::string_view password) const {
  if (sodium_init() < 0 || !Create()) return false;
  Record state = ReadRecord(StateFile()).value_or(Record());
  if (password.empty()) {
    state.erase("passwordHash");
  } else {
    std::vector<char> hash(crypto_pwhash_STRBYTES);
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), kDrawerHashPasses, kDrawerHashMemory) != 0)
      return false;
    state["passwordHash"] = hash.data();
  }
  return WriteRecord(StateFile(), state, true);
}

bool Drawer::VerifyPassword(std::string_view password) const {
  const auto state = ReadRecord(StateFile());
  if (!state) return VEKFile::Exist(StateFile().c_str()) == FALSE;
  const std::string hash = Value(*state, "passwordHash");
  if (hash.empty()) return true;
  if (sodium_init() < 0) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace products::cabinet
