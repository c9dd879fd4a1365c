// The dialog services whose dialogs are not in the module yet: each of them answers 0, "did not do
// its work", and touches nothing. The Backup command's service is in backup/BackupDialogService.cpp,
// Send To's in SendToService.cpp, the Restore service in RestoreService.cpp; the unattended backup
// and the file listing are in BackupNoDialogService.cpp and ClientFilesService.cpp.
#include "module/ModuleEntry.h"

namespace {

// What a service answers when it has not done its work.
constexpr ULONG kNotDone = 0;

}  // namespace


ULONG RunReceiveFromClientsDialog(const void* /*in*/, void* /*out*/) { return kNotDone; }
