// The zdhost commands that run one module service as it is: `files` (the file listing) and `run`
// (a dialog service, in the GUI or driven by a script). `backup`, `restore`, `verify` and `catalogue` have files
// of their own.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace zdhost {

class FilesCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_client;
  bool m_dos = false;
};

class RunServiceCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_service;
  std::string m_script;
};

}  // namespace zdhost
