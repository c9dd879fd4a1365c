// The host's object factory for components that live in their own shared object file.
#pragma once

#include <boost/filesystem/path.hpp>

#include <ole/atl.h>

namespace vekdll {

class ClrInterface {
 public:
  // Loads the component file (a relative name, taken from the application folder; a name that
  // leaves that folder is refused) through the OLE layer and creates the object of the ProgID.
  // third is not used. Empty on any failure, which is logged (channel "::components").
  static CComPtr<IUnknown> createObject(const boost::filesystem::path& component, const char* progId, const char* third);
};

}  // namespace vekdll
