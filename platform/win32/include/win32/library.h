// Run-time library look-up: real shared objects through dlopen, and the system library
// "KERNEL32.DLL" that answers for the functions the module looks up at run time.
#pragma once

#include <win32/types.h>

// "KERNEL32.DLL" (any case, with or without ".DLL") gives the system library. Any other name is
// a shared object: a name with a folder is a DOS path (mapped through the drive table), a bare
// name is searched for the way dlopen searches. Fails with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// The system library answers for GetDiskFreeSpaceExA, GetDiskFreeSpaceA and GetDriveTypeA.
// Null with ERROR_PROC_NOT_FOUND for anything else.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

namespace zd::win32 {

// Off: GetProcAddress on the system library answers null for "GetDiskFreeSpaceExA", as on a
// system without the extended call. On by default.
void SetExtendedFreeSpaceAvailable(bool available);
// Off: LoadLibraryA("KERNEL32.DLL") fails with ERROR_MOD_NOT_FOUND. On by default.
void SetKernel32Available(bool available);

}  // namespace zd::win32
