// RunRestoreClientsDialog: the Restore command. The Restore dialog (restore/CltRestore.h) runs
// modally in restore mode with no parent window; the service answers 2 whatever the dialog did,
// also when the user lacks the restore privilege and the dialog is never shown. Both records are
// ignored.
#include "module/ModuleEntry.h"
#include "module/ZeroFilled.h"
#include "restore/CltRestore.h"

namespace {

constexpr ULONG kRan = 2;

}  // namespace

ULONG RunRestoreClientsDialog(const void* /*in*/, void* /*out*/) {
  zdbr::ZeroFilled<CCltRestore> dialog(nullptr);
  dialog->DoModal();
  return kRan;
}
