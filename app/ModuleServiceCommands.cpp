/*
 * Invokes module services through a ServiceSession and turns their numeric answers into output or
 * an exit code. FilesCommand attaches a client key and prints the paths that the service puts into
 * a deque. RunServiceCommand calls one of the dialog services while a GUI or scripted backend is
 * in scope. Both work inside Guarded and refuse by throwing SessionError.
 */
#include "app/ModuleServiceCommands.h"

#include <algorithm>
#include <array>
#include <deque>

#include <ui/gui.h>
#include <ui/scripted.h>

#include "app/ClientChoice.h"
#include "app/ServiceSession.h"
#include "app/UserInterface.h"
#include "host/clients/cltkey.h"

namespace zdhost {

namespace {

// Only RunServiceCommand accepts this answer as success, beside kServiceDone; the file listing
// accepts kServiceDone alone.
constexpr ULONG kServiceRan = 2;
constexpr ULONG kServiceDone = 1;
// The dialog services take no records.
constexpr std::array<const char*, 2> kDialogServices = {"RunBackupClientsDialog", "RunRestoreClientsDialog"};

}  // namespace

CLI::App* FilesCommand::Define(CLI::App& app) {
  CLI::App* files = app.add_subcommand("files", "list the files that make up a client, one path a line");
  files->add_option("CLIENT-ID", m_client, "a client of the current data location")->required();
  files->add_flag("--dos", m_dos, "the module's own DOS paths instead of the Linux paths");
  return files;
}

int FilesCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("files", err, [&] {
    ServiceSession session(options);
    const CTaxCID id(m_client.c_str());
    if (!id.bIsValCID()) throw SessionError("'" + m_client + "' is not a client ID");
    CTaxCltKey key;
    if (!key.bAttach(id, false)) throw SessionError("no client " + id.GetString().str() + " in the current data location");
    std::deque<std::string> paths;
    // The module's entries take their records as untyped pointers, so the compiler does not check
    // that the key and the deque of std::string are what the service expects. Changing either type
    // here has to be matched in the service.
    const ULONG answer = session.Invoke("GetListOfClientFiles", &key, &paths);
    // Checked before the first path is printed, so a listing that is refused writes nothing to
    // out.
    if (answer != kServiceDone) throw SessionError("the file listing answered " + std::to_string(answer));
    for (const std::string& path : paths) out << (m_dos ? path : LinuxPath(path)) << '\n';
    return kExitDone;
  });
}

CLI::App* RunServiceCommand::Define(CLI::App& app) {
  CLI::App* run = app.add_subcommand("run", "run a dialog service of the module, in the GUI or driven by a script file");
  run->add_option("SERVICE", m_service, "RunBackupClientsDialog or RunRestoreClientsDialog")->required();
  run->add_option("--script", m_script, "the script file that answers the dialogs (docs/scripts.md), with --ui script");
  return run;
}

int RunServiceCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("run", err, [&] {
    // The comparison is exact, including case, and comes before any backend or session is created.
    if (std::find(kDialogServices.begin(), kDialogServices.end(), m_service) == kDialogServices.end())
      throw SessionError(m_service + " is not a dialog service zdhost can run");
    const UiKind ui = ChooseUi(options.ui, !m_script.empty());
    if (ui == UiKind::Console)
      throw SessionError("the console cannot show the dialogs of " + m_service + ": use --ui gui or a script");
    ULONG answer = 0;
    if (ui == UiKind::Gui) {
      // Destruction runs in reverse: the scoped registration ends first, then the session, and the
      // backend last. The backend therefore outlives both, and the scripted branch keeps the same
      // order.
      zd::ui::GuiBackend gui;
      ServiceSession session(options);
      zd::ui::ScopedBackend scoped(gui);
      answer = session.Invoke(m_service.c_str(), nullptr, nullptr);
    } else {
      zd::ui::ScriptedBackend backend;
      backend.LoadFile(m_script);
      ServiceSession session(options);
      zd::ui::ScopedBackend scoped(backend);
      answer = session.Invoke(m_service.c_str(), nullptr, nullptr);
      // Printed before the answer is judged, so the transcript also appears for a run that ends as
      // failed.
      if (!options.quiet)
        for (const std::string& line : backend.Transcript()) out << line << '\n';
    }
    // Answers 1 and 2 end in exit code 0. Any other, such as the initial 0, is named on err and
    // ends in exit code 1.
    if (answer != kServiceRan && answer != kServiceDone) {
      err << "zdhost run: " << m_service << " did not do its work (it answered " << answer << ")\n";
      return kExitFailed;
    }
    return kExitDone;
  });
}

}  // namespace zdhost
