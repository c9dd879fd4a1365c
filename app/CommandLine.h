// zdhost's command line: the global options and one Command per subcommand.
#pragma once

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Command.h"

namespace zdhost {

class CommandLine {
 public:
  CommandLine();

  // Parses the arguments and runs the chosen subcommand (the help without one); the exit code. A
  // command line that does not parse is "zdhost: <why>" on err and exit code 2.
  int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

 private:
  void DefineGlobalOptions();

  CLI::App m_app;
  HostOptions m_options;
  std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> m_commands;
};

}  // namespace zdhost
