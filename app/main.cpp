// zdhost: the Zandrel host application on Linux. It loads the backup and restore module and runs
// its services.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "host/firm/builder.h"
#include "host/profile.h"
#include "products/depreciation/depreciation_app.h"
#include "products/encryption/decrypt_command.h"

int main(int argc, char** argv) {
  CLI::App app{"zdhost - the Zandrel host application: backs up and restores tax clients through the zdbr module"};
  std::string profile;
  app.add_option("--profile", profile, "the host profile folder (default: $XDG_DATA_HOME/zandrel or ~/.local/share/zandrel)");
  std::string demoFolder;
  CLI::App* demo = app.add_subcommand("demo", "build the demo firm into DIR (default: the profile folder)");
  demo->add_option("DIR", demoFolder, "the folder for the demo firm's profile");
  CLI::App* clients = app.add_subcommand("clients", "list the clients of the current data location");
  products::encryption::DecryptCommand decryptArgs;
  CLI::App* decrypt = app.add_subcommand("decrypt", "give back the plain text of a file the encryption component wrote");
  decrypt->add_option("--password-file", decryptArgs.passwordFile, "a file whose first line is the password");
  decrypt->add_option("--password-env", decryptArgs.passwordEnv, "an environment variable that holds the password");
  decrypt->add_option("IN", decryptArgs.input, "the encrypted file")->required();
  decrypt->add_option("OUT", decryptArgs.output, "a new file for the plain text (default: standard output)");
  decrypt->footer("Without a password file or variable the password is asked at the terminal.");
  std::string depAction, depClient;
  CLI::App* depreciation = app.add_subcommand("depreciation", "open or close a client in the depreciation application");
  depreciation->add_option("ACTION", depAction, "open, close or status")->required();
  depreciation->add_option("ID", depClient, "the client to open");
  app.require_subcommand(0, 1);
  CLI11_PARSE(app, argc, argv);

  const std::string folder = profile.empty() ? host::Profile::DefaultFolder() : profile;
  if (*demo) return host::firm::RunDemo(demoFolder.empty() ? folder : demoFolder, std::cout, std::cerr);
  if (*clients) return host::firm::RunClients(folder, std::cout, std::cerr);
  if (*decrypt) return products::encryption::RunDecrypt(decryptArgs, std::cout, std::cerr);
  if (*depreciation) return products::depreciation::RunCommand(folder, depAction, depClient, std::cout, std::cerr);
  std::cout << app.help();
  return 0;
}
