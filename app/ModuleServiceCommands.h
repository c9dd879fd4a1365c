// The zdhost commands that run the module's services: `backup` (the unattended backup, on the
// console or driven by a script), `files` (the file listing), `catalogue` (a backup location's
// catalogue, read through the module) and `run` (a dialog service driven by a script).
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

class FilesCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_client;
};

class CatalogueCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_location;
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
