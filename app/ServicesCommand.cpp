/*
 * Loads the module through the host's module table, without making a ServiceSession, and prints
 * one service name a line; a ModuleError becomes one error line and exit code 1.
 */
#include "app/ServicesCommand.h"

#include "app/ModuleLoader.h"
#include "host/app/app.h"

namespace zdhost {

CLI::App* ServicesCommand::Define(CLI::App& app) {
  return app.add_subcommand("services", "load the zdbr module and list the services it registers");
}

int ServicesCommand::Run(const HostOptions& /*options*/, std::ostream& out, std::ostream& err) {
  try {
    const HostModule module = LoadModule(ModulePath(), *wtxGetApp()->Mods());
    for (const CServiceInfo& service : module.info.GetServices()) out << service.GetServiceName().str() << '\n';
    return 0;
  } catch (const ModuleError& e) {
    err << "zdhost: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace zdhost
