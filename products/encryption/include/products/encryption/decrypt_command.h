// `zdhost decrypt`: gives back the plain text of a file the encryption component wrote.
//
// The password never comes from the command line, where other users of the machine can read it:
// it is read from a file, from an environment variable, or typed at the terminal without echo.
#pragma once

#include <ostream>
#include <string>

namespace products::encryption {

struct DecryptCommand {
  std::string passwordFile;  // a file whose first line is the password
  std::string passwordEnv;   // else the name of an environment variable that holds it
  std::string input;         // the encrypted file (a Linux path)
  std::string output;        // the plain text's file (must not exist yet); "" writes to out
};

// Exit code 0 with the plain text written; 1 with one line on err (a missing or empty password,
// an unreadable input, a wrong password, a damaged text, an output that exists or cannot be
// written). Nothing is written to the output on failure.
int RunDecrypt(const DecryptCommand& command, std::ostream& out, std::ostream& err);

}  // namespace products::encryption
