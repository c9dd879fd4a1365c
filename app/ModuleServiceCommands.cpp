#include "app/ModuleServiceCommands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iomanip>
#include <iostream>

#include <ui/scripted.h>

#include "app/AbortableConsole.h"
#include "app/CatalogueReader.h"
#include "app/ServiceSession.h"
#include "host/clients/cltkey.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "module/ServiceRecords.h"

namespace zdhost {

namespace {

constexpr ULONG kServiceRan = 2;
constexpr ULONG kServiceDone = 1;
// The dialog services take no records.
constexpr std::array<const char*, 2> kDialogServices = {"RunBackupClientsDialog", "RunRestoreClientsDialog"};

// The clients to back up: the named ones, each a client of the current data location, or all of
// them when none is named.
std::deque<BackupNoDlgClt> ChosenClients(const std::vector<std::string>& names) {
  host::Profile::Current().ExistingCurrentLocation();  // the host's list of clients is only a cache of it
  CCltList* list = CTax::inst().CltList();
  if (list->GetCount() == 0) list->Rebuild();
  std::deque<BackupNoDlgClt> clients;
  if (names.empty()) {
    for (const CCltRef& ref : list->GetAll()) clients.push_back({ref.GetCltID(), ref.GetFedEnt()});
    return clients;
  }
  for (const std::string& name : names) {
    const CTaxCID id(name.c_str());
    if (!id.bIsValCID()) throw SessionError("'" + name + "' is not a client ID");
    CCltRef ref;
    if (!list->GetClt(id, &ref)) throw SessionError("no client " + id.GetString().str() + " in the current data location");
    clients.push_back({ref.GetCltID(), ref.GetFedEnt()});
  }
  return clients;
}

// The clients whose row in the status dialog's result list reads anything but "Done": the
// service's failure count covers an abort and a refused prompt only, and a person reading the
// exit code must learn of every client that was not backed up.
int ClientsNotDone(const zd::ui::ConsoleBackend& console) {
  constexpr UINT kStatusDialog = 5444;
  constexpr int kResultList = 9146;
  constexpr std::size_t kStatusColumn = 2;
  CString done;
  done.LoadString(2521);  // the text of a completed client, from the module's string table
  int notDone = 0;
  for (const zd::ui::ConsoleBackend::PrintedRow& row : console.PrintedRows()) {
    if (row.dialogTemplate != kStatusDialog || row.listId != kResultList || row.cells.size() <= kStatusColumn) continue;
    if (row.cells[kStatusColumn] != done.str()) ++notDone;
  }
  return notDone;
}

void PrintTranscript(const zd::ui::ScriptedBackend& backend, std::ostream& out) {
  for (const std::string& line : backend.Transcript()) out << line << '\n';
}

// Runs a command's work; whatever stops it is one line "zdhost <command>: <why>" and exit code 1.
template <class Work>
int Guarded(const char* command, std::ostream& err, Work work) {
  try {
    return work();
  } catch (const std::exception& error) {
    err << "zdhost " << command << ": " << error.what() << '\n';
    return 1;
  }
}

}  // namespace

CLI::App* BackupCommand::Define(CLI::App& app) {
  CLI::App* backup = app.add_subcommand("backup", "back clients up to a backup location without the Backup dialog");
  backup->add_option("--to", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  backup->add_option("--script", m_script, "a script file that answers the status dialog (default: the console)");
  backup->add_option("CLIENT-ID", m_clients, "the clients (default: every client of the current data location)");
  backup->footer("On the console, Ctrl-C or Enter aborts the run between two clients, after asking.");
  return backup;
}

int BackupCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("backup", err, [&] {
    ServiceSession session(options.profileFolder);
    if (m_location.empty()) throw SessionError("no backup location given");
    BackupNoDlgIn input;
    input.destination = DosLocation(m_location);
    input.clients = ChosenClients(m_clients);
    DWORD failures = 0;
    int notDone = 0;
    ULONG answer = 0;
    if (!m_script.empty()) {
      zd::ui::ScriptedBackend backend;
      backend.LoadFile(m_script);
      zd::ui::ScopedBackend scoped(backend);
      answer = session.Invoke("RunBackupClientsNoDialog", &input, &failures);
      PrintTranscript(backend, out);
    } else {
      zd::ui::ConsoleOptions console;
      console.interactive = ::isatty(STDIN_FILENO) != 0;
      AbortableConsole backend(std::cin, out, console, TerminalKeyPressed);
      zd::ui::ScopedBackend scoped(backend);
      InterruptWatch interrupts;
      answer = session.Invoke("RunBackupClientsNoDialog", &input, &failures);
      notDone = ClientsNotDone(backend);
    }
    if (answer != kServiceRan) throw SessionError("the unattended backup answered " + std::to_string(answer));
    if (failures != 0) {
      err << "zdhost backup: the backup to " << input.destination << " did not finish\n";
      return 1;
    }
    if (notDone != 0) {
      err << "zdhost backup: " << notDone << (notDone == 1 ? " client was" : " clients were") << " not backed up to "
          << input.destination << "\n";
      return 1;
    }
    return 0;
  });
}

CLI::App* FilesCommand::Define(CLI::App& app) {
  CLI::App* files = app.add_subcommand("files", "list the files that make up a client, one path a line");
  files->add_option("CLIENT-ID", m_client, "a client of the current data location")->required();
  return files;
}

int FilesCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("files", err, [&] {
    ServiceSession session(options.profileFolder);
    const CTaxCID id(m_client.c_str());
    if (!id.bIsValCID()) throw SessionError("'" + m_client + "' is not a client ID");
    CTaxCltKey key;
    if (!key.bAttach(id, false)) throw SessionError("no client " + id.GetString().str() + " in the current data location");
    std::deque<std::string> paths;
    const ULONG answer = session.Invoke("GetListOfClientFiles", &key, &paths);
    if (answer != kServiceDone) throw SessionError("the file listing answered " + std::to_string(answer));
    for (const std::string& path : paths) out << path << '\n';
    return 0;
  });
}

CLI::App* CatalogueCommand::Define(CLI::App& app) {
  CLI::App* catalogue = app.add_subcommand("catalogue", "list the clients stored in a backup location (it is only read)");
  catalogue->add_option("LOCATION", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  return catalogue;
}

int CatalogueCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("catalogue", err, [&] {
    ServiceSession session(options.profileFolder);
    const std::deque<CCltRef> clients = ReadCatalogue(DosLocation(m_location));
    out << std::left << std::setw(12) << "ID" << std::setw(42) << "Name" << std::setw(14) << "System" << "Year end\n";
    for (const CCltRef& ref : clients)
      out << std::left << std::setw(12) << ref.GetCltID().GetData() << std::setw(42) << ref.GetName().GetString()
          << std::setw(14) << lpstrSysToStr(ref.GetSys()) << ref.GetFYE().Format().GetString() << "\n";
    return 0;
  });
}

CLI::App* RunServiceCommand::Define(CLI::App& app) {
  CLI::App* run = app.add_subcommand("run", "run a dialog service of the module, driven by a script file");
  run->add_option("SERVICE", m_service, "RunBackupClientsDialog or RunRestoreClientsDialog")->required();
  run->add_option("--script", m_script, "the script file that answers the dialogs (docs/scripts.md)")->required();
  return run;
}

int RunServiceCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("run", err, [&] {
    if (std::find(kDialogServices.begin(), kDialogServices.end(), m_service) == kDialogServices.end())
      throw SessionError(m_service + " is not a dialog service zdhost can run");
    zd::ui::ScriptedBackend backend;
    backend.LoadFile(m_script);
    ServiceSession session(options.profileFolder);
    zd::ui::ScopedBackend scoped(backend);
    const ULONG answer = session.Invoke(m_service.c_str(), nullptr, nullptr);
    PrintTranscript(backend, out);
    if (answer != kServiceRan && answer != kServiceDone) {
      err << "zdhost run: " << m_service << " did not do its work (it answered " << answer << ")\n";
      return 1;
    }
    return 0;
  });
}

}  // namespace zdhost
