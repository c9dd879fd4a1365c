#include "app/FirmCommands.h"

#include "host/firm/builder.h"

namespace zdhost {

CLI::App* DemoCommand::Define(CLI::App& app) {
  CLI::App* demo = app.add_subcommand("demo", "build the demo firm into DIR (default: the profile folder)");
  demo->add_option("DIR", m_folder, "the folder for the demo firm's profile");
  return demo;
}

int DemoCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return host::firm::RunDemo(m_folder.empty() ? options.profileFolder : m_folder, out, err);
}

CLI::App* ClientsCommand::Define(CLI::App& app) {
  return app.add_subcommand("clients", "list the clients of the current data location");
}

int ClientsCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return host::firm::RunClients(options.profileFolder, out, err);
}

}  // namespace zdhost
