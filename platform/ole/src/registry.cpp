#include <ole/registry.h>

#include <dlfcn.h>
#include <win32/errors.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace zd::ole {
namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return folded;
}

bool IsWellFormedProgID(std::string_view progId) {
  if (progId.empty() || progId.size() > 39) return false;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (isDigit(progId.front()) || progId.front() == '.') return false;
  return std::all_of(progId.begin(), progId.end(), [&](char c) { return isDigit(c) || isLetter(c) || c == '.'; });
}

// The component objects loaded so far; they stay loaded, since their factories and the objects
// they made may be in use anywhere.
struct LoadedComponents {
  std::mutex lock;
  std::set<void*> handles;
};

LoadedComponents& Loaded() {
  static LoadedComponents loaded;
  return loaded;
}

// A factory's answer: a failure leaves no object behind, and success must give one.
template <class Interface>
HRESULT Checked(HRESULT hr, Interface** out) {
  if (FAILED(hr)) {
    if (*out != nullptr) (*out)->Release();
    *out = nullptr;
    return hr;
  }
  return *out == nullptr ? E_UNEXPECTED : hr;
}

HRESULT Fail(std::string* error, HRESULT hr, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return hr;
}

}  // namespace

AutomationRegistry& AutomationRegistry::Instance() {
  static AutomationRegistry registry;
  return registry;
}

void AutomationRegistry::Register(std::string_view objectName, int application, ServerFactory factory) {
  std::lock_guard guard(m_lock);
  m_servers[{Folded(objectName), application}] = std::move(factory);
}

bool AutomationRegistry::Unregister(std::string_view objectName, int application) {
  std::lock_guard guard(m_lock);
  return m_servers.erase({Folded(objectName), application}) > 0;
}

bool AutomationRegistry::IsRegistered(std::string_view objectName, int application) const {
  std::lock_guard guard(m_lock);
  return m_servers.count({Folded(objectName), application}) > 0;
}

HRESULT AutomationRegistry::Create(std::string_view objectName, int application, IDispatch** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  ServerFactory factory;
  {
    std::lock_guard guard(m_lock);
    const auto found = m_servers.find({Folded(objectName), application});
    if (found == m_servers.end()) return REGDB_E_CLASSNOTREG;
    factory = found->second;
  }
  // Called unlocked: a factory may itself use the registry.
  return Checked(factory(out), out);
}

HRESULT AutomationRegistry::RegisterProgID(std::string_view progId, ComponentFactory factory) {
  if (!IsWellFormedProgID(progId)) return CO_E_CLASSSTRING;
  std::lock_guard guard(m_lock);
  m_components[Folded(progId)] = std::move(factory);
  return S_OK;
}

bool AutomationRegistry::UnregisterProgID(std::string_view progId) {
  std::lock_guard guard(m_lock);
  return m_components.erase(Folded(progId)) > 0;
}

HRESULT AutomationRegistry::CreateByProgID(std::string_view progId, IUnknown** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsWellFormedProgID(progId)) return CO_E_CLASSSTRING;
  ComponentFactory factory;
  {
    std::lock_guard guard(m_lock);
    const auto found = m_components.find(Folded(progId));
    if (found == m_components.end()) return REGDB_E_CLASSNOTREG;
    factory = found->second;
  }
  return Checked(factory(out), out);
}

HRESULT LoadComponent(const std::string& path, std::string* error) {
  if (path.empty()) return Fail(error, E_INVALIDARG, "no component file given");
  // An absolute path keeps dlopen from searching the library path for a bare file name.
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(path, ignored).string();
  if (!std::filesystem::is_regular_file(absolute, ignored))
    return Fail(error, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "component file not found: " + absolute);

  LoadedComponents& loaded = Loaded();
  std::lock_guard guard(loaded.lock);
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return Fail(error, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND),
                "cannot load component " + absolute + ": " + (reason != nullptr ? reason : "unknown error"));
  }
  if (loaded.handles.count(handle) != 0) {
    dlclose(handle);  // drops the extra reference of this dlopen; the object stays loaded
    return S_OK;
  }
  auto entry = reinterpret_cast<RegisterComponentEntry>(dlsym(handle, kRegisterComponentEntry));
  if (entry == nullptr) {
    dlclose(handle);
    return Fail(error, CO_E_ERRORINDLL,
                "component " + absolute + " does not export " + std::string(kRegisterComponentEntry));
  }
  const HRESULT hr = entry(&AutomationRegistry::Instance());
  // After a failure it stays loaded all the same (what it registered before failing may point
  // into it) but not marked, so that a later load asks it again.
  if (FAILED(hr)) return Fail(error, hr, "component " + absolute + " failed to register");
  loaded.handles.insert(handle);
  return S_OK;
}

HRESULT CreateByProgID(std::string_view progId, IUnknown** out) {
  return AutomationRegistry::Instance().CreateByProgID(progId, out);
}

}  // namespace zd::ole
