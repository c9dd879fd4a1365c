// A selection dialog of the module as a person uses it from zdhost: its service (the Backup or the
// Restore dialog) runs in the GUI or answered by a script file, with the status dialog of what was
// chosen; then zdhost says what happened to every client, or how many files of documents and
// settings were copied. The console cannot show a selection dialog and is refused.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/Command.h"
#include "host/app/users.h"
#include "app/StatusRun.h"

namespace zdhost {

struct SelectionDialog {
  const char* command;  // "backup-dialog", in the error lines
  const char* service;  // "RunBackupClientsDialog"
  const char* title;    // "Backup dialog", which starts the summary lines
  const char* verb;     // "backed up", in "no client was backed up"
  std::optional<Privilege> privilege;  // what the user must hold for the dialog to open, if anything
  const char* work;                    // "back up clients", in the refusal
};

// The exit code: 0 when every client the dialog ran is done and every file chosen was copied (or
// nothing was chosen), else 1.
int RunSelectionDialog(const SelectionDialog& dialog, const HostOptions& options, const std::string& script,
                       std::ostream& out, std::ostream& err);

// What the status dialogs of a selection dialog did, said as every selection dialog says it: how
// many files of documents and settings were copied, then what happened to every client, each line
// starting with the title. The exit code, as above.
int ReportSelectionRun(const StatusRunResult& run, const SelectionDialog& dialog, const std::string& title,
                       std::ostream& out, std::ostream& err);

}  // namespace zdhost
