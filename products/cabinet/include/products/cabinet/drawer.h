// A drawer: the place of one owner's versions in one data location's store. It can be checked
// out (someone works on the owner's data in the cabinet) and checked in again, and it may be
// protected by a password, kept only as a salted Argon2id hash (libsodium crypto_pwhash_str).
//
//   <store>\<owner>\drawer.ini   checkedOut, checkedOutBy, checkedOutAt, passwordHash
#pragma once

#include <string>
#include <string_view>

#include <win32/types.h>

#include "host/files/files.h"
#include "products/cabinet/owner.h"

namespace products::cabinet {

// The cost of a drawer password's hash (recorded in the hash itself, so it can change later).
inline constexpr unsigned long long kDrawerHashPasses = 2;
inline constexpr std::size_t kDrawerHashMemory = 16U * 1024U * 1024U;
// The most a stored hash may ask a check to spend: four times what the cabinet writes. The cost
// is read from the hash, and drawer.ini is a file on a share; a hash that asks for more is never
// checked (the drawer stays protected), so that no file can make a check take gigabytes or hours.
inline constexpr unsigned long long kDrawerHashMostPasses = 4 * kDrawerHashPasses;
inline constexpr std::size_t kDrawerHashMostMemory = 4 * kDrawerHashMemory;

class Drawer {
 public:
  Drawer(vek_core_library::Path folder, Owner owner) : m_folder(std::move(folder)), m_owner(std::move(owner)) {}

  const Owner& GetOwner() const { return m_owner; }
  const vek_core_library::Path& Folder() const { return m_folder; }
  // The drawer's folder exists (it holds versions or its state).
  bool Exists() const;
  // Makes the folder; true when it exists afterwards.
  bool Create() const;

  bool IsCheckedOut() const;
  std::string CheckedOutBy() const;
  // False when the drawer cannot be written.
  bool CheckOut(const std::string& user) const;
  bool CheckIn() const;

  bool HasPassword() const;
  // Protects the drawer; an empty password removes the protection.
  bool SetPassword(std::string_view password) const;
  // True when the drawer has no password or this is it (a hash that asks for more than the
  // cabinet allows is never this password).
  bool VerifyPassword(std::string_view password) const;

 private:
  vek_core_library::Path StateFile() const { return m_folder + "drawer.ini"; }

  vek_core_library::Path m_folder;
  Owner m_owner;
};

}  // namespace products::cabinet
