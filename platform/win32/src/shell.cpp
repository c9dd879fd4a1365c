/*
 * Implements ShellExecuteA by handing a file to a Linux opener program. The file and the optional
 * folder are first resolved to Linux paths, then the opener is spawned and waited for, so the call
 * returns only once the opener has exited. The opener is the one set with SetShellOpener, else the
 * ZD_SHELL_OPENER variable, else xdg-open.
 */
#include <win32/errors.h>
#include <win32/shell.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "resolve.h"
#include "text.h"

extern char** environ;

namespace {

std::mutex g_openerMutex;
// Guarded by g_openerMutex; empty means that no program was set.
std::string g_opener;

// The Win32 result is a number dressed as a handle: values above 32 mean success, the SE_ERR codes
// lie below.
HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

HINSTANCE NoAssociation() {
  SetLastError(ERROR_NO_ASSOCIATION);
  return Result(SE_ERR_NOASSOC);
}

// An SE_ERR code for a path that could not be mapped or found.
HINSTANCE PathFailure(bool missingFile) {
  // Read first, since the SetLastError calls below overwrite it.
  const DWORD error = GetLastError();
  if (missingFile) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  SetLastError(error == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : error);
  return Result(SE_ERR_PNF);
}

// Runs the opener directly, with an argument vector (never through a shell), and waits for it.
bool RunOpener(const std::string& opener, const std::vector<std::string>& arguments, const std::string* folder) {
  std::vector<char*> argv;
  // The pointers borrow from `opener` and `arguments`, which must stay unchanged until the spawn
  // returns.
  argv.push_back(const_cast<char*>(opener.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child only; this process keeps its own.
  if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
  pid_t child = 0;
  // Searches PATH for a name without a slash, and returns the error number instead of setting
  // errno.
  const int spawned = posix_spawnp(&child, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  // A signal may interrupt the wait, which is then taken up again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // An opener killed by a signal counts as failed, like one with a non-zero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*hwnd*/, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT /*nShowCmd*/) {
  if (lpOperation != nullptr && !zd::win32::detail::EqualsNoCase(lpOperation, "open")) return NoAssociation();
  if (lpFile == nullptr || *lpFile == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  auto file = zd::win32::detail::Resolve(lpFile);
  if (!file) return PathFailure(false);
  if (!file->exists) return PathFailure(true);

  std::optional<std::string> folder;
  if (lpDirectory != nullptr && *lpDirectory != '\0') {
    auto directory = zd::win32::detail::Resolve(lpDirectory);
    if (!directory) return PathFailure(false);
    if (!directory->IsDirectory()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return Result(SE_ERR_PNF);
    }
    folder = directory->path;
  }

  // The file goes as an absolute Linux path, so it can never be taken for an option.
  std::vector<std::string> arguments{file->path};
  // The whole string goes as one argument, without splitting at blanks.
  if (lpParameters != nullptr && *lpParameters != '\0') arguments.emplace_back(lpParameters);
  if (!RunOpener(zd::win32::ShellOpener(), arguments, folder ? &*folder : nullptr)) return NoAssociation();
  SetLastError(ERROR_SUCCESS);
  return Result(42);
}

namespace zd::win32 {

void SetShellOpener(std::string program) {
  std::lock_guard lock(g_openerMutex);
  g_opener = std::move(program);
}

std::string ShellOpener() {
  {
    std::lock_guard lock(g_openerMutex);
    // The copy is made while the lock is held.
    if (!g_opener.empty()) return g_opener;
  }
  const char* fromEnvironment = std::getenv("ZD_SHELL_OPENER");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return "xdg-open";
}

}  // namespace zd::win32
