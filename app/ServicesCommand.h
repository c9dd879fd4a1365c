// `zdhost services`: loads the module and lists the services it registered, in its order.
#pragma once

#include "app/Command.h"

namespace zdhost {

class ServicesCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;
};

}  // namespace zdhost
