/*
 * Adds the backup-dialog subcommand with its single script option, then passes that script and a
 * description of the service, its labels and the required privilege to the selection dialog run,
 * whose result becomes the exit code.
 */
#include "app/BackupDialogCommand.h"

#include "app/ClientChoice.h"
#include "app/SelectionDialogRun.h"

namespace zdhost {

CLI::App* BackupDialogCommand::Define(CLI::App& app) {
  CLI::App* dialog = app.add_subcommand(
      "backup-dialog", "the Backup dialog: choose clients or documents and settings, where they go, and back them up");
  // m_script stays empty when the option is not given, and Run hands it on as it is.
  dialog->add_option("--script", m_script,
                     "the script file that answers the dialogs (docs/scripts.md); without it the dialogs show on the "
                     "desktop");
  dialog->footer(
      "Exit code: 0 when every client backed up is done and every file of the documents and settings\n"
      "chosen was copied (or nothing was chosen), else 1.");
  return dialog;
}

int BackupDialogCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("backup-dialog", err, [&] {
    const SelectionDialog dialog{"backup-dialog", "RunBackupClientsDialog", "Backup dialog", "backed up",
                                 Privilege::BackupClients, "back up clients"};
    return RunSelectionDialog(dialog, options, m_script, out, err);
  });
}

}  // namespace zdhost
