// `zdhost demo [DIR]` and `zdhost clients`: the firm builder's demo firm and the current data
// location's clients.
#pragma once

#include "app/Command.h"

namespace zdhost {

class DemoCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_folder;
};

class ClientsCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;
};

}  // namespace zdhost
