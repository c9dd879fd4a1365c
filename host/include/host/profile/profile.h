// The host profile: one folder of INI files that holds everything the host knows (docs/host.md,
// "The profile"). Profile::Load reads it, hands the drive table to the platform, sets up the
// debug log and the current user, and makes it the process's current profile.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <win32/drives.h>
#include <win32/printable.h>
#include <win32/types.h>

#include "host/app/users.h"

namespace host {

// A profile file that cannot be read or holds a bad value; the text names the file and the entry.
// It quotes what the file holds, so its control bytes are escaped (zd::win32::PrintableText).
class ProfileError : public std::runtime_error {
 public:
  explicit ProfileError(const std::string& what) : std::runtime_error(zd::win32::PrintableText(what)) {}
};

// Host path ids of CUsrMisc::GetPath.
constexpr DWORD kPathClientData = 0x82100;
constexpr DWORD kPathSecondData = 0x82200;
constexpr DWORD kPathDocuments = 0x12100;
constexpr DWORD kPathCabinetData = 0x482000;

// One of the firm's data locations; paths are DOS paths.
struct DataLocation {
  DWORD id = 0;
  std::string name;
  std::string dataPath;     // the clients' folders
  std::string secondPath;   // the second data path: depreciation data and inventories
  std::string cabinetPath;  // the cabinet's data path for this location
};

struct Office {
  std::string name;
  std::string folder;  // DOS path of the office's base folder
};

struct UserRecord {
  std::string name;
  std::string fullName;
  std::set<Privilege> privileges;
};

// Settings of one user (users/<name>.ini).
struct UserSettings {
  std::map<DWORD, std::string> paths;  // remembered paths by path id
  std::string defaultOffice;           // the user's office; the firm's when empty
  bool excludeUnchanged = false;
  DWORD prodFilter = 0xFF;
  bool focusBySW = false;
  bool promptOfficeSelectionDlg = false;
  std::map<std::string, std::string> focusOptions;
};

// zandrel.ini
struct ProfileSettings {
  std::string appFolder;  // Linux folder; empty: the folder of the running executable
  bool debugLog = false;
  std::string logFile = "zdhost.log";  // a file inside the profile folder, relative to it
  bool runningFromVEK = false;
  bool virtualOffice = false;
  int debugMode = 0;
  DWORD listShading = 1;
  bool cabinetPresent = false;
  int cabinetAppType = 0;
  bool depreciationPresent = false;
  bool fullDepSystem = false;
  std::string documentsPath;  // DOS path of the documents and settings folder (path id 0x12100)
  DWORD dataLocation = 0;     // id of the current data location
  std::string defaultOffice;
  std::string currentUser;
  bool userSettingsAvailable = true;
  bool printing = false;
  bool letterView = false;
  // [mail]: where Send To by e-mail delivers (the login is in security.ini)
  std::string mailServer;             // host name or address of the SMTP server; empty: no mail
  DWORD mailPort = 0;                 // 0: the usual port of the security (25, 587, 465)
  std::string mailSecurity = "starttls";  // none, starttls or tls
  std::string mailSender;             // the From address
};

// security.ini, written readable by its owner only; never logged.
struct Secrets {
  std::string archiveKey;         // the firm's key for encrypted client archives
  std::string xmlPasswordSuffix;  // the installation's four digits for the encrypted XML export
  std::string mailUser;           // the login at the mail server, when it asks for one
  std::string mailPassword;
};

class Profile {
 public:
  // Reads the profile in a folder (a Linux path) and makes it current: the drive table, the debug
  // log and g_currentUser follow it. Missing files give the defaults; bad content throws
  // ProfileError and leaves the current profile as it was.
  static Profile& Load(const std::string& folder);
  // The current profile; throws ProfileError when none is loaded.
  static Profile& Current();
  static bool IsLoaded();
  // Forgets the current profile (tests that load another one do not need it).
  static void Unload();
  // Grows with every Load, so that what was read from the state of a profile is read again.
  static unsigned Generation();

  // Reads a profile without making it current.
  static Profile Read(const std::string& folder);
  // Writes every file of the profile (user settings included) into its folder, creating it.
  void Write() const;
  void WriteUserSettings(const std::string& user) const;
  // Hands the drive table, the log and the current user to the platform and the host.
  void Apply() const;

  // $XDG_DATA_HOME/zandrel, or ~/.local/share/zandrel.
  static std::string DefaultFolder();

  const std::string& Folder() const { return m_folder; }
  std::string StateFolder() const { return m_folder + "/state"; }
  std::string LogFilePath() const;
  // The application folder as a Linux path (the setting, or the running executable's folder).
  std::string AppFolderLinux() const;

  const DataLocation* FindLocation(DWORD id) const;
  const DataLocation* CurrentLocation() const { return FindLocation(settings.dataLocation); }
  // The current data location, whose clients' folder exists; throws ProfileError naming the
  // location and its folder otherwise (a run over a location that is not there has nothing true
  // to show or to do).
  const DataLocation& ExistingCurrentLocation() const;
  const Office* FindOffice(const std::string& name) const;
  const UserRecord* FindUser(const std::string& name) const;
  // The current user's settings, made empty when the user has none yet.
  UserSettings& CurrentUserSettings();
  // A value of the configuration of a tax system and state ("" when absent).
  std::string ConfigValue(int sys, const std::string& state, const std::string& key) const;
  void SetConfigValue(int sys, const std::string& state, const std::string& key, const std::string& value);

  ProfileSettings settings;
  Secrets secrets;
  std::vector<zd::win32::Volume> volumes;  // folders as written (relative ones from the profile folder)
  std::vector<DataLocation> locations;
  std::vector<Office> offices;
  std::vector<UserRecord> users;
  std::map<std::string, std::map<std::string, std::string>> config;  // "<sys>:<state>" -> key -> value
  std::map<std::string, UserSettings> userSettings;                 // by user name

 private:
  std::string m_folder;
};

// Whether a user name may name a settings file: 1 to 32 letters, digits, '_' or '-'.
bool IsValidUserName(const std::string& name);

}  // namespace host
