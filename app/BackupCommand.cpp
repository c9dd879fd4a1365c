#include "app/BackupCommand.h"

#include <map>

#include "app/ClientChoice.h"
#include "app/RunSummary.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"
#include "host/clients/cltkey.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "module/ServiceRecords.h"

namespace zdhost {

namespace {

constexpr ULONG kServiceRan = 2;
constexpr const char* kDataMissing = "client data does not exist in the current data location";

struct BackupChoice {
  std::deque<BackupNoDlgClt> clients;  // for the service
  std::vector<AskedClient> asked;
  std::map<std::string, std::string> leftOut;  // the clients the service will leave out, and why
};

// The clients to back up: the named ones, each a client of the current data location, or all of
// them when none is named. A client the host lists whose data is gone is still asked for: the
// service leaves it out, and the summary says so.
BackupChoice ChosenClients(const std::vector<std::string>& names) {
  host::Profile::Current().ExistingCurrentLocation();  // the host's list of clients is only a cache of it
  CCltList* list = CTax::inst().CltList();
  if (list->GetCount() == 0) list->Rebuild();
  std::vector<CCltRef> refs;
  if (names.empty()) {
    refs = list->GetAll();
  } else {
    for (const CTaxCID& id : NamedClients(names)) {
      CCltRef ref;
      if (!list->GetClt(id, &ref)) throw SessionError("no client " + id.GetString().str() + " in the current data location");
      refs.push_back(ref);
    }
  }
  BackupChoice choice;
  for (const CCltRef& ref : refs) {
    choice.clients.push_back({ref.GetCltID(), ref.GetFedEnt()});
    choice.asked.push_back({ref.GetCltID().GetData(), ref.GetName().str()});
    // The service attaches each client the same way and drops those it cannot attach.
    CTaxCltKey key;
    if (!key.bAttach(ref.GetCltID(), tsEntToSys(ref.GetFedEnt())) && !key.bAttach(ref.GetCltID(), false))
      choice.leftOut[ref.GetCltID().GetData()] = kDataMissing;
  }
  return choice;
}

}  // namespace

CLI::App* BackupCommand::Define(CLI::App& app) {
  CLI::App* backup = app.add_subcommand("backup", "back clients up to a backup location without the Backup dialog");
  backup->add_option("--to", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  backup->add_option("--script", m_script, "a script file that answers the status dialog (with --ui script)");
  backup->add_option("CLIENT-ID", m_clients, "the clients (default: every client of the current data location)");
  backup->footer("The status dialog shows in the GUI, whose Abort button stops the run, or on the console, where\n"
                 "Ctrl-C or Enter aborts the run between two clients, after asking.\n"
                 "Exit code: 0 when every client asked for was backed up, 130 after Ctrl-C, else 1.");
  return backup;
}

int BackupCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("backup", err, [&] {
    ServiceSession session(options);
    RequirePrivilege(Privilege::BackupClients, "back up clients");
    if (m_location.empty()) throw SessionError("no backup location given");
    BackupNoDlgIn input;
    input.destination = DosLocation(m_location);
    const std::string shown = ShownPath(input.destination);
    // A folder that is not there yet is made by the run; one that cannot be reached is refused.
    if (ReachLocation(input.destination) == LocationFolder::NotAFolder) throw SessionError(shown + " is a file, not a folder");
    const BackupChoice choice = ChosenClients(m_clients);
    if (choice.clients.empty()) throw SessionError("the current data location holds no clients to back up");
    input.clients = choice.clients;
    if (!options.quiet)
      out << "Backing up " << input.clients.size() << (input.clients.size() == 1 ? " client" : " clients") << " to "
          << shown << "\n";

    DWORD failures = 0;
    ULONG answer = 0;
    const StatusRunResult run = RunStatusDialog(options, {m_script, false}, out, err, [&] {
      answer = session.Invoke("RunBackupClientsNoDialog", &input, &failures);
    });
    if (answer != kServiceRan) throw SessionError("the unattended backup answered " + std::to_string(answer));
    if (failures != 0 && !run.interrupted)
      err << "zdhost backup: the backup did not finish: it was aborted, or a question was answered No or Cancel\n";
    RunSummary summary("backup", "Backup to " + shown);
    summary.Add(StatusOutcomes(choice.asked, run, choice.leftOut));
    const int code = summary.Finish(out, err, run.interrupted);
    // The service's own count covers an abort and a refused prompt, which leave every client done.
    return code == kExitDone && failures != 0 ? kExitFailed : code;
  });
}

}  // namespace zdhost
