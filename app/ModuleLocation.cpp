#include "app/ModuleLocation.h"

#include <afx/object.h>

#include "app/ServiceSession.h"
#include "restore/LocationCommands.h"

namespace zdhost {

namespace {

// zdhost knows the class from its header but not the module's type information (this file is
// built without the sanitizer's type checks, which would need it).
CLocationCommands& Commands(CObject* object) { return *static_cast<CLocationCommands*>(object); }

}  // namespace

void ModuleLocation::Delete::operator()(CObject* object) const { delete object; }

ModuleLocation::ModuleLocation() {
  const CRuntimeClass* commandsClass = CRuntimeClass::FromName("CLocationCommands");
  if (commandsClass == nullptr) throw SessionError("the module offers no backup location commands");
  m_commands.reset(commandsClass->CreateObject());
}

ModuleLocation::~ModuleLocation() = default;

bool ModuleLocation::ReadClients(const std::string& location) {
  return Commands(m_commands.get()).ReadClients(location.c_str()) != FALSE;
}

const std::deque<CCltRef>& ModuleLocation::Clients() const { return Commands(m_commands.get()).m_clients; }

bool ModuleLocation::HasListFile() const { return Commands(m_commands.get()).m_bHasListFile != FALSE; }

INT_PTR ModuleLocation::Restore(const std::deque<CCltRef>& chosen) {
  return Commands(m_commands.get()).RestoreClients(chosen);
}

bool ModuleLocation::Rebuild(const std::string& location) {
  return Commands(m_commands.get()).RebuildList(location.c_str()) != FALSE;
}

std::string ModuleLocation::Error() const { return Commands(m_commands.get()).m_strError.str(); }

}  // namespace zdhost
