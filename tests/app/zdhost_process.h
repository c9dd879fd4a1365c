// Running zdhost (or any program of the build) as a person runs it from a terminal without one:
// standard input from /dev/null, standard output and error caught in files of a test folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zdhost_test {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The build's binaries: the folder of the running test.
inline fs::path BinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Starts the program with the arguments, its output going to files in the given folder; each
// "NAME=value" of env replaces that variable of this process's environment. The child's id.
inline pid_t StartProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                          const std::vector<std::string>& env = {}) {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : env) replaced = replaced || given.rfind(name, 0) == 0;
    // As on a machine without a display, so that the dialogs go to the console unless a test asks.
    const bool display = name == "DISPLAY=" || name == "WAYLAND_DISPLAY=";
    if (!replaced && !display) variables.push_back(variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Waits for a program StartProgram started; its exit code (-1 when a signal ended it) and output.
inline Outcome FinishProgram(pid_t child, const fs::path& folder) {
  Outcome outcome;
  if (child > 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  outcome.out = ReadFile(folder / "stdout.txt");
  outcome.err = ReadFile(folder / "stderr.txt");
  return outcome;
}

// Runs the program with the arguments; its output goes through files in the given folder.
inline Outcome RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                          const std::vector<std::string>& env = {}) {
  return FinishProgram(StartProgram(program, args, folder, env), folder);
}

}  // namespace zdhost_test
