/*
 * Holds the current user and checks what that user may do. One table pairs each listed privilege
 * with its name and serves both directions of the lookup.
 */
#include "host/app/users.h"

#include <cstring>

#include "host/app/log.h"

User g_currentUser;

namespace {

struct PrivilegeEntry {
  Privilege privilege;
  const char* name;
};

// A privilege left out here has the empty name and cannot be found by name.
constexpr PrivilegeEntry kPrivileges[] = {
    {Privilege::BackupClients, "BackupClients"},
    {Privilege::RestoreClients, "RestoreClients"},
    {Privilege::OpenClients, "OpenClients"},
    {Privilege::ManageUsers, "ManageUsers"},
};

}  // namespace

namespace host {

const char* PrivilegeName(Privilege privilege) {
  for (const PrivilegeEntry& entry : kPrivileges)
    if (entry.privilege == privilege) return entry.name;
  return "";
}

// The whole name must match, with its case; otherwise the output is left untouched.
bool PrivilegeFromName(const std::string& name, Privilege* out) {
  for (const PrivilegeEntry& entry : kPrivileges) {
    if (name == entry.name) {
      *out = entry.privilege;
      return true;
    }
  }
  return false;
}

}  // namespace host

// A refusal is logged with the user, the privilege and the action, and the caller gets false;
// nothing is shown to the user here.
bool User::canI_UI(Privilege privilege, const PasswordText& action) const {
  if (Holds(privilege)) return true;
  vek_core_library::dbg::log("::users") << "refused: user '" << m_name << "' lacks " << host::PrivilegeName(privilege)
                                        << " for '" << action.GetText() << "'";
  return false;
}
