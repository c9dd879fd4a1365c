// `zdhost catalogue`: the clients a backup location holds, read from its list file through the
// module's catalogue (it is only read); with --rebuild, the list file made anew from the
// location's client folders by the catalogue's own rebuild, saying what it found. Without a
// profile it reads the location alone.
#pragma once

#include <string>

#include "app/Command.h"

namespace zdhost {

class CatalogueCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  int Rebuild(const std::string& location, const HostOptions& options, std::ostream& out, std::ostream& err);

  std::string m_location;
  bool m_rebuild = false;
};

}  // namespace zdhost
