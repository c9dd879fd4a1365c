// zdhost: the Zandrel host application on Linux. It loads the backup and restore module and runs
// its services.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"zdhost - the Zandrel host application: backs up and restores tax clients through the zdbr module"};
  app.require_subcommand(0, 1);
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) std::cout << app.help();
  return 0;
}
