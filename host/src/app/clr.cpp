/*
 * Creates an object by its ProgID from a component file in the application folder. The name is
 * checked, the file is loaded, and only then is the object asked for. Each failure is logged with
 * its reason and gives a null pointer, which the caller must test.
 */
#include "host/app/clr.h"

#include <ole/registry.h>

#include "host/app/log.h"
#include "host/profile/profile.h"

namespace vekdll {

CComPtr<IUnknown> ClrInterface::createObject(const boost::filesystem::path& component, const char* progId,
                                             const char* third) {
  (void)third;
  auto log = [&](const std::string& why) {
    vek_core_library::dbg::log("::components") << "cannot create '" << (progId != nullptr ? progId : "") << "' from "
                                               << component.string() << ": " << why;
  };
  CComPtr<IUnknown> object;
  if (progId == nullptr || component.empty() || !host::Profile::IsLoaded()) {
    log("no component, ProgID or profile");
    return object;
  }
  // Normalized first so that ".." inside the name is resolved before the test: "a/../b.dll"
  // becomes "b.dll" and passes, while "a/../../b.dll" becomes "../b.dll" and is refused.
  const boost::filesystem::path name = component.lexically_normal();
  if (name.is_absolute() || name.begin() == name.end() || *name.begin() == "..") {
    log("the component is not a name inside the application folder");
    return object;
  }
  const boost::filesystem::path file = boost::filesystem::path(host::Profile::Current().AppFolderLinux()) / name;
  std::string error;
  if (FAILED(zd::ole::LoadComponent(file.string(), &error))) {
    log(error);
    return object;
  }
  const HRESULT created = zd::ole::CreateByProgID(progId, &object);
  if (FAILED(created)) {
    log("the component does not make it");
    object.Release();
  }
  return object;
}

}  // namespace vekdll
