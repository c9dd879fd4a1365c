// The clients a person names on zdhost's command line, and the guard every command runs in.
#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include <win32/printable.h>

#include "app/Command.h"
#include "host/clients/cid.h"

namespace zdhost {

// The named client IDs, each once, in the order first named (upper case, as the host keeps IDs).
// Throws SessionError for a name that is no client ID, before anything runs.
std::vector<CTaxCID> NamedClients(const std::vector<std::string>& names);

// Runs a command's work; whatever stops it is "zdhost <command>: <why>" and exit code 1. The why
// may quote what a file holds: its control bytes are escaped, and a why of several lines (a dialog
// that no script rule answers, with its controls) goes on in indented lines.
template <class Work>
int Guarded(const char* command, std::ostream& err, Work work) {
  try {
    return work();
  } catch (const std::exception& error) {
    err << "zdhost " << command << ": " << zd::win32::PrintableLines(error.what()) << '\n';
    return kExitFailed;
  }
}

}  // namespace zdhost
