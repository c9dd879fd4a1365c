// `zdhost restore-dialog`: the Restore command as a person uses it, through the module's service
// RunRestoreClientsDialog: the Restore dialog (category, source, clients or documents), then the
// status dialog of what was chosen. The person answers them in the GUI, or a script file does; the
// command then says what happened to every client restored.
#pragma once

#include <string>

#include "app/Command.h"

namespace zdhost {

class RestoreDialogCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_script;
};

}  // namespace zdhost
