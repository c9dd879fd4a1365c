// A module for the service container's test: it registers two services, one of which it does not
// export.
#include "host/app/services.h"

extern "C" {

__attribute__((visibility("default"))) ULONG RegVEKServices(int request, CModuleInfo* info) {
  if (request != 1 || info == nullptr) return 0;
  info->m_wVersion = 1;
  info->AddService(CServiceInfo("EchoLength", "EchoLength"));
  info->AddService(CServiceInfo("Missing", "NotExported"));
  return 0;
}

// in: a NUL-terminated text; out: a ULONG that receives its length. Returns 1.
__attribute__((visibility("default"))) ULONG EchoLength(const void* in, void* out) {
  if (in == nullptr) return 0x10000002;
  if (out == nullptr) return 0x10000003;
  ULONG length = 0;
  for (const char* text = static_cast<const char*>(in); *text != '\0'; ++text) ++length;
  *static_cast<ULONG*>(out) = length;
  return 1;
}

}  // extern "C"
