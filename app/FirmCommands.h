// `zdhost demo [DIR] [--clients N]` and `zdhost clients`: a firm made by the firm builder (the demo
// firm, or N generated clients) and the current data location's clients.
#pragma once

#include <cstdint>
#include <string>

#include "app/Command.h"

namespace zdhost {

class DemoCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_folder;
  int m_generated = 0;
  std::uint32_t m_seed = 2019;
};

class ClientsCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;
};

}  // namespace zdhost
