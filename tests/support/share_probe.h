// Opening a file from another process with afx_values_share_probe (tests/afx), as a second
// program of the workstation does: the probe maps T: to the folder and opens T:\<name> with the
// CFile open flags. The test's target defines ZD_SHARE_PROBE as the probe's path.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <win32/types.h>

extern char** environ;

namespace zd::test {

// The CFileException cause of the other process's open (0: it opened; -1: the probe did not run).
inline int OpenFromOtherProcess(const std::string& folder, const std::string& name, UINT flags) {
  char flagsText[16];
  std::snprintf(flagsText, sizeof flagsText, "%x", flags);
  std::string probe = ZD_SHARE_PROBE;
  std::string folderArg = folder;
  std::string file = name;
  char* argv[] = {probe.data(), folderArg.data(), file.data(), flagsText, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zd::test
