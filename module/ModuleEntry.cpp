// The module's entry points.
#include "module/ModuleEntry.h"

extern "C" {

// Both are exported for the host's module loader and have nothing to do.
void DLLEnsureInit() {}
void DLLForceTerm() {}

}  // extern "C"
