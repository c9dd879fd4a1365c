// RunBackupClientsNoDialog: backs the given clients up to the given folder through the client
// status dialog, without the Backup dialog: every existing client is overwritten unasked and the
// dialog closes by itself. The output counts one failure when the run was aborted, never started,
// or a prompt was answered No or Cancel.
#include <deque>

#include <afx/exception.h>

#include "engine/ArchCltList.h"
#include "host/app/log.h"
#include "host/app/services.h"
#include "host/clients/cltkey.h"
#include "host/files/files.h"
#include "host/profile/tax.h"
#include "module/ModuleEntry.h"
#include "module/ServiceRecords.h"
#include "restore/OverwriteAnswer.h"
#include "status/CltBRStatus.h"

namespace {

constexpr ULONG kRan = 2;

}  // namespace

ULONG RunBackupClientsNoDialog(const void* in, void* out) {
  if (in == nullptr) return SVC_ERR_BAD_INPUT;
  if (out == nullptr) return SVC_ERR_BAD_OUTPUT;
  const auto& input = *static_cast<const BackupNoDlgIn*>(in);
  DWORD& failures = *static_cast<DWORD*>(out);
  failures = 0;

  CString destination(input.destination.c_str());
  TermPath(destination, 1);
  if (destination.IsEmpty()) {
    ++failures;  // no folder to back up to: nothing is made relative to wherever the process is
    return kRan;
  }
  CArchCltList catalogue(destination, FALSE, FALSE, TRUE);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) {
    ++failures;  // without the user's settings there is no data location to back up from
    return kRan;
  }
  const CString source = settings->GetCltBasedir();

  // A client is attached by the return its entity names; a client whose system no entity names
  // (a payroll client of a corporation) is still the client asked for, and is attached by its ID.
  // Only an ID the data location does not hold is left out.
  std::deque<CCltRef> clients;
  for (const BackupNoDlgClt& client : input.clients) {
    CTaxCltKey key;
    if (key.bAttach(client.id, tsEntToSys(client.entity)) || key.bAttach(client.id, false)) clients.push_back(key);
  }

  CCltBRStatus dialog(clients, source, destination, &catalogue, true, MODE_BACKUP, true, CEventIDList::Backup, false,
                      false, false);
  g_overwriteAnswer = OverwriteAnswer::YesToAll;
  dialog.m_bAutoClose = true;
  dialog.m_bAnswerPreset = true;
  dialog.m_bCommitsMayWait = true;
  INT_PTR result = IDCANCEL;
  try {
    result = dialog.DoModal();
  } catch (const CException& error) {
    // The dialog ends each client's failure itself; whatever still escapes it ends the run as a
    // failure, never the caller.
    vek_core_library::dbg::log("::import") << "RunBackupClientsNoDialog(): the run ended with: " << error.What();
  }
  if (result == IDCANCEL || (g_overwriteAnswer != OverwriteAnswer::Yes && g_overwriteAnswer != OverwriteAnswer::YesToAll))
    ++failures;
  return kRan;
}
