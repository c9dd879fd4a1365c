// What every zdhost command that runs a module service does first: loads the host profile, starts
// the outside products the profile has, and takes the module in. A session that cannot be made
// throws SessionError, whose text is one line.
#pragma once

#include <stdexcept>
#include <string>

#include <win32/types.h>

#include "app/Command.h"
#include "app/ModuleLoader.h"
#include "host/app/users.h"

namespace zdhost {

class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ServiceSession {
 public:
  // Whether a command can do without a profile: then, when none was named and the default profile
  // folder holds none, only the module is taken in (the drive table maps Z: to /).
  enum class Profile { Required, IfThere };

  explicit ServiceSession(const HostOptions& options, Profile need = Profile::Required);
  // The profile in the folder.
  explicit ServiceSession(const std::string& profileFolder) : ServiceSession(HostOptions{profileFolder, true}) {}
  ~ServiceSession();
  ServiceSession(const ServiceSession&) = delete;
  ServiceSession& operator=(const ServiceSession&) = delete;

  // Calls a module service through the host's service container.
  ULONG Invoke(const char* service, const void* in, void* out) const;
  const HostModule& Module() const { return m_module; }
  bool HasProfile() const { return m_bProfile; }

 private:
  HostModule m_module;
  bool m_bProfile = false;
};

// A backup location as a person gives it: a DOS path stays as it is; a Linux path becomes the DOS
// path of the drive that holds it. The DOS path ends with a backslash. SessionError when no drive
// of the profile holds the path.
std::string DosLocation(const std::string& given);

// The profile's current user holds the privilege that guards the command's work (BackupClients
// for a backup, RestoreClients for a restore). SessionError naming the user, what they may not do
// and the privilege otherwise, before anything runs: the dialogs' own check shows nothing, and a
// run from the command line must not do what the user may not do in the dialogs.
void RequirePrivilege(Privilege privilege, const char* work);

// What stands at a location's DOS path, as the system sees it.
enum class LocationFolder { Folder, Missing, NotAFolder };
// Throws SessionError naming the location and the system's reason when the system cannot tell
// (a file server that is down, a folder that may not be read): a location that cannot be reached
// is refused before anything is read or written there.
LocationFolder ReachLocation(const std::string& dos);

// A DOS path as zdhost shows it to a person: the Linux path the drive table maps it to, then the
// DOS path in brackets ("/media/backup [E:\BK\]"); the DOS path alone when no drive maps it.
std::string ShownPath(const std::string& dos);
// The Linux path alone, for lists of files; the DOS path when no drive maps it. Folders that do
// not exist yet keep the names given.
std::string LinuxPath(const std::string& dos);

}  // namespace zdhost
