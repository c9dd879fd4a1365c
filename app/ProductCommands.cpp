/*
 * Puts two product functions on the command line: the parse fills the members, Run passes them to
 * RunDecrypt or RunCommand, and their result is the exit code.
 */
#include "app/ProductCommands.h"

#include "products/depreciation/depreciation_app.h"

namespace zdhost {

CLI::App* DecryptCommand::Define(CLI::App& app) {
  CLI::App* decrypt = app.add_subcommand("decrypt", "give back the plain text of a file the encryption component wrote");
  // The parser lets both password options be given together or neither; m_args carries them to
  // RunDecrypt as they are.
  decrypt->add_option("--password-file", m_args.passwordFile, "a file whose first line is the password");
  decrypt->add_option("--password-env", m_args.passwordEnv, "an environment variable that holds the password");
  decrypt->add_option("IN", m_args.input, "the encrypted file")->required();
  decrypt->add_option("OUT", m_args.output, "a new file for the plain text (default: standard output)");
  decrypt->footer("Without a password file or variable the password is asked at the terminal.");
  return decrypt;
}

int DecryptCommand::Run(const HostOptions& /*options*/, std::ostream& out, std::ostream& err) {
  return products::encryption::RunDecrypt(m_args, out, err);
}

CLI::App* DepreciationCommand::Define(CLI::App& app) {
  CLI::App* depreciation = app.add_subcommand("depreciation", "open or close a client in the depreciation application");
  // Any word passes the parser as ACTION, and ID may be left out, which leaves m_client empty.
  // RunCommand receives both as typed.
  depreciation->add_option("ACTION", m_action, "open, close or status")->required();
  depreciation->add_option("ID", m_client, "the client to open");
  return depreciation;
}

// Of the global options only the profile folder is passed on, so --quiet has no effect on this
// command's output.
int DepreciationCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return products::depreciation::RunCommand(options.profileFolder, m_action, m_client, out, err);
}

}  // namespace zdhost
