// The Restore dialog's "Res&tore" ("Con&tinue..." for a client from the cabinet): where the chosen
// items come from and go to, then the status dialog that copies them. It copies nothing itself. The
// selection dialog is ended before the status dialog runs, so the service returns once both have
// closed; when it stops early (nothing chosen, the password refused, the version dialog cancelled)
// the selection dialog stays open with its lists as they were.
#include <memory>

#include "documents/DocBckupRstrStatus.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "host/ui/combos/officelocations.h"
#include "host/ui/combos/stowcombo.h"
#include "resources/resource.h"
#include "restore/CabinetCalls.h"
#include "restore/ClientRestoreStart.h"
#include "restore/CltRestore.h"
#include "restore/RestoreFromSW.h"

namespace {

// The document that carries the firm's offices: once restored, the host reads its offices again.
constexpr char kOfficeListing[] = "Office listing";

}  // namespace

bool CCltRestore::ClientPasswordAccepted(const CCltRef& client) {
  VEKOleObject reader;
  if (!cabinet::Create(reader, cabinet::kReaderObject)) return true;
  SetDataPathOption(reader);
  // A client the cabinet does not know by this date has no password to ask for.
  if (!cabinet::InitWithDate(reader, client.GetCltID().GetData(), client.GetFYE())) return true;
  return cabinet::VerifyClientPassword(reader);
}

void CCltRestore::OnRestore() {
  if (auto* locations = DYNAMIC_DOWNCAST(ZDOfficeLocationsCombo, m_editMgr.GetEnhCombo(IDC_RESTORE_DATA_LOCATION)))
    locations->setSelectionAsFirmPath(1);

  const bool cabinetClient = m_nSourceState == SOURCE_CABINET && m_nCategory == CATEGORY_CLIENTS;
  std::deque<CCltRef> cabinetChoice;  // outlives the version dialog, which points at its client
  std::unique_ptr<CRestoreFromSW> versions;
  if (cabinetClient) {
    if (m_cabinetLocCombo.GetCurSel() >= 0) {
      CString row;
      m_cabinetLocCombo.GetLBText(m_cabinetLocCombo.GetCurSel(), row);
      stow::getPathFromDataLocsStr(row, &m_strCabinetDataPath);
      m_cabinetLocText = row;
    }
    if (RetrieveChosenItems(cabinetChoice) == 0) return;
    // The lists let one client be chosen from the cabinet.
    const CCltRef& client = cabinetChoice.front();
    if (!ClientPasswordAccepted(client)) return;
    versions = std::make_unique<CRestoreFromSW>(&client, m_strCabinetDataPath);
    if (versions->DoModal() == IDCANCEL) return;
    // No version was extracted: there is nothing to restore from.
    if (versions->m_extractParent.empty()) return;
  }

  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) return;

  if (m_nCategory == CATEGORY_CLIENTS) {
    const CString source = cabinetClient ? versions->m_extractParent.str() : m_strBackupLocation;
    std::deque<CCltRef> chosen;
    if (RetrieveChosenItems(chosen) > 0) {
      EndDialog(IDOK);
      RunClientRestore(chosen, source, static_cast<BRMode>(m_nMode), m_nSourceState == SOURCE_CABINET);
    }
    CCltFocusDblLstCtrl::OnOK();
    return;
  }

  std::deque<CDocRef> chosen;
  m_pDocList->RetrieveChosenItems(chosen);
  const CString destination = settings->GetPath(host::kPathDocuments);
  if (!chosen.empty()) {
    EndDialog(IDOK);
    CDocBckupRstrStatus status(&chosen, m_strBackupLocation, destination, this, FALSE, CabinetBoxInEffect(),
                               m_nCategory);
    if (m_nMode == MODE_RECEIVE_FROM) status.m_bAutoClose = TRUE;
    status.DoModal();
  }
  // The offices are read again even when the run was aborted: some of their files may be new.
  for (const CDocRef& document : chosen) {
    if (document.GetName() != kOfficeListing) continue;
    CTax::inst().Offices()->reload();
    CTax::inst().Offices()->bAttach();
  }
  CVekDialog::OnOK();
  CCltFocusDblLstCtrl::OnOK();
}
