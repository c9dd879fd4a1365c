// The registry of automation servers and in-process components.
//
// Automation servers (the products' "Application", "ArchiveInterface_Read", "Document" objects)
// register a factory under an object name and an application number; a client creates a fresh
// object by that pair. Components register factories by ProgID; a component that lives in its
// own shared object is loaded with LoadComponent, which calls the object's exported entry
//
//   extern "C" HRESULT zdole_RegisterComponent(zd::ole::AutomationRegistry* registry);
//
// so that it registers its ProgIDs. Names and ProgIDs match ignoring ASCII case, as registry keys
// do. Registering a name again replaces the earlier factory.
#pragma once

#include <ole/atl.h>
#include <ole/dispatch.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace zd::ole {

// A factory makes a new object: S_OK with *out set to its first reference (which the caller
// then owns), or a failure HRESULT. Out parameters are COM's, so that a CComPtr receives through
// its address: `CComPtr<IDispatch> object; registry.Create("Application", 201, &object);`.
using ServerFactory = std::function<HRESULT(IDispatch** out)>;
using ComponentFactory = std::function<HRESULT(IUnknown** out)>;

class AutomationRegistry {
 public:
  // The process's registry, shared by the host, the module and the products.
  static AutomationRegistry& Instance();

  AutomationRegistry() = default;
  AutomationRegistry(const AutomationRegistry&) = delete;
  AutomationRegistry& operator=(const AutomationRegistry&) = delete;

  void Register(std::string_view objectName, int application, ServerFactory factory);
  bool Unregister(std::string_view objectName, int application);
  bool IsRegistered(std::string_view objectName, int application) const;
  // REGDB_E_CLASSNOTREG when nothing is registered under the pair, E_POINTER for a null out,
  // the factory's failure otherwise (E_UNEXPECTED when it answers S_OK without an object).
  HRESULT Create(std::string_view objectName, int application, IDispatch** out) const;

  // CO_E_CLASSSTRING for a ProgID that is not well formed: 1 to 39 characters, letters, digits and
  // periods, not starting with a digit or period.
  HRESULT RegisterProgID(std::string_view progId, ComponentFactory factory);
  bool UnregisterProgID(std::string_view progId);
  // CO_E_CLASSSTRING for a ProgID that is not well formed, REGDB_E_CLASSNOTREG for one that is
  // not registered.
  HRESULT CreateByProgID(std::string_view progId, IUnknown** out) const;

 private:
  using Key = std::pair<std::string, int>;
  mutable std::mutex m_lock;
  std::map<Key, ServerFactory> m_servers;
  std::map<std::string, ComponentFactory> m_components;
};

// The exported entry a component shared object provides, and its name.
using RegisterComponentEntry = HRESULT (*)(AutomationRegistry* registry);
inline constexpr const char kRegisterComponentEntry[] = "zdole_RegisterComponent";

// Loads the component shared object at a Linux path (relative paths start at the current
// folder, never at the library search path), keeps it loaded for the life of the process and
// lets it register with the process's registry. Loading the same object again does nothing more.
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when the file cannot be loaded, CO_E_ERRORINDLL when it
// lacks the entry, the entry's failure otherwise; *error (if given) receives a one-line reason.
HRESULT LoadComponent(const std::string& path, std::string* error = nullptr);

// AutomationRegistry::Instance().CreateByProgID.
HRESULT CreateByProgID(std::string_view progId, IUnknown** out);

}  // namespace zd::ole
