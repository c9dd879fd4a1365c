// zdhost: the Zandrel host application on Linux. It loads the backup and restore module and runs
// its services; each subcommand is a Command of its own (app/).
#include <iostream>

#include <afx/thread.h>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
  // The host application's object: message boxes carry its name, and runs pump its messages.
  CWinApp application("Zandrel");
  zdhost::CommandLine commandLine;
  return commandLine.Run(argc, argv, std::cout, std::cerr);
}
