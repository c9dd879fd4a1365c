#include "app/ServiceSession.h"

#include <filesystem>

#include <win32/paths.h>

#include "host/app/app.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "products/start.h"

namespace zdhost {

ServiceSession::ServiceSession(const std::string& profileFolder) {
  if (!std::filesystem::exists(std::filesystem::path(profileFolder) / "zandrel.ini"))
    throw SessionError("no profile in " + profileFolder + " (zdhost demo makes one)");
  try {
    host::Profile::Load(profileFolder);
  } catch (const host::ProfileError& error) {
    throw SessionError(error.what());
  }
  host::TaxApp::Instance().Reset();
  products::StartProducts(host::Profile::Current());
  try {
    m_module = LoadModule(ModulePath(), *wtxGetApp()->Mods());
  } catch (const ModuleError& error) {
    products::StopProducts();
    throw SessionError(error.what());
  }
}

ServiceSession::~ServiceSession() { products::StopProducts(); }

ULONG ServiceSession::Invoke(const char* service, const void* in, void* out) const {
  return wtxGetApp()->Mods()->InvokeService(service, in, out);
}

std::string DosLocation(const std::string& given) {
  const bool dos = (given.size() >= 2 && given[1] == ':') || given.rfind("\\\\", 0) == 0;
  CString location;
  if (dos) {
    location = given.c_str();
  } else {
    const std::optional<std::string> converted = zd::win32::LinuxToDosPath(given);
    if (!converted) throw SessionError(given + " is on no drive of the profile");
    location = converted->c_str();
  }
  TermPath(location, 1);
  return location.str();
}

}  // namespace zdhost
