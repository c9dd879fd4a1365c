// `zdhost verify`: checks each client of a backup location against the data location, file by file
// through content hashes (a client archive by its entries), and lists every file that differs, is
// missing from the data location or is only in it. Exit code 0 only when every client matches.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace zdhost {

class VerifyCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_location;
  std::vector<std::string> m_clients;
};

}  // namespace zdhost
