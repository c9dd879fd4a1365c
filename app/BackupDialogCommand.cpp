#include "app/BackupDialogCommand.h"

#include <algorithm>
#include <vector>

#include "app/ClientChoice.h"
#include "app/RunSummary.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"
#include "app/UserInterface.h"

namespace zdhost {

namespace {

constexpr ULONG kServiceRan = 2;
// How the document status dialog begins its message about files it could not copy.
constexpr const char* kFilesNotCopied = "Not everything was copied:";

bool SomeFileNotCopied(const StatusRunResult& run) {
  return std::any_of(run.messages.begin(), run.messages.end(),
                     [](const std::string& text) { return text.rfind(kFilesNotCopied, 0) == 0; });
}

}  // namespace

CLI::App* BackupDialogCommand::Define(CLI::App& app) {
  CLI::App* dialog = app.add_subcommand(
      "backup-dialog", "the Backup dialog: choose clients or documents and settings, where they go, and back them up");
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
    // The Backup dialog is a selection dialog: the console shows only status dialogs.
    if (ChooseUi(options.ui, !m_script.empty()) == UiKind::Console)
      throw SessionError(
          "the console cannot show the Backup dialog: run it on a desktop (--ui gui) or give its answers in a "
          "script file with --script FILE (docs/scripts.md)");
    ServiceSession session(options);
    ULONG answer = 0;
    const StatusRunResult run = RunStatusDialog(options, {m_script, false}, out, err, [&] {
      answer = session.Invoke("RunBackupClientsDialog", nullptr, nullptr);
    });
    if (answer != kServiceRan) throw SessionError("the Backup dialog's service answered " + std::to_string(answer));

    int exitCode = kExitDone;
    if (!run.documentRows.empty() || SomeFileNotCopied(run)) {
      out << "Backup dialog: " << run.documentRows.size() << (run.documentRows.size() == 1 ? " file" : " files")
          << " of documents and settings copied\n";
      if (SomeFileNotCopied(run)) {
        err << "zdhost backup-dialog: not every file of the documents and settings was copied\n";
        exitCode = kExitFailed;
      }
    }
    if (!run.opened) {
      if (run.documentRows.empty() && !SomeFileNotCopied(run)) out << "Backup dialog: no client was backed up\n";
      return exitCode;
    }
    std::vector<AskedClient> backedUp;
    for (const StatusRow& row : run.rows) backedUp.push_back({row.id, row.name});
    RunSummary summary("backup-dialog", "Backup dialog");
    summary.Add(StatusOutcomes(backedUp, run, {}));
    return std::max(exitCode, summary.Finish(out, err, false));
  });
}

}  // namespace zdhost
