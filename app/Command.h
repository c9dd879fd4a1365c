// One subcommand of zdhost: it adds itself and its options to the command line and runs when the
// user chose it. Run answers the exit code; failures are one line on err.
#pragma once

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace zdhost {

// What every subcommand may use of the command line.
struct HostOptions {
  std::string profileFolder;  // --profile, or the default profile folder
};

class Command {
 public:
  virtual ~Command() = default;
  // Adds the subcommand to the command line and answers it.
  virtual CLI::App* Define(CLI::App& app) = 0;
  virtual int Run(const HostOptions& options, std::ostream& out, std::ostream& err) = 0;
};

}  // namespace zdhost
