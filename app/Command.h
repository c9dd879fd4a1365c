// One subcommand of zdhost: it adds itself and its options to the command line and runs when the
// user chose it. Run answers the exit code; failures are one line on err.
#pragma once

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace zdhost {

// The global options, which every subcommand may use; they stand before or after the subcommand's
// name. A new one is a member here and its definition in CommandLine::DefineGlobalOptions.
struct HostOptions {
  std::string profileFolder;  // --profile, or the default profile folder
  bool profileGiven = false;  // --profile was given
  bool quiet = false;         // -q: only the summary and the errors
  bool verbose = false;       // -v: the debug log's channels on standard error
  std::string ui{};           // --ui: gui, console or script; empty when not given
};

// The exit codes every command keeps to.
constexpr int kExitDone = 0;         // everything asked for was done
constexpr int kExitFailed = 1;       // something asked for was not done, or the command was refused
constexpr int kExitUsage = 2;        // the command line does not parse
constexpr int kExitInterrupted = 130;  // Ctrl-C stopped the run

class Command {
 public:
  virtual ~Command() = default;
  // Adds the subcommand to the command line and answers it.
  virtual CLI::App* Define(CLI::App& app) = 0;
  virtual int Run(const HostOptions& options, std::ostream& out, std::ostream& err) = 0;
};

}  // namespace zdhost
