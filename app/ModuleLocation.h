// A folder backup location as zdhost works on it through the module (the module's
// CLocationCommands, made by its run-time class name, so that zdhost needs no link to the module):
// the clients it offers, read as the Restore dialog reads them; their restore into the data
// location through the client status dialog; the rebuild of its list file. The module must be
// loaded.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include <win32/types.h>

#include "host/clients/cltref.h"

class CObject;

namespace zdhost {

class ModuleLocation {
 public:
  // Throws SessionError when the module has no such class.
  ModuleLocation();
  ~ModuleLocation();
  ModuleLocation(const ModuleLocation&) = delete;
  ModuleLocation& operator=(const ModuleLocation&) = delete;

  // location: a DOS folder. False when it holds neither a list file nor client folders.
  bool ReadClients(const std::string& location);
  // The clients that ReadClients or Rebuild found, in client-ID order.
  const std::deque<CCltRef>& Clients() const;
  // Whether ReadClients found a list file (else it scanned the client folders).
  bool HasListFile() const;
  // Restores the chosen clients from the location read; the status dialog's result.
  INT_PTR Restore(const std::deque<CCltRef>& chosen);
  // Rebuilds the location's list file from its client folders; false when none was found or the
  // list file could not be opened (Error says why).
  bool Rebuild(const std::string& location);
  std::string Error() const;

 private:
  struct Delete {
    void operator()(CObject* object) const;
  };
  std::unique_ptr<CObject, Delete> m_commands;
};

}  // namespace zdhost
