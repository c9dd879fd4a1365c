// `zdhost send-to`: Send To as a person uses it. The module's RunSendToClientsDialog shows the
// Backup dialog in a Send To mode over a new working folder; once the person pressed OK and the
// copies are made, zdhost packs the folder into the data file (host/transfer/datafile.h) and
// delivers it: into the folder the dialog named (--file), or as the attachment of an e-mail to the
// recipient through the profile's mail server (--email ADDRESS). The working folder goes at the end.
#pragma once

#include <string>

#include "app/Command.h"

namespace zdhost {

class SendToCommand : public Command {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(const HostOptions& options, std::ostream& out, std::ostream& err) override;

 private:
  bool m_toFile = false;
  std::string m_email;
  std::string m_script;
};

}  // namespace zdhost
