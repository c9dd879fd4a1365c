// The catalogue of a backup location, read the way the module reads it: through the module's own
// archive client list (CArchCltList), made by its run-time class name, so that zdhost needs no link
// to the module. The list never saves: it is read with saving off.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "host/clients/cltref.h"

namespace zdhost {

class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module must be loaded. location: a DOS folder ending with a backslash. Throws
// CatalogueError when the location has no list file or it cannot be read.
std::deque<CCltRef> ReadCatalogue(const std::string& location);

}  // namespace zdhost
