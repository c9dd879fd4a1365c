/*
 * Runs a selection dialog through the module's service and reports what its status dialogs did.
 * RunSelectionDialog refuses the console, opens the session, checks the privilege and checks the
 * service's answer before anything is reported. ReportSelectionRun stands apart so that a caller
 * that invokes its service itself can report in the same words.
 */
#include "app/SelectionDialogRun.h"

#include <algorithm>
#include <vector>

#include "app/RunSummary.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"
#include "app/UserInterface.h"

namespace zdhost {

namespace {

constexpr ULONG kServiceRan = 2;
// How the document status dialog begins its message about files it could not copy.
constexpr const char* kFilesNotCopied = "Not everything was copied:";

// Such files show up as a message of the run and not as a document row, so the messages must be
// searched for one that begins with this text.
bool SomeFileNotCopied(const StatusRunResult& run) {
  return std::any_of(run.messages.begin(), run.messages.end(),
                     [](const std::string& text) { return text.rfind(kFilesNotCopied, 0) == 0; });
}

}  // namespace

int RunSelectionDialog(const SelectionDialog& dialog, const HostOptions& options, const std::string& script,
                       std::ostream& out, std::ostream& err) {
  // The title's first word names the dialog in the refusal below: "Restore dialog" gives
  // "Restore".
  const std::string title = dialog.title;
  // A selection dialog needs a window or a script: the console shows only status dialogs.
  if (ChooseUi(options.ui, !script.empty()) == UiKind::Console)
    throw SessionError("the console cannot show the " + title.substr(0, title.find(' ')) +
                       " dialog: run it on a desktop (--ui gui) or give its answers in a script file with --script "
                       "FILE (docs/scripts.md)");
  ServiceSession session(options);
  if (dialog.privilege) RequirePrivilege(*dialog.privilege, dialog.work);
  // Set inside the callback. It stays 0 if the service is not invoked, which the check after the
  // run treats as a failure.
  ULONG answer = 0;
  const StatusRunResult run = RunStatusDialog(options, {script, false}, out, err, [&] {
    answer = session.Invoke(dialog.service, nullptr, nullptr);
  });
  if (answer != kServiceRan) throw SessionError("the " + title + "'s service answered " + std::to_string(answer));
  return ReportSelectionRun(run, dialog, title, out, err);
}

int ReportSelectionRun(const StatusRunResult& run, const SelectionDialog& dialog, const std::string& title,
                       std::ostream& out, std::ostream& err) {
  int exitCode = kExitDone;
  // The message is tested as well as the rows, so that a run in which no file could be copied
  // still says "0 files".
  if (!run.documentRows.empty() || SomeFileNotCopied(run)) {
    out << title << ": " << run.documentRows.size() << (run.documentRows.size() == 1 ? " file" : " files")
        << " of documents and settings copied\n";
    if (SomeFileNotCopied(run)) {
      err << "zdhost " << dialog.command << ": not every file of the documents and settings was copied\n";
      exitCode = kExitFailed;
    }
  }
  // Without a client status dialog there are no client outcomes. The "no client" line is for a run
  // that copied no documents either; otherwise the file line above has already told the result.
  if (!run.opened) {
    if (run.documentRows.empty() && !SomeFileNotCopied(run)) out << title << ": no client was " << dialog.verb << "\n";
    return exitCode;
  }
  // The person chose in the dialog, so the rows themselves are the list of clients. Each one
  // therefore finds a row, and none can come out as not reached.
  std::vector<AskedClient> clients;
  for (const StatusRow& row : run.rows) clients.push_back({row.id, row.name});
  RunSummary summary(dialog.command, title);
  summary.Add(StatusOutcomes(clients, run, {}));
  // The larger code wins, so a file that was not copied keeps the run failed although every client
  // is done.
  return std::max(exitCode, summary.Finish(out, err, false));
}

}  // namespace zdhost
