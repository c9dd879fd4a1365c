// A firm's file server for tests, made of real parts on loopback: Debian's Samba server (smbd,
// with a configuration of its own in a temporary folder) exporting one folder as the share
// "share" on 127.0.0.1 and a port of its own, and the share mounted for a workstation through
// the FUSE SMB client smbnetfs. Each Mount() is one workstation's mount, so two mounts stand for
// two offices on one server.
//
// Everything it starts is stopped and unmounted when the object goes, also when a test fails.
// A keeper process outside the test's process tree does the same if the test process dies
// without that (a crash, a timeout), so no server and no mount outlives a run.
#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace zd::test {

// The machine cannot run the environment (no FUSE, no Samba, not root); the text says why.
class SambaUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SambaShare {
 public:
  struct Options {
    // The server's own name lookups: false answers any case (Samba's default), true only the
    // exact name, as a server on a case-sensitive file system configured so does.
    bool caseSensitive = false;
  };

  // Why this machine cannot run the environment, or nothing when it can.
  static std::optional<std::string> Unavailable();

  // Starts the server. Throws SambaUnavailable when the machine cannot run it, std::runtime_error
  // (with the server's log) when it does not come up.
  explicit SambaShare(Options options);
  SambaShare() : SambaShare(Options{}) {}
  ~SambaShare();
  SambaShare(const SambaShare&) = delete;
  SambaShare& operator=(const SambaShare&) = delete;

  // The exported folder as the server sees it (a Linux folder): what is really stored.
  const std::string& Exported() const { return m_exported; }
  int Port() const { return m_port; }

  // Mounts the share for one more workstation and returns the share's Linux folder on that
  // mount: what a drive table's [\\server\share] entry points at. Throws SambaUnavailable when
  // FUSE mounts are refused here.
  std::string Mount();

  // The server goes away at once, as a server that loses its power: its connections break and
  // every call on the mounts fails until it is back.
  void StopServer();
  // The server again, on the same port and folder; returns when every mount reaches it.
  void StartServer();

 private:
  struct Child {
    pid_t pid = -1;  // also its process group: each child is started in a session of its own
    std::string what;
  };

  Child Spawn(const std::vector<std::string>& args, const std::string& log, const std::vector<std::string>& env);
  void Stop(Child& child, int signal);
  void StartKeeper();
  // Stops every client and the server, unmounts, and lets the keeper go.
  void StopAll();
  void Tell(const std::string& line);
  std::string Log(const std::string& name) const;
  std::string ShareOn(const std::string& mount) const;
  void WriteServerConfig();
  bool ServerAnswers() const;

  Options m_options;
  TempFolder m_folder{"samba"};
  std::string m_exported;
  int m_port = 0;
  int m_keeper = -1;  // write end of the keeper's input
  Child m_server;
  std::vector<Child> m_clients;
  std::vector<std::string> m_mounts;
};

}  // namespace zd::test
