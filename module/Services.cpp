// The six services. Each tests its record pointers first, as the service convention asks; the
// work behind the dialog services and the file listing is not in the module yet, so each of them
// answers 0, "did not do its work", and touches nothing.
#include <deque>
#include <string>

#include <win32/memcheck.h>

#include "host/cltkey.h"
#include "host/services.h"
#include "module/ModuleEntry.h"

namespace {

// What a service answers when it has not done its work.
constexpr ULONG kNotDone = 0;

}  // namespace

ULONG RunBackupClientsDialog(const void* /*in*/, void* /*out*/) { return kNotDone; }

ULONG RunRestoreClientsDialog(const void* /*in*/, void* /*out*/) { return kNotDone; }

ULONG RunSendToClientsDialog(const void* /*in*/, void* /*out*/) { return kNotDone; }

ULONG RunReceiveFromClientsDialog(const void* /*in*/, void* /*out*/) { return kNotDone; }

ULONG RunBackupClientsNoDialog(const void* in, void* out) {
  if (in == nullptr) return SVC_ERR_BAD_INPUT;
  if (out == nullptr) return SVC_ERR_BAD_OUTPUT;
  return kNotDone;
}

ULONG GetListOfClientFiles(const void* in, void* out) {
  // The input is a client key (or a whole client object derived from it); the output is the
  // caller's queue of paths.
  if (IsBadReadPtr(in, sizeof(CTaxCltKey))) return SVC_ERR_BAD_INPUT;
  if (IsBadReadPtr(out, sizeof(std::deque<std::string>)) || IsBadWritePtr(out, sizeof(std::deque<std::string>)))
    return SVC_ERR_BAD_OUTPUT;
  return kNotDone;
}
