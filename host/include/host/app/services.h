// The service container: services are found by name and called with two record pointers,
// returning a 32-bit result. The host registers its own services here; a module registers its
// services through RegVEKServices and CModuleInfo, and each is an exported function of the module
// found by its entry name (docs/host.md, "Services").
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <afx/string.h>
#include <win32/types.h>

// The type of every service entry: extern "C" ULONG Name(const void* in, void* out).
using VEKServiceEntry = ULONG (*)(const void* in, void* out);
// A module's registration entry: extern "C" ULONG RegVEKServices(int request, CModuleInfo* info).
class CModuleInfo;
using RegVEKServicesEntry = ULONG (*)(int request, CModuleInfo* info);

// Results the container gives for a call it cannot make.
constexpr ULONG SVC_ERR_NOT_FOUND = 0x10000001;
constexpr ULONG SVC_ERR_BAD_INPUT = 0x10000002;
constexpr ULONG SVC_ERR_BAD_OUTPUT = 0x10000003;

class CServiceInfo {
 public:
  CServiceInfo() = default;
  CServiceInfo(LPCTSTR serviceName, LPCTSTR entryName)
      : m_strService(serviceName != nullptr ? serviceName : ""), m_strEntry(entryName != nullptr ? entryName : "") {}

  const CString& GetServiceName() const { return m_strService; }
  const CString& GetEntryName() const { return m_strEntry; }

 private:
  CString m_strService;
  CString m_strEntry;
};

// What a module tells the host in RegVEKServices. The module writes the first field.
class CModuleInfo {
 public:
  WORD m_wVersion = 0;  // the module sets it to 1

  void AddService(const CServiceInfo& service) { m_services.push_back(service); }
  const std::vector<CServiceInfo>& GetServices() const { return m_services; }

 private:
  std::vector<CServiceInfo> m_services;
};

class CModSvcContainer {
 public:
  using HostService = std::function<ULONG(const void* in, void* out)>;

  // Passes both pointers through unchanged; SVC_ERR_NOT_FOUND for a name nobody registered.
  ULONG InvokeService(LPCTSTR name, const void* in, void* out);

  // A service of the host (or of a product living in the host's process); replaces an earlier one
  // of the name.
  void RegisterHostService(const std::string& name, HostService service);
  void UnregisterService(const std::string& name);
  // Asks a loaded module (a dlopen handle) for its services with RegVEKServices(1, ...) and looks
  // each entry up with dlsym. Returns the number registered; an entry the module does not export
  // is left out and logged. -1 when the module has no RegVEKServices.
  int RegisterModule(void* moduleHandle);
  bool HasService(const std::string& name) const;
  std::vector<std::string> ServiceNames() const;

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, HostService> m_services;
};
