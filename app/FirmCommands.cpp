/*
 * Builds a firm with FirmBuilder for `demo` and passes `clients` straight on to RunClients. The
 * parse leaves the demo options in the command's members; Run carries them into a FirmOptions,
 * builds, and then reports from the builder. Only the demo run is wrapped in Guarded.
 */
#include "app/FirmCommands.h"

#include <filesystem>

#include "app/ClientChoice.h"
#include "app/ServiceSession.h"
#include "host/firm/builder.h"
#include "host/profile/profile.h"

namespace zdhost {

CLI::App* DemoCommand::Define(CLI::App& app) {
  CLI::App* demo = app.add_subcommand("demo", "build the demo firm into DIR (default: the profile folder)");
  demo->add_option("DIR", m_folder, "the folder for the demo firm's profile");
  // The range is checked only when the option is given; otherwise m_generated stays 0, which Run
  // reports as the demo firm.
  demo->add_option("--clients", m_generated, "a firm of this many generated clients instead of the demo firm's")
      ->check(CLI::Range(1, 30000));
  demo->add_option("--seed", m_seed, "what the generated clients and the files' bytes are made from");
  return demo;
}

int DemoCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("demo", err, [&] {
    host::firm::FirmOptions firm;
    // DIR wins over the profile folder. The path is made absolute and normalised so that the
    // command printed below also works from another directory: in /home/u, `demo x/../firm` gives
    // /home/u/firm.
    firm.folder = std::filesystem::absolute(m_folder.empty() ? options.profileFolder : m_folder).lexically_normal().string();
    firm.generatedClients = m_generated;
    firm.seed = m_seed;
    host::firm::FirmBuilder builder(firm);
    builder.Build();
    out << "Built the " << (m_generated > 0 ? "generated" : "demo") << " firm in " << firm.folder << ": "
        << builder.Clients().size() << " clients in " << ShownPath(host::firm::FirmBuilder::kDataPath)
        << ", documents in " << ShownPath(host::firm::FirmBuilder::kDocumentsPath) << ", a backup disk "
        << ShownPath(host::firm::FirmBuilder::kBackupDrive) << "\n";
    if (!options.quiet)
      out << "Back it up with: zdhost --profile " << firm.folder << " backup --to " << firm.folder << "/backup\n";
    return kExitDone;
  });
}

CLI::App* ClientsCommand::Define(CLI::App& app) {
  return app.add_subcommand("clients", "list the clients of the current data location");
}

int ClientsCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return host::firm::RunClients(options.profileFolder, out, err);
}

}  // namespace zdhost
