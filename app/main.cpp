// zdhost: the Zandrel host application on Linux. It loads the backup and restore module and runs
// its services; each subcommand is a Command of its own (app/).
#include <iostream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
  zdhost::CommandLine commandLine;
  return commandLine.Run(argc, argv, std::cout, std::cerr);
}
