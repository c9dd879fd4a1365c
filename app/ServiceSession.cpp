/*
 * Sets up what a command needs to call the module's services, and converts between DOS and Linux
 * paths for locations and messages. The ServiceSession constructor loads the profile, resets the
 * application, starts the products and then loads the module, in that order; the destructor stops
 * the products. Without a profile it can load the module alone. The path functions look up the
 * drive mapping, so a location on an unmapped drive is refused by DosLocation but merely shown
 * unchanged by ShownPath.
 */
#include "app/ServiceSession.h"

#include <filesystem>
#include <optional>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "host/app/app.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "products/start.h"

namespace zdhost {

namespace {

bool HoldsProfile(const std::string& folder) {
  return std::filesystem::exists(std::filesystem::path(folder) / "zandrel.ini");
}

}  // namespace

ServiceSession::ServiceSession(const HostOptions& options, Profile need) {
  const std::string& folder = options.profileFolder;
  // A profile is used when the folder holds one, when the user named a folder, or when the command
  // needs one. In the last two cases a missing profile is an error; otherwise the session goes on
  // without it.
  m_bProfile = HoldsProfile(folder) || options.profileGiven || need == Profile::Required;
  if (m_bProfile) {
    if (!HoldsProfile(folder)) throw SessionError("no profile in " + folder + " (zdhost demo makes one)");
    try {
      host::Profile::Load(folder);
    } catch (const host::ProfileError& error) {
      throw SessionError(error.what());
    }
    host::TaxApp::Instance().Reset();
    products::StartProducts(host::Profile::Current());
  }
  try {
    m_module = LoadModule(ModulePath(), *wtxGetApp()->Mods());
  } catch (const ModuleError& error) {
    // The destructor does not run for an object whose constructor throws, so products already
    // started must be stopped here.
    if (m_bProfile) products::StopProducts();
    throw SessionError(error.what());
  }
}

ServiceSession::~ServiceSession() {
  // Runs before m_module is destroyed, as members go after the destructor's body; the products are
  // thus stopped while the session still holds the module.
  if (m_bProfile) products::StopProducts();
}

ULONG ServiceSession::Invoke(const char* service, const void* in, void* out) const {
  return wtxGetApp()->Mods()->InvokeService(service, in, out);
}

// Returns silently when the privilege is held. The work text completes the sentence "may not ...",
// so it must be a verb phrase such as "restore clients".
void RequirePrivilege(Privilege privilege, const char* work) {
  if (g_currentUser.Holds(privilege)) return;
  throw SessionError("the user '" + g_currentUser.Name() + "' may not " + work + ": users.ini gives them no " +
                     host::PrivilegeName(privilege) + " privilege");
}

std::string DosLocation(const std::string& given) {
  // A colon in second place or two leading backslashes mark a DOS path; anything else is converted
  // as a Linux path.
  const bool dos = (given.size() >= 2 && given[1] == ':') || given.rfind("\\\\", 0) == 0;
  CString location;
  if (dos) {
    // A drive or share the profile does not map does not exist.
    const std::optional<std::string> root = zd::win32::VolumeRoot(given);
    if (!root || !zd::win32::DosToLinuxPath(*root)) throw SessionError(given + " is on no drive of the profile");
    location = given.c_str();
  } else {
    const std::optional<std::string> converted = zd::win32::LinuxToDosPath(given);
    if (!converted) throw SessionError(given + " is on no drive of the profile");
    location = converted->c_str();
  }
  TermPath(location, 1);
  return location.str();
}

LocationFolder ReachLocation(const std::string& dos) {
  // Closing backslashes are removed before the query, but a root keeps its own: "E:\BK\" becomes
  // "E:\BK", while "E:\" stays at 3 characters.
  std::string path = dos;
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? LocationFolder::Folder : LocationFolder::NotAFolder;
  // Read straight after the failed call, before another call can replace it. The two not-found
  // codes are an ordinary answer for the caller; other errors mean the location could not be
  // examined, so they throw.
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return LocationFolder::Missing;
  const char* text = zd::win32::SystemMessageText(error);
  throw SessionError("the backup location " + ShownPath(dos) + " cannot be reached: " + (text != nullptr ? text : "error " + std::to_string(error)));
}

std::string LinuxPath(const std::string& dos) {
  // The deepest part of the path that exists is mapped; the names after it are kept as given.
  std::string head = dos;
  // Collects the names cut off so far, joined with slashes. If "E:\BK\NEW\A" maps no deeper than
  // "E:\BK" as /media/bk, the tail grows from "A" to "NEW/A" and the result is /media/bk/NEW/A.
  std::string tail;
  while (!head.empty()) {
    std::string trimmed = head;
    while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
    if (const std::optional<std::string> mapped = zd::win32::DosToLinuxPath(trimmed)) {
      std::string path = *mapped;
      if (!tail.empty()) path += (path.empty() || path.back() != '/' ? "/" : "") + tail;
      return path;
    }
    const std::size_t cut = trimmed.find_last_of('\\');
    // Nothing is left to cut off once the root is reached: in "E:\" the backslash is the last
    // character. The loop ends and the path is returned as it came.
    if (cut == std::string::npos || cut + 1 >= trimmed.size()) break;
    const std::string name = trimmed.substr(cut + 1);
    tail = tail.empty() ? name : name + "/" + tail;
    head = trimmed.substr(0, cut + 1);
  }
  return dos;
}

std::string ShownPath(const std::string& dos) {
  // LinuxPath hands back its input when no part of it maps, so equality means there is no Linux
  // form and the DOS path is shown alone.
  const std::string mapped = LinuxPath(dos);
  return mapped == dos ? dos : mapped + " [" + dos + "]";
}

}  // namespace zdhost
