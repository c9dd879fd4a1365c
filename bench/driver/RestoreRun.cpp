/*
 * Restores a whole backup location by driving the real status dialog without a user. The clients
 * come from the location's catalogue, the dialog does the work inside DoModal, and its status rows
 * are counted afterwards.
 */
#include "RestoreRun.h"

#include <deque>
#include <stdexcept>

#include <ui/scripted.h>

#include "app/ServiceSession.h"
#include "engine/ArchCltList.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "status/CltBRStatus.h"
#include "status/StatusCode.h"

namespace zdbench {

RestoreOutcome RestoreAll(const std::string& profileFolder, const std::string& location) {
  // Declared first and so destroyed last, after the dialog and the scripted backend.
  zdhost::ServiceSession session(profileFolder);
  const CString source = zdhost::DosLocation(location).c_str();
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) throw std::runtime_error("the profile has no user settings");
  const CString destination = settings->GetPath(host::kPathClientData);

  std::deque<CCltRef> clients;
  {
    // The block ends the catalogue's life before the dialog starts on the same location.
    CArchCltList catalogue(source, FALSE, FALSE, FALSE);
    clients = catalogue.GetClients();
  }
  if (clients.empty()) throw std::runtime_error("no catalogued clients in " + location);

  zd::ui::ScriptedBackend backend("when dialog 5444 waits and button 2 reads \"&Done\": click 2");
  // Has to be in force before DoModal, which would otherwise have nobody to press the button.
  zd::ui::ScopedBackend scoped(backend);
  CCltBRStatus dialog(clients, source, destination, nullptr, false, MODE_RESTORE, true, CEventIDList::Restore, false,
                      false, false);
  dialog.DoModal();

  RestoreOutcome outcome;
  outcome.clients = static_cast<int>(clients.size());
  const CString done = StatusText(StatusCode::Done);
  // Row numbers follow the client list.
  for (int row = 0; row < outcome.clients; ++row) {
    try {
      if (dialog.GetStatusList().GetStatusText(row) == done) ++outcome.done;
    } catch (const CInvalidArgException&) {
      break;  // the run ended before this client
    }
  }
  return outcome;
}

}  // namespace zdbench
