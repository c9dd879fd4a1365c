// RegVEKServices: how the host learns the module's services.
#include "host/app/services.h"
#include "module/ModuleEntry.h"
#include "module/ServiceTable.h"

namespace {

constexpr int kRequestRegister = 1;
constexpr int kRequestQuery = 2;

}  // namespace

ULONG RegVEKServices(int request, CModuleInfo* info) {
  switch (request) {
    case kRequestRegister:
      // The module keeps no record of having registered: a second request appends again.
      info->m_wVersion = 1;
      for (const char* name : zdbr::kServiceTable) {
        CServiceInfo service(name, name);
        info->AddService(service);
      }
      return 0;
    case kRequestQuery:
      return 1;
    default:
      return 0;
  }
}
