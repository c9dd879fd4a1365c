// Users of the installation and what they may do. The current user is g_currentUser, set from the
// profile when it loads.
#pragma once

#include <set>
#include <string>

#include <afx/string.h>

enum class Privilege {
  BackupClients,
  RestoreClients,
  OpenClients,
  ManageUsers,
};

// The name of the action a privilege is asked for ("Backup"); it appears in the log line of a
// refusal.
class PasswordText {
 public:
  PasswordText() = default;
  explicit PasswordText(LPCTSTR text) : m_strText(text != nullptr ? text : "") {}
  const CString& GetText() const { return m_strText; }

 private:
  CString m_strText;
};

class User {
 public:
  User() = default;
  User(std::string name, std::string fullName, std::set<Privilege> privileges)
      : m_name(std::move(name)), m_fullName(std::move(fullName)), m_privileges(std::move(privileges)) {}

  const std::string& Name() const { return m_name; }
  const std::string& FullName() const { return m_fullName; }
  bool Holds(Privilege privilege) const { return m_privileges.count(privilege) != 0; }
  const std::set<Privilege>& Privileges() const { return m_privileges; }

  // Whether the user may do what the privilege guards; a refusal is logged (channel "::users")
  // with the user, the privilege and the action.
  bool canI_UI(Privilege privilege, const PasswordText& action) const;

 private:
  std::string m_name;
  std::string m_fullName;
  std::set<Privilege> m_privileges;
};

extern User g_currentUser;

namespace host {
// Privilege names as the profile writes them ("BackupClients"); false for an unknown name.
const char* PrivilegeName(Privilege privilege);
bool PrivilegeFromName(const std::string& name, Privilege* out);
}  // namespace host
