// Runs a program as a child process and measures it the same way for every contender: wall time
// from fork to exit, and the child's peak resident memory as the kernel counts it (wait4).
#pragma once

#include <string>
#include <vector>

namespace zdbench {

struct ChildRun {
  double seconds = 0;
  long peakKiB = 0;  // ru_maxrss of the child
  int exitCode = -1;  // -1: killed by a signal or not started
};

// Runs argv[0] (looked up in PATH when it has no slash) with the arguments, standard output and
// error sent to outputFile (/dev/null when empty). Throws std::runtime_error when it cannot start.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& outputFile = "");

// The folder of the running program (where zdhost and libzdbr.so are).
std::string ProgramFolder();

}  // namespace zdbench
