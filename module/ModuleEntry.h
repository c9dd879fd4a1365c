// The module's exported entry points: C linkage, undecorated names.
#pragma once

#define ZDBR_EXPORT extern "C" __attribute__((visibility("default")))

ZDBR_EXPORT void DLLEnsureInit();
ZDBR_EXPORT void DLLForceTerm();
