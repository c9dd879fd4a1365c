// A mail server for tests: Debian's aiosmtpd (python3-aiosmtpd), started on 127.0.0.1 and a free
// port of its own, storing every message it takes in a maildir in a temporary folder. Stopped when
// the object goes. MailParts reads a stored message back with Python's own e-mail parser, so the
// test sees what a mail program would.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace zd::test {

// Debian's interpreter: the one whose packages hold aiosmtpd, whatever python3 the PATH finds.
inline constexpr const char kSystemPython[] = "/usr/bin/python3";

class LocalMailServer {
 public:
  // Why the machine cannot run the server, or nothing when it can.
  static std::optional<std::string> Unavailable() {
    const std::string probe = std::string(kSystemPython) + " -c 'import aiosmtpd' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "python3-aiosmtpd is not installed: scripts/install-deps.sh";
    return std::nullopt;
  }

  LocalMailServer() {
    m_port = FreePort();
    const std::string listen = "127.0.0.1:" + std::to_string(m_port);
    m_pid = ::fork();
    if (m_pid == 0) {
      const std::string log = m_folder.Path() + "/server.log";
      std::freopen(log.c_str(), "w", stdout);
      std::freopen(log.c_str(), "a", stderr);
      ::execl(kSystemPython, kSystemPython, "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
              "aiosmtpd.handlers.Mailbox", Maildir().c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (m_pid < 0) throw std::runtime_error("the mail server cannot be started");
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (Listening()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    throw std::runtime_error("the mail server did not come up on " + listen);
  }
  ~LocalMailServer() { Stop(); }
  LocalMailServer(const LocalMailServer&) = delete;
  LocalMailServer& operator=(const LocalMailServer&) = delete;

  int Port() const { return m_port; }
  std::string Maildir() const { return m_folder.Path() + "/mail"; }

  // The files of the messages taken so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> files;
    const std::filesystem::path fresh = std::filesystem::path(Maildir()) / "new";
    if (!std::filesystem::exists(fresh)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(fresh)) files.push_back(entry.path().string());
    return files;
  }

 private:
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  bool Listening() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

  TempFolder m_folder{"zdmail"};
  int m_port = 0;
  pid_t m_pid = -1;
};

// One stored message as a mail program reads it: its headers (decoded), its text and its
// attachment's name and bytes.
struct MailParts {
  std::map<std::string, std::string> headers;  // From, To, Subject
  std::string text;
  std::string attachmentName;
  std::string attachment;

  static MailParts Read(const std::string& messageFile) {
    TempFolder out("zdmailparts");
    const std::string script =
        "import email, email.policy, sys\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "o = sys.argv[2]\n"
        "open(o + '/headers', 'w').write('\\n'.join(k + '\\t' + str(m[k]) for k in ('From', 'To', 'Subject')))\n"
        "open(o + '/text', 'wb').write(m.get_body(('plain',)).get_content().encode('cp1252'))\n"
        "a = next(m.iter_attachments())\n"
        "open(o + '/name', 'w').write(a.get_filename())\n"
        "open(o + '/attachment', 'wb').write(a.get_content())\n";
    std::ofstream(out.Path() + "/read.py") << script;
    const std::string command =
        std::string(kSystemPython) + " " + out.Path() + "/read.py '" + messageFile + "' '" + out.Path() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("the message " + messageFile + " cannot be read");
    MailParts parts;
    std::ifstream headers(out.Path() + "/headers");
    for (std::string line; std::getline(headers, line);) {
      const auto tab = line.find('\t');
      parts.headers[line.substr(0, tab)] = line.substr(tab + 1);
    }
    parts.text = Slurp(out.Path() + "/text");
    parts.attachmentName = Slurp(out.Path() + "/name");
    parts.attachment = Slurp(out.Path() + "/attachment");
    return parts;
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

}  // namespace zd::test
