/*
 * Runs a private smbd on a loopback port and mounts its share through smbnetfs. The constructor
 * makes the folders, starts the keeper, then picks a port, writes the configuration that names it
 * and starts the server. Spawn() reports the process group of smbd and of each smbnetfs to the
 * keeper, and the report is taken back once that process is reaped. m_clients and m_mounts run in
 * parallel: index i in both is the same workstation, and StartServer() relies on that when it
 * waits for the mounts. The port must stay the same over StopServer() and StartServer(), because
 * it is part of the paths Mount() has handed out.
 */
#include "samba_share.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace zd::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One deadline for a whole start: in StartServer() it covers the wait for smbd and for all mounts
// together.
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// A program by name: the folders of PATH, then the system folders a root shell would search.
std::optional<std::string> FindProgram(const std::string& name) {
  std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    // An unset PATH leaves a leading colon and so an empty entry; without this line it would look
    // for "/" + name in the root folder.
    if (folder.empty()) continue;
    const std::string path = folder + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// A missing program is reported as SambaUnavailable, so it reads as an unfit machine and not as a
// server that failed.
std::string Program(const std::string& name) {
  auto path = FindProgram(name);
  if (!path) throw SambaUnavailable(name + " is not installed");
  return *path;
}

// A file that cannot be opened gives an empty text, so Log() can go into an error message even
// when the log was not written yet.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  chmod(path.c_str(), mode);
}

// A port on 127.0.0.1 that nobody listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("no socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in address is still 0, which asks the kernel to choose a free one; getsockname() then
  // writes its choice back into address.
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // Released so that smbd can bind the same port itself.
  close(fd);
  if (!bound) throw std::runtime_error(std::string("no free port on 127.0.0.1: ") + std::strerror(errno));
  return ntohs(address.sin_port);
}

// Asks the kernel's table and not the folder, so it also finds a mount whose client is dead. The
// mount point is the fifth field: "41 28 0:52 / /tmp/x/mount0 rw" gives /tmp/x/mount0. It is
// compared as text, so the folder must be spelt as the kernel lists it.
bool IsMountPoint(const std::string& folder) {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == folder) return true;
  }
  return false;
}

// Opening the folder is the whole test; no entry is read, so an empty share counts as listable.
bool IsListable(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

// Reaps the child when it has ended, so it says true once per child: a later call gets an error
// from waitpid() and says false. Callers have to keep the answer, as Stop() does in its flag and
// the start loops do by setting the pid to -1.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// What the keeper runs, reading lines from descriptor 3: "group G" and "mount M" say what to clean
// up, "forget G" that a group was stopped, "done" that the test cleaned up itself. When its input
// ends without "done" the test process is gone, and the keeper stops and unmounts what it knows.
constexpr const char* kKeeperScript = R"(groups=; mounts=
while read -r word arg <&3; do
  case "$word" in
    group) groups="$groups $arg" ;;
    forget) kept=; for g in $groups; do [ "$g" = "$arg" ] || kept="$kept $g"; done; groups=$kept ;;
    mount) mounts="$mounts $arg" ;;
    done) exit 0 ;;
  esac
done
for g in $groups; do kill -KILL -$g 2>/dev/null; done
for m in $mounts; do fusermount -u -z "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
)";

}  // namespace

std::optional<std::string> SambaShare::Unavailable() {
  if (geteuid() != 0)
    return "a Samba server and FUSE mounts need root here (running as uid " + std::to_string(geteuid()) + ")";
  for (const char* program : {"smbd", "smbnetfs", "fusermount"})
    if (!FindProgram(program))
      return std::string(program) + " is not installed (scripts/install-deps.sh installs samba, smbnetfs and fuse)";
  // Opened and not just looked for, since a container can show the device and still refuse it. A
  // mount may be refused even after this; Mount() finds that out from the client's output.
  const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return std::string("FUSE is not available: /dev/fuse: ") + std::strerror(errno);
  close(fuse);
  return std::nullopt;
}

SambaShare::SambaShare(Options options) : m_options(options) {
  if (auto reason = Unavailable()) throw SambaUnavailable(*reason);
  // Kept apart from /server, so that the server's databases and logs do not show up in the share.
  m_exported = m_folder.Path() + "/export";
  for (const char* folder : {"/export", "/server", "/server/private", "/server/lock", "/server/state",
                             "/server/cache", "/server/pid", "/server/ncalrpc"})
    fs::create_directories(m_folder.Path() + folder);
  StartKeeper();
  // A port seen free may be taken before the server binds it; another one is tried then.
  for (int attempt = 0;; ++attempt) {
    m_port = FreePort();
    WriteServerConfig();
    try {
      StartServer();
      return;
    } catch (const std::runtime_error&) {
      // Attempts 0 and 1 go round again and attempt 2 gives up, which makes three starts. A failed
      // StartServer() leaves m_server.pid at -1; otherwise the next attempt would return at once
      // as if the server ran.
      if (attempt < 2) continue;
      // The destructor does not run for a constructor that throws, so the keeper has to be let go
      // here.
      StopAll();
      throw;
    }
  }
}

// m_folder is removed after this body. The mounts must be gone by then, or the removal would walk
// through them into the share.
SambaShare::~SambaShare() { StopAll(); }

// The clients go first, while the server can still answer them, then leftover mounts, then the
// server.
void SambaShare::StopAll() {
  for (Child& client : m_clients) Stop(client, SIGTERM);
  // A client that was killed leaves its mount behind, which nobody can use any more.
  for (const std::string& mount : m_mounts)
    if (IsMountPoint(mount)) umount2(mount.c_str(), MNT_DETACH);
  Stop(m_server, SIGTERM);
  // Sent last: if the test dies anywhere before this line, the keeper still cleans up what is
  // left.
  Tell("done");
  if (m_keeper >= 0) close(m_keeper);
  m_keeper = -1;
}

void SambaShare::StartKeeper() {
  int pipeFds[2];
  // Close-on-exec matters for the write end: if smbd or a client inherited it, the keeper's input
  // would stay open after the test's death and its clean-up would not start.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 3);
  // The shell puts the keeper in the background in a session of its own and ends, so the keeper
  // is no longer in the test's process tree when a runner kills that tree.
  std::vector<std::string> words = {"/bin/sh", "-c", "setsid /bin/sh -c \"$0\" >/dev/null 2>&1 &", kKeeperScript};
  // The script is the outer shell's $0, and the inner shell gets it as "$0" in one piece, so its
  // quotes and line breaks need no escaping.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t shell = -1;
  const int spawned = posix_spawn(&shell, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[0]);
  // posix_spawn() returns the error number itself and does not report through errno, hence
  // strerror(spawned).
  if (spawned != 0) {
    close(pipeFds[1]);
    throw std::runtime_error("cannot start the keeper: " + std::string(std::strerror(spawned)));
  }
  int status = 0;
  // Waits for the outer shell, which ends as soon as the keeper is in the background, and not for
  // the keeper.
  waitpid(shell, &status, 0);
  m_keeper = pipeFds[1];
}

void SambaShare::Tell(const std::string& line) {
  // True before StartKeeper() has finished and after StopAll() has closed the pipe.
  if (m_keeper < 0) return;
  // The script's read takes a command as complete at its line break.
  const std::string text = line + "\n";
  if (write(m_keeper, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    // Nothing to do: without its keeper the test still cleans up itself.
  }
}

// Starts args[0], which must be a full path because posix_spawn() does not search PATH. The log
// gets both outputs, and entries of env take the place of inherited variables of the same name.
SambaShare::Child SambaShare::Spawn(const std::vector<std::string>& args, const std::string& log,
                                    const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Appending keeps the earlier output when the server is started again after StopServer().
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session makes the child the leader of its own process group, so its group number equals
  // child.pid and Stop() can signal it with the processes it forks.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  // argv needs writable strings that live until the spawn call, so the arguments are copied.
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The "=" stays part of the name, so a given "HOME=/x" replaces HOME but leaves a variable
    // such as HOMEDIR alone.
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : env) replaced = replaced || given.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Child child;
  child.what = args.front();
  const int spawned = posix_spawn(&child.pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + args.front() + ": " + std::strerror(spawned));
  Tell("group " + std::to_string(child.pid));
  return child;
}

void SambaShare::Stop(Child& child, int signal) {
  // Needed for more than speed: with pid -1 the kill() below would signal process 1, and with 0
  // the test's own group.
  if (child.pid <= 0) return;
  kill(-child.pid, signal);
  const auto deadline = Clock::now() + kStopTimeout;
  bool exited = false;
  while (!(exited = Exited(child.pid)) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // What is left of the group (its connection processes) goes with it.
  kill(-child.pid, SIGKILL);
  // A child that outlasted kStopTimeout has just got SIGKILL, so this wait ends and leaves no
  // zombie.
  if (!exited) waitpid(child.pid, nullptr, 0);
  // The system may give the number to another group later, which the keeper must not kill.
  Tell("forget " + std::to_string(child.pid));
  child.pid = -1;
}

std::string SambaShare::Log(const std::string& name) const { return ReadText(m_folder.Path() + "/" + name); }

// Must run after m_port is set and before StartServer(). All the server's state folders lie in the
// temporary folder, apart from the machine's own Samba. Guest-only access with root as the forced
// user means that no account has to be created.
void SambaShare::WriteServerConfig() {
  const std::string server = m_folder.Path() + "/server";
  std::ostringstream conf;
  conf << "[global]\n"
       << "  server role = standalone server\n"
       << "  interfaces = 127.0.0.1\n"
       << "  bind interfaces only = yes\n"
       << "  smb ports = " << m_port << "\n"
       << "  disable netbios = yes\n"
       << "  server min protocol = SMB2\n"
       << "  private dir = " << server << "/private\n"
       << "  lock directory = " << server << "/lock\n"
       << "  state directory = " << server << "/state\n"
       << "  cache directory = " << server << "/cache\n"
       << "  pid directory = " << server << "/pid\n"
       << "  ncalrpc dir = " << server << "/ncalrpc\n"
       << "  log file = " << server << "/smbd.log\n"
       << "  passdb backend = tdbsam:" << server << "/private/passdb.tdb\n"
       << "  map to guest = Bad User\n"
       << "  load printers = no\n"
       << "  printing = bsd\n"
       << "  printcap name = /dev/null\n"
       << "  disable spoolss = yes\n"
       << "[share]\n"
       << "  path = " << m_exported << "\n"
       << "  read only = no\n"
       << "  guest ok = yes\n"
       << "  guest only = yes\n"
       << "  force user = root\n"
       << "  case sensitive = " << (m_options.caseSensitive ? "yes" : "auto") << "\n";
  WriteText(server + "/smb.conf", conf.str(), 0600);
}

// A TCP connection is the whole test; no SMB is spoken. On loopback a port without a listener
// refuses at once, so polling is quick.
bool SambaShare::ServerAnswers() const {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(m_port));
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

void SambaShare::StartServer() {
  if (m_server.pid > 0) return;
  const std::string server = m_folder.Path() + "/server";
  // smbd must not make a process group of its own, or Stop() and the keeper, which signal the
  // group made by Spawn(), would miss it.
  m_server = Spawn({Program("smbd"), "--foreground", "--no-process-group", "--configfile=" + server + "/smb.conf"},
                   server + "/smbd.out", {});
  const auto deadline = Clock::now() + kStartTimeout;
  while (!ServerAnswers()) {
    // Noticing an early end, for instance because the port was taken, saves waiting out the whole
    // timeout. Exited() has reaped the child already, so Stop() is not used here.
    if (Exited(m_server.pid)) {
      Tell("forget " + std::to_string(m_server.pid));
      m_server.pid = -1;
      throw std::runtime_error("smbd ended at its start:\n" + Log("server/smbd.out") + Log("server/smbd.log"));
    }
    if (Clock::now() > deadline) {
      // smbd still runs here and has to go before the constructor tries another port.
      Stop(m_server, SIGKILL);
      throw std::runtime_error("smbd does not answer on port " + std::to_string(m_port) + ":\n" +
                               Log("server/smbd.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Back for the workstations too: each mount has reached the server again.
  for (std::size_t i = 0; i < m_mounts.size(); ++i) {
    const std::string share = ShareOn(m_mounts[i]);
    // A client that was marked as ended cannot come back, so its mount is not waited for.
    while (m_clients[i].pid > 0 && !IsListable(share)) {
      if (Clock::now() > deadline) throw std::runtime_error("the mount " + m_mounts[i] + " does not reach the server again");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// Port, configuration and exported folder stay as they are, which lets StartServer() bring the
// same server back.
void SambaShare::StopServer() { Stop(m_server, SIGKILL); }

std::string SambaShare::ShareOn(const std::string& mount) const {
  // The server's address and port name the server below the mount point.
  return mount + "/127.0.0.1:" + std::to_string(m_port) + "/share";
}

std::string SambaShare::Mount() {
  // m_mounts does not shrink, so a number is not used twice: client0 and mount0, then client1 and
  // mount1.
  const std::string index = std::to_string(m_mounts.size());
  const std::string home = m_folder.Path() + "/client" + index;
  const std::string point = m_folder.Path() + "/mount" + index;
  fs::create_directories(home + "/.smb");
  fs::create_directories(point);
  // The client's own configuration, so that nothing of the machine's Samba set-up takes part.
  WriteText(home + "/.smb/smb.conf", "[global]\n  client min protocol = SMB2\n", 0600);
  WriteText(home + "/.smb/smbnetfs.conf",
            "smb_query_browsers \"false\"\n"
            "smb_timeout 5000\n"
            "max_retry_count 1\n"
            "local_charset \"utf-8\"\n"
            "auth \"guest\" \"\"\n",
            0600);
  const std::string log = "client" + index + "/smbnetfs.out";
  // Told before the client starts, so there is no moment when a mount exists that the keeper does
  // not know. Unmounting a folder that was not mounted yet does no harm there.
  Tell("mount " + point);
  // Single-threaded, so that the client handles calls in the order they come: the close of a
  // file reaches the server before the next call sets its times, or the server would stamp the
  // file with the time of its close.
  Child client = Spawn({Program("smbnetfs"), point, "-f", "-s", "-o", "config=" + home + "/.smb/smbnetfs.conf"},
                       m_folder.Path() + "/" + log, {"HOME=" + home});
  // Stored before the wait below, so that StopAll() also ends a client whose mount fails or times
  // out.
  m_clients.push_back(client);
  m_mounts.push_back(point);

  const std::string share = ShareOn(point);
  const auto deadline = Clock::now() + kStartTimeout;
  // Both are needed: the mount can be in the kernel's table before the client has reached the
  // server.
  while (!(IsMountPoint(point) && IsListable(share))) {
    if (Exited(m_clients.back().pid)) {
      Tell("forget " + std::to_string(m_clients.back().pid));
      m_clients.back().pid = -1;
      const std::string output = Log(log);
      // "ermission" matches the word with a capital or a small first letter. Such output means
      // that the machine refuses the mount, which a test can treat differently from a broken
      // client.
      if (output.find("fuse") != std::string::npos || output.find("ermission") != std::string::npos)
        throw SambaUnavailable("FUSE mounts are refused here: " + output);
      throw std::runtime_error("smbnetfs ended at its start:\n" + output);
    }
    if (Clock::now() > deadline)
      throw std::runtime_error("the share does not show on the mount " + point + ":\n" + Log(log) +
                               Log("server/smbd.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return share;
}

}  // namespace zd::test
