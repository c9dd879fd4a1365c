// What every zdhost command that runs a module service does first: loads the host profile, starts
// the outside products the profile has, and takes the module in. A session that cannot be made
// throws SessionError, whose text is one line.
#pragma once

#include <stdexcept>
#include <string>

#include <win32/types.h>

#include "app/ModuleLoader.h"

namespace zdhost {

class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ServiceSession {
 public:
  explicit ServiceSession(const std::string& profileFolder);
  ~ServiceSession();
  ServiceSession(const ServiceSession&) = delete;
  ServiceSession& operator=(const ServiceSession&) = delete;

  // Calls a module service through the host's service container.
  ULONG Invoke(const char* service, const void* in, void* out) const;
  const HostModule& Module() const { return m_module; }

 private:
  HostModule m_module;
};

// A backup location as a person gives it: a DOS path stays as it is; a Linux path becomes the DOS
// path of the drive that holds it. The DOS path ends with a backslash. SessionError when no drive
// of the profile holds a Linux path.
std::string DosLocation(const std::string& given);

}  // namespace zdhost
