// `zdhost backup-dialog`: the Backup command as a person uses it, through the module's service
// RunBackupClientsDialog: the Backup dialog (category, clients or documents, destination, options),
// then the status dialog of what was chosen. The person answers them in the GUI, or a script file
// does; the command then says what happened to every client backed up.
#pragma once

#include <string>

#include "app/Command.h"

namespace zdhost {

class BackupDialogCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_script;
};

}  // namespace zdhost
