// Load and unload of the module. The shared object's constructor and destructor stand for the
// loader's process attach and detach; both call DllMain, as the Windows loader would.
#include <cstring>
#include <new>

#include "module/ModuleEntry.h"
#include "module/ModuleState.h"
#include "resources/ModuleResources.h"

constinit AFX_EXTENSION_MODULE ZdbrDLL;

namespace {

// The chain owns the library object from attach on and the module never deletes it; keeping its
// address here keeps it reachable for as long as the module is mapped.
CDynLinkLibrary* g_pResourceLink = nullptr;

}  // namespace

BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*lpReserved*/) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    // A failed initialisation is not reported: the entry answers TRUE whatever happens.
    AfxInitExtensionModule(ZdbrDLL, hInstance);
    // Constructed in zero-filled storage, as the module's objects always are.
    void* storage = ::operator new(sizeof(CDynLinkLibrary));
    std::memset(storage, 0, sizeof(CDynLinkLibrary));
    g_pResourceLink = new (storage) CDynLinkLibrary(ZdbrDLL, FALSE);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(ZdbrDLL, FALSE);
  }
  return TRUE;
}

namespace {

__attribute__((constructor)) void ProcessAttach() {
  DllMain(zd::res::InstanceOf(zdbr::ResourceTable()), DLL_PROCESS_ATTACH, nullptr);
}

// Runs when the module is unloaded or the process exits; the resource chain outlives both.
__attribute__((destructor)) void ProcessDetach() {
  DllMain(zd::res::InstanceOf(zdbr::ResourceTable()), DLL_PROCESS_DETACH, nullptr);
}

}  // namespace

extern "C" {

// Both are exported for the host's module loader and share one empty body.
void DLLEnsureInit() {}
void DLLForceTerm() __attribute__((alias("DLLEnsureInit")));

}  // extern "C"
