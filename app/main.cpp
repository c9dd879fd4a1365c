// zdhost: the Zandrel host application on Linux. It loads the backup and restore module and runs
// its services.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "host/firm/builder.h"
#include "host/profile.h"

int main(int argc, char** argv) {
  CLI::App app{"zdhost - the Zandrel host application: backs up and restores tax clients through the zdbr module"};
  std::string profile;
  app.add_option("--profile", profile, "the host profile folder (default: $XDG_DATA_HOME/zandrel or ~/.local/share/zandrel)");
  std::string demoFolder;
  CLI::App* demo = app.add_subcommand("demo", "build the demo firm into DIR (default: the profile folder)");
  demo->add_option("DIR", demoFolder, "the folder for the demo firm's profile");
  CLI::App* clients = app.add_subcommand("clients", "list the clients of the current data location");
  app.require_subcommand(0, 1);
  CLI11_PARSE(app, argc, argv);

  const std::string folder = profile.empty() ? host::Profile::DefaultFolder() : profile;
  if (*demo) return host::firm::RunDemo(demoFolder.empty() ? folder : demoFolder, std::cout, std::cerr);
  if (*clients) return host::firm::RunClients(folder, std::cout, std::cerr);
  std::cout << app.help();
  return 0;
}
