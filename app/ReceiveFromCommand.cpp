/*
 * Takes a data file through unpacking to the module's Receive From dialog. The path is resolved
 * and checked first, then the password is found, and ReceivedFolder::Unpack yields the folder that
 * the service is given. Two results come back: the service's answer says whether the work was done
 * at all, and the status run's result feeds the final report.
 */
#include "app/ReceiveFromCommand.h"

#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "app/ClientChoice.h"
#include "app/SelectionDialogRun.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"
#include "app/UserInterface.h"
#include "host/files/files.h"
#include "host/transfer/datafile.h"

namespace zdhost {

namespace {

constexpr ULONG kServiceDone = 1;
// Receive From's status dialogs, as their run is told.
// The Restore dialog asks no privilege in its Receive From mode.
constexpr SelectionDialog kReceiveFrom{"receive-from", "RunReceiveFromClientsDialog", "Receive From", "restored",
                                       std::nullopt, ""};

// The first line of the file; a file that holds no line is an empty password.
std::string PasswordFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SessionError("the password file '" + path + "' cannot be read");
  std::string line;
  std::getline(in, line);
  // The file is read as binary and getline removes only the line feed, so "abc\r\n" arrives as
  // "abc\r" and loses its carriage return here. Spaces stay part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Asks on the terminal without showing what is typed.
std::string PasswordFromTerminal(const std::string& shown, std::ostream& err) {
  termios saved{};
  // Fails when standard input is not a terminal; the settings are then neither changed nor put
  // back.
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    // Only the echo is switched off; line editing keeps working. TCSAFLUSH also discards what was
    // typed before the prompt.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  err << "Password of " << shown << ": " << std::flush;
  std::string password;
  std::getline(std::cin, password);
  // The terminal keeps its settings after the process ends, so without this the user's shell would
  // go on without echo.
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The Enter key was not echoed either, so the line break is written here.
  err << '\n';
  return password;
}

// The data file as a DOS path: a DOS path stays; a Linux path is the path of the drive holding it.
std::string DosFile(const std::string& given) {
  std::string dos = DosLocation(given);
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  return dos;
}

}  // namespace

CLI::App* ReceiveFromCommand::Define(CLI::App& app) {
  CLI::App* receive = app.add_subcommand(
      "receive-from", "Receive From: restore the clients or documents of a data file that another office sent");
  receive->add_option("DATAFILE", m_dataFile, "the data file (.zpk)")->required();
  receive->add_option(
      "--password-file", m_passwordFile,
      "a file whose first line is the data file's password; without it zdhost asks on the terminal when "
      "the data file has one");
  receive->add_option("--script", m_script,
                      "the script file that answers the dialogs (docs/scripts.md); without it the dialogs show on the "
                      "desktop");
  receive->footer("Exit code: 0 when every client restored is done (or the person restored none), else 1.");
  return receive;
}

int ReceiveFromCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("receive-from", err, [&] {
    // Decided before the session is created, so a console run is refused without starting any
    // work.
    if (ChooseUi(options.ui, !m_script.empty()) == UiKind::Console)
      throw SessionError(
          "the console cannot show the Restore dialog: run it on a desktop (--ui gui) or give its answers in a "
          "script file with --script FILE (docs/scripts.md)");
    ServiceSession session(options);
    const std::string dataFile = DosFile(m_dataFile);
    const std::string shown = LinuxPath(dataFile);
    if (!VEKFile::Exist(dataFile.c_str())) throw SessionError("the data file " + shown + " does not exist");
    if (VEKFile::IsDir(dataFile.c_str())) throw SessionError(shown + " is a folder, not a data file");
    std::string password;
    // A given password file is read whether or not the data file is encrypted. Without one, the
    // terminal is asked only for an encrypted file; otherwise the password stays empty.
    if (!m_passwordFile.empty()) {
      password = PasswordFromFile(m_passwordFile);
    } else if (host::transfer::DataFileIsEncrypted(dataFile)) {
      // With input from a pipe or a file, the prompt would take its next line as the password, so
      // the run is refused instead.
      if (::isatty(STDIN_FILENO) == 0)
        throw SessionError("the data file " + shown + " is protected by a password: give it with --password-file FILE");
      password = PasswordFromTerminal(shown, err);
    }
    // Held in this scope, not inside the lambda, so that the object outlives the dialog that works
    // on its path.
    const host::transfer::ReceivedFolder received = host::transfer::ReceivedFolder::Unpack(dataFile, password);

    ULONG answer = 0;
    const StatusRunResult run = RunStatusDialog(options, {m_script, false}, out, err, [&] {
      answer = session.Invoke("RunReceiveFromClientsDialog", received.Dos().c_str(), nullptr);
    });
    // answer starts at 0, so a run in which the lambda never set it also ends here, before
    // anything is reported as restored.
    if (answer != kServiceDone)
      throw SessionError("the host is busy, so nothing was restored; the data file is as it was");
    return ReportSelectionRun(run, kReceiveFrom, "Receive From " + shown, out, err);
  });
}

}  // namespace zdhost
