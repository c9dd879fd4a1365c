/*
 * Keeps a drawer's check-out state and its password hash together in one state file. Each query
 * reads that file again, so nothing is cached between calls. A change starts from the record it
 * read and writes it back whole, which lets the check-out fields and the password hash outlive
 * changes to each other. The password is stored only as a hash, and the hash's cost is checked
 * before any verification work starts.
 */
#include "products/cabinet/drawer.h"

#include <sodium.h>
#include <win32/wintime.h>

#include <string>
#include <vector>

#include "record_file.h"

namespace products::cabinet {

namespace {

// Reads "<digits><end>" at text[*at]; false when there are none or they do not fit.
bool ReadNumber(const std::string& text, std::size_t* at, char end, unsigned long long* value) {
  // Nineteen digits always fit in 64 bits, so the sum cannot overflow; a twentieth digit stands
  // where the end character is expected and fails. The position moves only on success: "65536,"
  // yields 65536 and leaves it after the comma.
  std::size_t i = *at;
  unsigned long long number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - *at < 19) number = number * 10 + (text[i++] - '0');
  if (i == *at || i >= text.size() || text[i] != end) return false;
  *at = i + 1;
  *value = number;
  return true;
}

// Whether a hash's cost ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$...") is one the cabinet
// allows to be checked.
bool CostIsAllowed(const std::string& hash) {
  // Zero means that neither prefix matched, since a match moves the position past the prefix.
  std::size_t at = 0;
  for (const char* prefix : {"$argon2id$v=", "$argon2i$v="})
    if (hash.rfind(prefix, 0) == 0) at = std::char_traits<char>::length(prefix);
  unsigned long long version = 0, memory = 0, passes = 0, lanes = 0;
  if (at == 0 || !ReadNumber(hash, &at, '$', &version) || hash.compare(at, 2, "m=") != 0) return false;
  at += 2;
  if (!ReadNumber(hash, &at, ',', &memory) || hash.compare(at, 2, "t=") != 0) return false;
  at += 2;
  if (!ReadNumber(hash, &at, ',', &passes) || hash.compare(at, 2, "p=") != 0) return false;
  at += 2;
  if (!ReadNumber(hash, &at, '$', &lanes)) return false;
  // The hash gives its memory in KiB and the limit is in bytes, hence the division: 64 MiB is
  // compared as 65536. Verification spends whatever cost the hash names, so without these limits a
  // state file could demand any amount of memory or time.
  return memory <= kDrawerHashMostMemory / 1024 && passes <= kDrawerHashMostPasses && lanes == 1;
}

}  // namespace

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
  // A drawer that is not checked out needs no write, but its folder is made when missing, so
  // success means that the drawer exists.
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

// An empty password removes the protection instead of hashing an empty text.
bool Drawer::SetPassword(std::string_view password) const {
  if (sodium_init() < 0 || !Create()) return false;
  Record state = ReadRecord(StateFile()).value_or(Record());
  if (password.empty()) {
    state.erase("passwordHash");
  } else {
    std::vector<char> hash(crypto_pwhash_STRBYTES);
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), kDrawerHashPasses, kDrawerHashMemory) != 0)
      return false;
    // The stored text is null-terminated and carries its own salt and cost, so verifying needs no
    // other field.
    state["passwordHash"] = hash.data();
  }
  return WriteRecord(StateFile(), state, true);
}

// No state file, or one without a hash, accepts any password; a file that exists but cannot be
// read refuses them all. A hash with a disallowed cost is refused before it is computed.
bool Drawer::VerifyPassword(std::string_view password) const {
  const auto state = ReadRecord(StateFile());
  if (!state) return VEKFile::Exist(StateFile().c_str()) == FALSE;
  const std::string hash = Value(*state, "passwordHash");
  if (hash.empty()) return true;
  if (!CostIsAllowed(hash) || sodium_init() < 0) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace products::cabinet
