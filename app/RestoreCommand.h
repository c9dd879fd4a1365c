// `zdhost restore`: restores clients from a backup location into the current data location through
// the module's client status dialog in restore mode, started as the Restore dialog starts it; the
// overwrite question is asked at the terminal or answered by --yes-to-all.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace zdhost {

class RestoreCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_location;
  std::string m_script;
  bool m_yesToAll = false;
  std::vector<std::string> m_clients;
};

}  // namespace zdhost
