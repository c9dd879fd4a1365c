/*
 * Restores the asked-for clients from a backup location and reports on each one. Run opens a
 * session, checks the privilege, lets the location sort the clients into chosen and left out, and
 * runs the status dialog over the chosen ones. The dialog's rows and the left-out reasons then
 * merge into one summary, which supplies the exit code.
 */
#include "app/RestoreCommand.h"

#include <algorithm>

#include "app/BackupLocation.h"
#include "app/ClientChoice.h"
#include "app/RunSummary.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"

namespace zdhost {

namespace {

constexpr UINT kAlreadyExistsTextId = 2523;  // the module's string of a client kept by answering No

// A kept client is recognised by its row's text, since the run result carries no separate flag for
// it. The whole status must equal the module's string, so the text is loaded from the module and
// not spelled out here.
bool AnsweredNo(const StatusRunResult& run) {
  CString text;
  text.LoadString(kAlreadyExistsTextId);
  return std::any_of(run.rows.begin(), run.rows.end(), [&](const StatusRow& row) { return row.status == text.str(); });
}

}  // namespace

CLI::App* RestoreCommand::Define(CLI::App& app) {
  CLI::App* restore = app.add_subcommand(
      "restore", "restore clients from a backup location into the current data location (the Restore Status dialog)");
  restore->add_option("--from", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  restore->add_flag("--yes-to-all", m_yesToAll, "overwrite clients that exist in the data location without asking");
  restore->add_option("--script", m_script, "a script file that answers the status dialog (with --ui script)");
  restore->add_option("CLIENT-ID", m_clients, "the clients (default: every client the backup location holds)");
  restore->footer("A client that exists in the data location is overwritten only after asking at the terminal, or\n"
                  "with --yes-to-all; without a terminal it is kept. Ctrl-C or Enter aborts between two clients.\n"
                  "Exit code: 0 when every client asked for was restored, 130 after Ctrl-C, else 1.");
  return restore;
}

int RestoreCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("restore", err, [&] {
    ServiceSession session(options);
    RequirePrivilege(Privilege::RestoreClients, "restore clients");
    if (m_location.empty()) throw SessionError("no backup location given");
    BackupLocation location(m_location);
    const std::string destination = DataLocation();
    const LocationChoice choice = location.Choose(m_clients);
    if (!options.quiet && !choice.chosen.empty())
      out << "Restoring " << choice.chosen.size() << (choice.chosen.size() == 1 ? " client" : " clients") << " from "
          << location.Shown() << " into the data location " << ShownPath(destination) << "\n";

    // With no client chosen the dialog is skipped and this stays without rows, so the summary
    // takes its reasons from choice.leftOut.
    StatusRunResult run;
    if (!choice.chosen.empty())
      run = RunStatusDialog(options, {m_script, m_yesToAll}, out, err, [&] { location.Module().Restore(choice.chosen); });
    if (!m_yesToAll && AnsweredNo(run))
      err << "zdhost restore: clients that exist in the data location were kept; --yes-to-all overwrites them\n";
    RunSummary summary("restore", "Restore from " + location.Shown());
    // Built from the clients asked for, not the ones chosen, so a client left out before the run
    // still counts against the exit code.
    summary.Add(StatusOutcomes(choice.asked, run, choice.leftOut));
    return summary.Finish(out, err, run.interrupted);
  });
}

}  // namespace zdhost
