// `zdhost receive-from DATAFILE`: Receive From as a person uses it. zdhost checks the data file
// and unpacks it into a new folder of its own (host/transfer/datafile.h), then the module's
// RunReceiveFromClientsDialog runs the Restore dialog on that folder and removes it afterwards.
// The password comes from --password-file, or is asked on the terminal when the file needs one.
#pragma once

#include <string>

#include "app/Command.h"

namespace zdhost {

class ReceiveFromCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  std::string m_dataFile;
  std::string m_passwordFile;
  std::string m_script;
};

}  // namespace zdhost
