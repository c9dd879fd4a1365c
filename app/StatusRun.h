// One run of the module's client status dialog as zdhost shows it, for `backup` and `restore`: in
// the GUI (the person presses its buttons and answers its questions), on the console (the run's lines and progress bar on the output, message boxes and questions on the
// error stream, Ctrl-C or Enter to abort between two clients) or driven by a script file (its
// transcript printed when the run ends). Either way the rows of the dialog's result list are
// printed and kept, so that the command can say what happened to every client.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <win32/types.h>

#include "app/Command.h"

namespace zdhost {

// One row of the status dialog's result list.
struct StatusRow {
  std::string id;
  std::string name;
  std::string status;  // the completion text: "Done", "Not Completed, ..."
};

// One row of the document status dialog's list: a file that was copied.
struct DocumentRow {
  std::string product;
  std::string document;
  std::string file;
};

struct StatusRunResult {
  std::vector<StatusRow> rows;  // in the list's order
  std::vector<DocumentRow> documentRows;  // of the document status dialog, when one ran
  std::vector<std::string> messages;      // the texts of the message boxes shown, in order
  bool opened = false;          // the status dialog was shown
  INT_PTR dialogResult = 0;     // how it closed: IDCANCEL after a confirmed abort
  bool interrupted = false;     // Ctrl-C stopped the run
};

struct StatusRunSettings {
  std::string script;     // a script file that answers instead of the console
  bool yesToAll = false;  // the overwrite question is answered Yes To All
};

// Runs work, which opens the status dialog, with the backend the settings and the global options
// choose. A script file that cannot be read throws before work runs (zd::ui::script::ScriptError).
StatusRunResult RunStatusDialog(const HostOptions& options, const StatusRunSettings& settings, std::ostream& out,
                                std::ostream& err, const std::function<void()>& work);

}  // namespace zdhost
