// `zdhost decrypt` and `zdhost depreciation`: the reading side of the encryption component and
// the depreciation application's open client.
#pragma once

#include "app/Command.h"
#include "products/encryption/decrypt_command.h"

namespace zdhost {

class DecryptCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  products::encryption::DecryptCommand m_args;
};

class DepreciationCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_action;
  std::string m_client;
};

}  // namespace zdhost
