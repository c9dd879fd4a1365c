#include "app/CommandLine.h"

#include "app/FirmCommands.h"
#include "app/ModuleServiceCommands.h"
#include "app/ProductCommands.h"
#include "app/ServicesCommand.h"
#include "host/profile/profile.h"

namespace zdhost {

CommandLine::CommandLine()
    : m_app("zdhost - the Zandrel host application: backs up and restores tax clients through the zdbr module") {
  m_app.add_option("--profile", m_profile,
                   "the host profile folder (default: $XDG_DATA_HOME/zandrel or ~/.local/share/zandrel)");
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<DemoCommand>());
  commands.push_back(std::make_unique<ClientsCommand>());
  commands.push_back(std::make_unique<ServicesCommand>());
  commands.push_back(std::make_unique<BackupCommand>());
  commands.push_back(std::make_unique<FilesCommand>());
  commands.push_back(std::make_unique<CatalogueCommand>());
  commands.push_back(std::make_unique<RunServiceCommand>());
  commands.push_back(std::make_unique<DecryptCommand>());
  commands.push_back(std::make_unique<DepreciationCommand>());
  for (auto& command : commands) {
    CLI::App* sub = command->Define(m_app);
    m_commands.emplace_back(sub, std::move(command));
  }
  m_app.require_subcommand(0, 1);
}

int CommandLine::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    m_app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return m_app.exit(e, out, err);
  }
  HostOptions options;
  options.profileFolder = m_profile.empty() ? host::Profile::DefaultFolder() : m_profile;
  for (auto& [sub, command] : m_commands)
    if (sub->parsed()) return command->Run(options, out, err);
  out << m_app.help();
  return 0;
}

}  // namespace zdhost
