/*
 * Turns an encrypted file back into plain text for the command line. RunDecrypt reads the input,
 * gets the password from the first source that the command names, calls Decrypt, and then writes
 * to the stream or, through WriteNew, to a new file. The helpers report trouble by throwing, which
 * RunDecrypt turns into a line on err and exit code 1. Output starts only after Decrypt has
 * returned, so a wrong password writes no plain text.
 */
#include "products/encryption/decrypt_command.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "products/encryption/sealed_text.h"
#include "products/encryption/wiped_string.h"

namespace products::encryption {
namespace {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Must be called before another library call can overwrite errno.
std::string SystemReason() { return std::strerror(errno); }

std::string ReadWhole(const std::string& path, const char* what) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError("cannot read the " + std::string(what) + " " + path + ": " + SystemReason());
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw CommandError("cannot read the " + std::string(what) + " " + path);
  return text.str();
}

// The first line, without its line end.
void FirstLine(std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) {
    // Shrinking the string would leave the cut bytes in its buffer, so they are zeroed first. For
    // "secret\r\nnote", end is 6 and the last 6 bytes are cleared.
    sodium_memzero(text.data() + end, text.size() - end);
    text.resize(end);
  }
}

void PromptAtTerminal(WipedString& password) {
  // Opening the terminal by name lets the prompt work when standard input or output is redirected,
  // and keeps it out of the plain text.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) throw CommandError("no password: give --password-file or --password-env (there is no terminal to ask)");
  termios saved{};
  const bool canHide = ::tcgetattr(tty, &saved) == 0;
  if (canHide) {
    termios hidden = saved;
    hidden.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(tty, TCSAFLUSH, &hidden);
  }
  const char prompt[] = "Password: ";
  (void)!::write(tty, prompt, sizeof prompt - 1);
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n') password.text().push_back(c);
  if (canHide) ::tcsetattr(tty, TCSAFLUSH, &saved);
  (void)!::write(tty, "\n", 1);
  ::close(tty);
  // The loop has already stopped at the '\n'; this drops a '\r' typed or sent before it.
  FirstLine(password.text());
}

void ReadPassword(const DecryptCommand& command, WipedString& password) {
  // The password file wins when both sources are given. A variable's value is taken whole, without
  // the first-line cut.
  if (!command.passwordFile.empty()) {
    password.text() = ReadWhole(command.passwordFile, "password file");
    FirstLine(password.text());
  } else if (!command.passwordEnv.empty()) {
    const char* value = std::getenv(command.passwordEnv.c_str());
    if (value == nullptr) throw CommandError("the environment variable " + command.passwordEnv + " is not set");
    password.text() = value;
  } else {
    PromptAtTerminal(password);
  }
  if (password.text().empty()) throw CommandError("the password is empty");
}

// Writes the file whole or not at all, readable by its owner only, never replacing a file.
void WriteNew(const std::string& path, const std::string& data) {
  struct stat existing {};
  // lstat does not follow links, so a symbolic link whose target is gone also counts as existing.
  if (::lstat(path.c_str(), &existing) == 0) throw CommandError("the output " + path + " exists; it is not replaced");
  // The temporary file sits beside the output because link() cannot cross file systems.
  const std::string temporary = path + ".zddecrypt-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw CommandError("cannot write " + path + ": " + SystemReason());
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    // A write interrupted by a signal is repeated; a short write just moves the offset on.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == data.size() && ::fsync(fd) == 0;
  // Saved here because close() may change errno.
  const std::string reason = SystemReason();
  ::close(fd);
  // link() refuses an existing name, so a file made meanwhile is never replaced either.
  if (!complete || ::link(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = complete ? SystemReason() : reason;
    ::unlink(temporary.c_str());
    throw CommandError("cannot write " + path + ": " + why);
  }
  ::unlink(temporary.c_str());
}

}  // namespace

int RunDecrypt(const DecryptCommand& command, std::ostream& out, std::ostream& err) {
  try {
    if (command.input.empty()) throw CommandError("no encrypted file given");
    const std::string sealed = ReadWhole(command.input, "encrypted file");
    WipedString password;
    ReadPassword(command, password);
    std::string plain = Decrypt(sealed, password.text());
    if (command.output.empty()) {
      out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
      out.flush();
    } else {
      WriteNew(command.output, plain);
    }
    sodium_memzero(plain.data(), plain.size());
    return 0;
  } catch (const OpenError& e) {
    // OpenError derives from std::exception, so its handler has to come first or the message would
    // lose the input's path.
    err << "zdhost decrypt: " << command.input << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    err << "zdhost decrypt: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace products::encryption
