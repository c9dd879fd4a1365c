/*
 * Builds the whole command line in the constructor and lets Run carry out at most one subcommand.
 * CLI11 writes parsed values straight into m_options and into the members of the Command objects,
 * so both must stay where they are for as long as m_app parses. Run then copies the global
 * options, fills in the default profile folder, attaches the debug log for the length of the
 * command and hands over to the command whose subcommand was parsed.
 */
#include "app/CommandLine.h"

#include "app/BackupCommand.h"
#include "app/BackupDialogCommand.h"
#include "app/CatalogueCommand.h"
#include "app/FirmCommands.h"
#include "app/ModuleServiceCommands.h"
#include "app/ProductCommands.h"
#include "app/ReceiveFromCommand.h"
#include "app/RestoreCommand.h"
#include "app/RestoreDialogCommand.h"
#include "app/SendToCommand.h"
#include "app/ServicesCommand.h"
#include "app/UserInterface.h"
#include "app/VerifyCommand.h"
#include "host/app/log.h"
#include "host/profile/profile.h"

namespace zdhost {

namespace {

// The debug log's lines on a stream for as long as a command runs.
class LogOnStream {
 public:
  // The stored pointer is null when the log is off, and the destructor detaches the same pointer
  // that was attached here. The stream is only borrowed, so it must outlive this object.
  LogOnStream(std::ostream& stream, bool on) : m_stream(on ? &stream : nullptr) { host::DebugLog::Attach(m_stream); }
  ~LogOnStream() { host::DebugLog::Detach(m_stream); }
  LogOnStream(const LogOnStream&) = delete;
  LogOnStream& operator=(const LogOnStream&) = delete;

 private:
  std::ostream* m_stream;
};

}  // namespace

CommandLine::CommandLine()
    : m_app("zdhost - the Zandrel host application: backs up, checks and restores tax clients through the zdbr "
            "module",
            "zdhost") {
  DefineGlobalOptions();
  m_app.footer("Exit codes: 0 when everything asked for was done, 1 when something was not (or the command was\n"
               "refused), 2 when the command line does not parse, 130 when Ctrl-C stopped the run.");
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<DemoCommand>());
  commands.push_back(std::make_unique<ClientsCommand>());
  commands.push_back(std::make_unique<ServicesCommand>());
  commands.push_back(std::make_unique<BackupCommand>());
  commands.push_back(std::make_unique<BackupDialogCommand>());
  commands.push_back(std::make_unique<RestoreCommand>());
  commands.push_back(std::make_unique<VerifyCommand>());
  commands.push_back(std::make_unique<FilesCommand>());
  commands.push_back(std::make_unique<CatalogueCommand>());
  commands.push_back(std::make_unique<SendToCommand>());
  commands.push_back(std::make_unique<ReceiveFromCommand>());
  commands.push_back(std::make_unique<RunServiceCommand>());
  commands.push_back(std::make_unique<RestoreDialogCommand>());
  commands.push_back(std::make_unique<DecryptCommand>());
  commands.push_back(std::make_unique<DepreciationCommand>());
  for (auto& command : commands) {
    // Define binds options to members of the command object. Moving the unique_ptr afterwards
    // moves only the pointer, not the object, so those bindings stay valid. The App pointer is
    // owned by m_app.
    CLI::App* sub = command->Define(m_app);
    sub->fallthrough();  // the global options may follow the subcommand's name
    m_commands.emplace_back(sub, std::move(command));
  }
  // Zero is allowed so that a bare `zdhost` gets through the parse and reaches the help text at
  // the end of Run.
  m_app.require_subcommand(0, 1);
}

void CommandLine::DefineGlobalOptions() {
  m_app.set_version_flag("--version", std::string("zdhost ") + ZDHOST_VERSION);
  m_app.add_option("--profile", m_options.profileFolder,
                   "the host profile folder (default: $XDG_DATA_HOME/zandrel or ~/.local/share/zandrel)");
  m_app.add_flag("-q,--quiet", m_options.quiet, "print only the summary and the errors");
  m_app.add_flag("-v,--verbose", m_options.verbose, "show the debug log's channels on standard error");
  // A name outside UiNames() fails in the parse, so Run answers exit code 2 before any command
  // starts. Left out, the option leaves ui empty.
  m_app.add_option("--ui", m_options.ui,
                   "where the module's dialogs show: gui (windows), console (the terminal) or script (--script FILE); "
                   "default: the GUI when a display is available, else the console")
      ->check(CLI::IsMember(UiNames()));
}

int CommandLine::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    m_app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as a ParseError whose exit code is 0, so they are told
    // apart from real errors here and print to out.
    if (e.get_exit_code() == 0) return m_app.exit(e, out, err);  // --help, --version
    err << "zdhost: " << e.what() << "\n" << "Run 'zdhost --help' or 'zdhost SUBCOMMAND --help' for the usage.\n";
    return kExitUsage;
  }
  // Works on a copy, so the default folder never gets into m_options. profileGiven has to be set
  // before the default is filled in; an empty --profile value counts as not given.
  HostOptions options = m_options;
  options.profileGiven = !options.profileFolder.empty();
  if (!options.profileGiven) options.profileFolder = host::Profile::DefaultFolder();
  // Declared before the loop so that it lives until the command has returned, and the log is
  // detached on every way out, an exception included.
  const LogOnStream log(err, options.verbose);
  for (auto& [sub, command] : m_commands)
    if (sub->parsed()) return command->Run(options, out, err);
  out << m_app.help();
  return kExitDone;
}

}  // namespace zdhost
