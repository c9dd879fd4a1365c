// An X server of the test's own: Xvfb on a display number it picks itself, started at the first
// call of SharedXvfb() and stopped when the test program ends (it also dies with the program, so
// a crashed test leaves no server behind), with a window manager (openbox) on it when one is
// installed, so that windows get their frames and title bars as on a desktop. While it runs,
// DISPLAY names it. A machine without Xvfb gets a stated reason to skip instead.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace zd::test {

class XvfbServer {
 public:
  XvfbServer() {
    const std::string program = Find("Xvfb");
    if (program.empty()) {
      m_why = "Xvfb is not installed (the Debian package xvfb, which scripts/install-deps.sh installs)";
      return;
    }
    StartServer(program);
    if (Available()) StartWindowManager();
  }
  ~XvfbServer() {
    StopChild(m_windowManager);
    StopChild(m_pid);
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Available() const { return !m_display.empty(); }
  const std::string& Why() const { return m_why; }
  const std::string& Display() const { return m_display; }

 private:
  // Starts a program that dies with this one, its input and output on /dev/null; the descriptor
  // closeInChild (-1 for none) is closed in it. The child's id, or -1.
  static pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int closeInChild = -1) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (closeInChild >= 0) ::close(closeInChild);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }

  void StartServer(const std::string& program) {
    int ready[2];
    if (::pipe(ready) != 0) {
      m_why = "no pipe for Xvfb's display number";
      return;
    }
    m_pid = Spawn(program,
                  {"-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-br", "-nolisten", "tcp",
                   "-noreset"},
                  ready[0]);
    ::close(ready[1]);
    if (m_pid < 0) {
      ::close(ready[0]);
      m_why = "Xvfb could not be started";
      return;
    }
    const std::string number = ReadLine(ready[0], 20000);
    ::close(ready[0]);
    if (number.empty()) {
      StopChild(m_pid);
      m_why = "Xvfb did not say which display it serves";
      return;
    }
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // A bare server: no accessibility bus and no settings daemon to wait for.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
  }

  void StartWindowManager() {
    const std::string program = Find("openbox");
    if (program.empty()) return;
    m_windowManager = Spawn(program, {"--sm-disable"});
    // It takes the screen over within moments; windows opened before would stay unframed.
    if (m_windowManager > 0) ::usleep(500 * 1000);
  }

  static std::string Find(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
      const std::string candidate = folder + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
  }

  static std::string ReadLine(int fd, int milliseconds) {
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, milliseconds) > 0) {
      char c = 0;
      if (::read(fd, &c, 1) != 1 || c == '\n') break;
      line.push_back(c);
    }
    return line;
  }

  static void StopChild(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }

  pid_t m_pid = -1;
  pid_t m_windowManager = -1;
  std::string m_display;
  std::string m_why;
};

inline XvfbServer& SharedXvfb() {
  static XvfbServer server;
  return server;
}

}  // namespace zd::test
