// How zdhost takes the module in: libzdbr.so from the folder of the running program, loaded with
// dlopen; RegVEKServices(1, ...) fills the host's record of the module, and every service it
// registered goes into the host's service container under its name. The module stays loaded for
// the life of the process, as its resources stay linked into the resource chain.
#pragma once

#include <stdexcept>
#include <string>

#include "host/app/services.h"

namespace zdhost {

// A module that cannot be taken in; the text is one line.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host's side of a loaded module.
struct HostModule {
  std::string path;
  void* handle = nullptr;
  CModuleInfo info;  // as the module's RegVEKServices filled it
};

// The module file zdhost loads: libzdbr.so beside the running program (/proc/self/exe).
std::string ModulePath();

// Loads the module file and registers its services with the container. Throws ModuleError for a
// missing file, a file that is no loadable shared object, one without RegVEKServices, or one
// that registers a service it does not export; nothing is registered then.
HostModule LoadModule(const std::string& path, CModSvcContainer& services);

}  // namespace zdhost
