/*
 * Describes the Restore dialog to the shared selection dialog runner, which does the work. Define
 * stores the script path that Run passes on; an empty path means that no script answers the
 * dialogs.
 */
#include "app/RestoreDialogCommand.h"

#include "app/ClientChoice.h"
#include "app/SelectionDialogRun.h"

namespace zdhost {

CLI::App* RestoreDialogCommand::Define(CLI::App& app) {
  CLI::App* dialog = app.add_subcommand(
      "restore-dialog", "the Restore dialog: choose a backup, the clients or documents and settings, and restore them");
  dialog->add_option("--script", m_script,
                     "the script file that answers the dialogs (docs/scripts.md); without it the dialogs show on the "
                     "desktop");
  dialog->footer(
      "Exit code: 0 when every client restored is done and every file of the documents and settings\n"
      "chosen was copied (or nothing was chosen), else 1.");
  return dialog;
}

int RestoreDialogCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("restore-dialog", err, [&] {
    // The fields are positional: command, service, title, verb, privilege, work. The runner takes
    // the title's first word for its console refusal, giving "the Restore dialog".
    const SelectionDialog dialog{"restore-dialog", "RunRestoreClientsDialog", "Restore dialog", "restored",
                                 Privilege::RestoreClients, "restore clients"};
    return RunSelectionDialog(dialog, options, m_script, out, err);
  });
}

}  // namespace zdhost
