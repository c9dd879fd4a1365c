// RunReceiveFromClientsDialog: the Receive From command. The host has unpacked a received data
// file into a folder; the Restore dialog runs on that folder as its backup location, and the folder
// is emptied and removed afterwards, whichever button closed the dialog. While the host is busy
// with a modal dialog, a print job or a letter view, nothing runs and the folder stays.
#include <afx/msgbox.h>
#include <afx/thread.h>
#include <win32/files.h>

#include "host/app/app.h"
#include "host/app/services.h"
#include "module/ModuleEntry.h"
#include "module/WipeDirectory.h"
#include "module/ZeroFilled.h"
#include "restore/CltRestore.h"

namespace {

constexpr ULONG kNotDone = 0;
constexpr ULONG kDone = 1;
constexpr ULONG kYes = 1;

// The host's own work that a restore must not run beside, asked in this order.
bool HostIsBusy() {
  ITaxApp* app = wtxGetApp();
  if (app->InModalState()) return true;
  if (app->Mods()->InvokeService("DoingPrinting", nullptr, nullptr) == kYes) return true;
  return app->Mods()->InvokeService("cltdoc_LetterViewPresent", nullptr, nullptr) == kYes;
}

}  // namespace

ULONG RunReceiveFromClientsDialog(const void* in, void* /*out*/) {
  // A null path names no folder: there is nothing to restore from, and nothing to wipe.
  if (in == nullptr) return SVC_ERR_BAD_INPUT;
  const char* folder = static_cast<const char*>(in);
  CWinThread* thread = AfxGetThread();
  zdbr::ZeroFilled<CCltRestore> dialog(thread != nullptr ? thread->GetMainWnd() : nullptr);
  if (dialog->m_nSourceState == CCltRestore::SOURCE_CABINET)
    dialog->m_nSourceState = CCltRestore::SOURCE_BACKUP_LOCATION;
  dialog->m_pszSourceFolder = folder;
  dialog->m_nMode = MODE_RECEIVE_FROM;
  if (HostIsBusy()) {
    AfxMessageBox("Please return to the main Zandrel screen\nbefore performing this restore operation.", MB_OK);
    return kNotDone;
  }
  dialog->DoModal();
  WipeDirectory(folder);
  _rmdir(folder);
  return kDone;
}
