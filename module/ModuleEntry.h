// The module's exported entry points: C linkage, undecorated names, default visibility. Every
// service takes the two record pointers the host's service container passes through and returns
// a 32-bit unsigned result (ULONG is 32 bits, as the Windows unsigned long is).
#pragma once

#include <win32/types.h>

class CModuleInfo;

#define ZDBR_EXPORT extern "C" __attribute__((visibility("default")))

// The host's module loader calls these; both have nothing to do.
ZDBR_EXPORT void DLLEnsureInit();
ZDBR_EXPORT void DLLForceTerm();

// Request 1 registers the services with the host's module record; request 2 answers 1; any
// other request answers 0. Only request 1 touches the record.
ZDBR_EXPORT ULONG RegVEKServices(int request, CModuleInfo* info);

// The services, in the order they are registered.
ZDBR_EXPORT ULONG RunBackupClientsDialog(const void* in, void* out);
ZDBR_EXPORT ULONG RunRestoreClientsDialog(const void* in, void* out);
ZDBR_EXPORT ULONG RunSendToClientsDialog(const void* in, void* out);
ZDBR_EXPORT ULONG RunReceiveFromClientsDialog(const void* in, void* out);
ZDBR_EXPORT ULONG RunBackupClientsNoDialog(const void* in, void* out);
ZDBR_EXPORT ULONG GetListOfClientFiles(const void* in, void* out);
