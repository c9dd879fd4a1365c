// An X server of the test's own: Xvfb on a display number it picks itself, started at the first
// call of SharedXvfb() and stopped when the test program ends (it also dies with the program, so
// a crashed test leaves no server behind). While it runs, DISPLAY names it. A machine without
// Xvfb gets a stated reason to skip instead.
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
    int ready[2];
    if (::pipe(ready) != 0) {
      m_why = "no pipe for Xvfb's display number";
      return;
    }
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(ready[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      const int quiet = ::open("/dev/null", O_RDWR);
      ::dup2(quiet, STDIN_FILENO);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-br", "-nolisten",
              "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    if (m_pid < 0) {
      ::close(ready[0]);
      m_why = "Xvfb could not be started";
      return;
    }
    const std::string number = ReadLine(ready[0], 20000);
    ::close(ready[0]);
    if (number.empty()) {
      Stop();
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
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Available() const { return !m_display.empty(); }
  const std::string& Why() const { return m_why; }
  const std::string& Display() const { return m_display; }

 private:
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

  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

  pid_t m_pid = -1;
  std::string m_display;
  std::string m_why;
};

inline XvfbServer& SharedXvfb() {
  static XvfbServer server;
  return server;
}

}  // namespace zd::test
