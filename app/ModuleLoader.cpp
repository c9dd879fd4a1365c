/*
 * Finds the module beside the program, loads it and passes its services on to the container.
 * RegVEKServices fills module.info, and that list drives the symbol lookups, so it has to be
 * called first. The container gets a lambda around each function found, and each check that fails
 * before that throws ModuleError.
 */
#include "app/ModuleLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace zdhost {

namespace {

constexpr const char* kModuleFile = "libzdbr.so";
constexpr int kRequestRegister = 1;

// dlerror's text on one line.
std::string LoaderError() {
  // dlerror hands out the latest error once and then clears it, so call this directly after the
  // failed call. It may return null, from which a std::string must not be built.
  const char* text = ::dlerror();
  std::string line = text != nullptr ? text : "unknown error";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

std::string ModulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // The link names the running program itself, so the working directory plays no part:
  // /opt/zd/zdhost gives /opt/zd/libzdbr.so.
  if (error) throw ModuleError("cannot find the program's own folder: " + error.message());
  return (program.parent_path() / kModuleFile).string();
}

HostModule LoadModule(const std::string& path, CModSvcContainer& services) {
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined answers false and is
  // reported as missing too.
  if (!std::filesystem::is_regular_file(path, error)) throw ModuleError("the module " + path + " is missing");

  HostModule module;
  module.path = path;
  // Never closed: the module's resource link and the services stay valid until the process ends.
  module.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module.handle == nullptr) throw ModuleError("cannot load the module " + path + ": " + LoaderError());

  auto registration = reinterpret_cast<RegVEKServicesEntry>(::dlsym(module.handle, "RegVEKServices"));
  if (registration == nullptr) throw ModuleError("the file " + path + " is not a module: it has no RegVEKServices");
  registration(kRequestRegister, &module.info);

  // Every entry is looked up before any is registered, so a broken module registers nothing.
  std::vector<std::pair<std::string, VEKServiceEntry>> entries;
  for (const CServiceInfo& service : module.info.GetServices()) {
    auto entry = reinterpret_cast<VEKServiceEntry>(::dlsym(module.handle, service.GetEntryName()));
    if (entry == nullptr)
      throw ModuleError("the module " + path + " registers the service " + service.GetServiceName().str() +
                        " but exports no " + service.GetEntryName().str());
    entries.emplace_back(service.GetServiceName().str(), entry);
  }
  for (const auto& found : entries) {
    // The lambda keeps its own copy of the pointer, because entries is gone by the time a service
    // is called.
    const VEKServiceEntry entry = found.second;
    services.RegisterHostService(found.first, [entry](const void* in, void* out) { return entry(in, out); });
  }
  return module;
}

}  // namespace zdhost
