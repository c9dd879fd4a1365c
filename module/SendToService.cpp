// RunSendToClientsDialog: the Send To command. The Backup dialog runs in its Send To mode for a
// data file or an e-mail recipient, copying what the person chooses into the working folder the
// host gives; on OK the host gets back the description, the data file's name, the password and the
// category, from which it packs and delivers the data file.
#include "backup/CltBackUp.h"
#include "host/app/services.h"
#include "module/ModuleEntry.h"
#include "module/ServiceRecords.h"
#include "module/ZeroFilled.h"

namespace {

constexpr ULONG kNotDone = 0;
constexpr ULONG kDone = 1;
constexpr ULONG kRan = 2;
// A result of the host's dialog base that the service reports as not done.
constexpr INT_PTR kNotDoneResult = 2533;

}  // namespace

ULONG RunSendToClientsDialog(const void* in, void* /*out*/) {
  // The record carries the results back; without one there is nowhere to put them.
  if (in == nullptr) return SVC_ERR_BAD_INPUT;
  auto* record = static_cast<SendToSvcRec*>(const_cast<void*>(in));
  zdbr::ZeroFilled<CCltBackUp> dialog;
  dialog->SetSendToMode(record->toFile ? MODE_SEND_TO_FILE : MODE_SEND_TO_EMAIL);
  dialog->m_strSendToFolder = record->sendToFolder;
  const INT_PTR result = dialog->DoModal();
  if (result == IDOK) {
    record->description = dialog->m_strDescription;
    record->dataFile = dialog->m_strDataFile;
    record->password = dialog->m_strPassword;
    record->category = dialog->m_categoryText;
    return kDone;
  }
  return result == kNotDoneResult ? kNotDone : kRan;
}
