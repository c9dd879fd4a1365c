// RunBackupClientsDialog: the Backup command. The Backup dialog runs modally in backup mode; what
// happened to each client is shown in the status dialog, so the service reports nothing itself.
#include "backup/CltBackUp.h"
#include "module/ModuleEntry.h"
#include "module/ZeroFilled.h"

namespace {

constexpr ULONG kRan = 2;

}  // namespace

ULONG RunBackupClientsDialog(const void* /*in*/, void* /*out*/) {
  zdbr::ZeroFilled<CCltBackUp> dialog;
  dialog->DoModal();
  return kRan;
}
