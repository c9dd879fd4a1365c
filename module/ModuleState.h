// The module's place among the host's extension modules: the one AFX_EXTENSION_MODULE record of
// the module and the entry that the loader calls at process attach and detach.
#pragma once

#include <afx/resources.h>
#include <win32/types.h>

// Reasons the loader passes to DllMain.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

// The module state record that joins the module to the resource chain.
extern AFX_EXTENSION_MODULE ZdbrDLL;

// The standard entry: at attach the module joins the chain, at detach it leaves it. Always TRUE.
BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
