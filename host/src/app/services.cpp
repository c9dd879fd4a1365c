/*
 * Keeps a table of named services that the host and loaded modules offer each other. Host services
 * are registered as functions; a module names its own through its exported RegVEKServices, and
 * each is bound to the entry it exports. InvokeService finds a service by name and passes the
 * input and output pointers through unchanged. One mutex guards the table.
 */
#include "host/app/services.h"

#include <dlfcn.h>

#include "host/app/log.h"

ULONG CModSvcContainer::InvokeService(LPCTSTR name, const void* in, void* out) {
  HostService service;
  {
    const std::lock_guard lock(m_mutex);
    const auto found = m_services.find(name != nullptr ? name : "");
    if (found == m_services.end()) {
      vek_core_library::dbg::log("::services") << "no service named '" << (name != nullptr ? name : "") << "'";
      return SVC_ERR_NOT_FOUND;
    }
    // A copy, so the service can be replaced or unregistered by others while it runs.
    service = found->second;
  }
  // Called outside the lock: a service may invoke others.
  return service(in, out);
}

// A name already present is taken over by the new service.
void CModSvcContainer::RegisterHostService(const std::string& name, HostService service) {
  const std::lock_guard lock(m_mutex);
  m_services[name] = std::move(service);
}

void CModSvcContainer::UnregisterService(const std::string& name) {
  const std::lock_guard lock(m_mutex);
  m_services.erase(name);
}

// Returns how many services were bound, or -1 when the handle is null or the module has no
// RegVEKServices. A service whose entry is absent is logged and skipped: three listed with one
// lacking gives 2.
int CModSvcContainer::RegisterModule(void* moduleHandle) {
  if (moduleHandle == nullptr) return -1;
  auto registration = reinterpret_cast<RegVEKServicesEntry>(::dlsym(moduleHandle, "RegVEKServices"));
  if (registration == nullptr) return -1;
  CModuleInfo info;
  registration(1, &info);
  int registered = 0;
  for (const CServiceInfo& service : info.GetServices()) {
    auto entry = reinterpret_cast<VEKServiceEntry>(::dlsym(moduleHandle, service.GetEntryName()));
    if (entry == nullptr) {
      vek_core_library::dbg::log("::services") << "module lacks the entry '" << service.GetEntryName() << "' of '"
                                               << service.GetServiceName() << "'";
      continue;
    }
    // The function holds a bare address inside the module, so the module must stay loaded as long
    // as the service is registered.
    RegisterHostService(service.GetServiceName().str(), [entry](const void* in, void* out) { return entry(in, out); });
    ++registered;
  }
  return registered;
}

bool CModSvcContainer::HasService(const std::string& name) const {
  const std::lock_guard lock(m_mutex);
  return m_services.count(name) != 0;
}

std::vector<std::string> CModSvcContainer::ServiceNames() const {
  const std::lock_guard lock(m_mutex);
  std::vector<std::string> names;
  for (const auto& entry : m_services) names.push_back(entry.first);
  return names;
}
