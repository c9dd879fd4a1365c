// `zdhost backup`: backs clients up to a backup location through the unattended backup service
// (RunBackupClientsNoDialog), on the console or driven by a script file, and says what happened to
// every client asked for.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace zdhost {

class BackupCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_location;
  std::string m_script;
  std::vector<std::string> m_clients;
};

}  // namespace zdhost
