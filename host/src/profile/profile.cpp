/*
 * Turns a profile folder of INI files into a Profile object and back, and keeps one such object as
 * the current profile of the process. Profile::Read fills a new object through one reader after
 * another, and Profile::Write runs the matching writers; a reader and its writer share section and
 * key names, so they must change together. Load reads a folder, applies its drives, log and user
 * to the process, and then puts the object in a slot guarded by a mutex. Folders stay in the
 * object as written and are resolved against the profile folder when used. Bad input ends in a
 * ProfileError that names the file.
 */
#include "host/profile/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <win32/paths.h>

#include "host/app/log.h"
#include "host/files/files.h"
#include "ini.h"

namespace host {

namespace {

namespace fs = boost::filesystem;

// These names are relative to the profile folder. A new file also belongs in the list in
// CheckLogFile, or the log could be appended to it.
constexpr const char kMainFile[] = "zandrel.ini";
constexpr const char kSecretsFile[] = "security.ini";
constexpr const char kDrivesFile[] = "drives.ini";
constexpr const char kLocationsFile[] = "locations.ini";
constexpr const char kOfficesFile[] = "offices.ini";
constexpr const char kUsersFile[] = "users.ini";
constexpr const char kConfigFile[] = "config.ini";
constexpr const char kUserSettingsFolder[] = "users";

// One row links a drive type to its word in drives.ini, for both directions.
struct DriveTypeName {
  UINT type;
  const char* name;
};

// DriveTypeFromName and DriveTypeText both search this table, so a new row makes a type readable
// and writable at once.
constexpr DriveTypeName kDriveTypes[] = {
    {DRIVE_FIXED, "fixed"}, {DRIVE_REMOVABLE, "removable"}, {DRIVE_REMOTE, "remote"},
    {DRIVE_CDROM, "cdrom"}, {DRIVE_RAMDISK, "ramdisk"},
};

// Takes no lock itself: the caller must hold CurrentMutex for as long as it uses the slot.
std::unique_ptr<Profile>& CurrentSlot() {
  static std::unique_ptr<Profile> current;
  return current;
}

// Guards the slot and the generation. It is not recursive, so code holding it must use CurrentSlot
// directly; calling Current or IsLoaded there would lock it a second time.
std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Starts at 0 and goes up by one with each successful Load; Unload leaves it alone. A holder of
// values from an earlier profile can compare it to see that another was loaded.
unsigned& GenerationSlot() {
  static unsigned generation = 0;
  return generation;
}

std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// A relative Linux folder in the profile is taken from the profile folder, so a profile can move.
std::string FromProfile(const std::string& folder, const std::string& path) {
  // An empty path stays empty, so that "not set" does not turn into the profile folder itself.
  // With the folder /p/a, "../data" becomes /p/data; the text alone is normalised, without
  // following links.
  if (path.empty() || fs::path(path).is_absolute()) return path;
  return (fs::path(folder) / path).lexically_normal().string();
}

// The section name used in config.ini: 3 and "NY" give "3:NY".
std::string ConfigSection(int sys, const std::string& state) { return std::to_string(sys) + ":" + state; }

// Upper limits for GetNumber, so that the casts to int and DWORD cannot change a value: debugMode
// = 3000000000 is above 2147483647 and is an error instead of a negative number.
constexpr unsigned long long kMaxInt = std::numeric_limits<int>::max();
constexpr unsigned long long kMaxDword = std::numeric_limits<DWORD>::max();

// The debug log is appended to, so it stays inside the profile folder and is never one of the
// files the profile itself is read from.
void CheckLogFile(const std::string& logFile, const std::string& file) {
  if (logFile.empty()) return;  // no log
  // Normalising comes before the comparisons: "a/../zandrel.ini" becomes "zandrel.ini" and is
  // recognised, and "logs/../../x" becomes "../x" and is seen to leave the folder.
  const fs::path path = fs::path(logFile).lexically_normal();
  const std::string first = path.empty() ? std::string() : path.begin()->string();
  // In a normalised relative path ".." can stand only at the front, so testing the first part is
  // enough. A name ending in a slash has a file part that is empty or a dot, and is refused as
  // naming a folder.
  const bool inside = !path.is_absolute() && !path.filename_is_dot() && !path.filename().empty() && first != "..";
  // The two subfolders are barred whole, by their first part, so "users/anna.ini" is refused too.
  bool ownFile = first == kUserSettingsFolder || first == "state";
  // The files are compared with the whole path: "zandrel.ini" is refused, while "logs/zandrel.ini"
  // is another file and passes.
  for (const char* name : {kMainFile, kSecretsFile, kDrivesFile, kLocationsFile, kOfficesFile, kUsersFile, kConfigFile})
    ownFile = ownFile || path == name;
  if (!inside || ownFile)
    throw ProfileError(file + ": logFile = '" + logFile + "' must name a file of its own inside the profile folder");
}

// A missing file gives an empty tree and null sections, which the getters answer with their
// fallback. Where the fallback is the member itself, the default set by ProfileSettings stays.
void ReadMain(Profile& profile, const std::string& folder) {
  const std::string file = Join(folder, kMainFile);
  const ini::Tree tree = ini::Read(file);
  ProfileSettings& s = profile.settings;
  const ini::Tree* app = ini::Section(tree, "application");
  s.appFolder = ini::GetText(app, "folder");
  s.debugLog = ini::GetBool(app, "debugLog", s.debugLog, file);
  // A missing key keeps the default, but a key with an empty value gives an empty name, which
  // means no log. For GetBool and GetNumber an empty value counts as missing.
  s.logFile = ini::GetText(app, "logFile", s.logFile);
  s.runningFromVEK = ini::GetBool(app, "runningFromVEK", s.runningFromVEK, file);
  s.virtualOffice = ini::GetBool(app, "virtualOffice", s.virtualOffice, file);
  CheckLogFile(s.logFile, file);
  s.debugMode = static_cast<int>(ini::GetNumber(app, "debugMode", 0, file, kMaxInt));
  s.listShading = static_cast<DWORD>(ini::GetNumber(app, "listShading", s.listShading, file, kMaxDword));
  const ini::Tree* products = ini::Section(tree, "products");
  s.cabinetPresent = ini::GetBool(products, "cabinet", s.cabinetPresent, file);
  s.cabinetAppType = static_cast<int>(ini::GetNumber(products, "cabinetAppType", 0, file, kMaxInt));
  s.depreciationPresent = ini::GetBool(products, "depreciation", s.depreciationPresent, file);
  s.fullDepSystem = ini::GetBool(products, "fullDepSystem", s.fullDepSystem, file);
  const ini::Tree* firm = ini::Section(tree, "firm");
  s.documentsPath = ini::GetText(firm, "documents");
  s.dataLocation = static_cast<DWORD>(ini::GetNumber(firm, "dataLocation", 0, file, kMaxDword));
  s.defaultOffice = ini::GetText(firm, "defaultOffice");
  const ini::Tree* session = ini::Section(tree, "session");
  s.currentUser = ini::GetText(session, "user");
  s.userSettingsAvailable = ini::GetBool(session, "userSettings", s.userSettingsAvailable, file);
  s.printing = ini::GetBool(session, "printing", s.printing, file);
  s.letterView = ini::GetBool(session, "letterView", s.letterView, file);
  // No user at all is accepted. Any other name must pass the check because it also becomes a file
  // name in the users folder.
  if (!s.currentUser.empty() && !IsValidUserName(s.currentUser))
    throw ProfileError(file + ": user = '" + s.currentUser + "' is not a valid user name");
  const ini::Tree* mail = ini::Section(tree, "mail");
  s.mailServer = ini::GetText(mail, "server");
  // 65535 is the highest port number; a missing port is stored as 0.
  s.mailPort = static_cast<DWORD>(ini::GetNumber(mail, "port", 0, file, 65535));
  s.mailSecurity = ini::GetText(mail, "security", s.mailSecurity);
  s.mailSender = ini::GetText(mail, "sender");
  // The comparison is exact, so "TLS" is refused, and so is a key present with an empty value; a
  // missing key keeps the default.
  if (s.mailSecurity != "none" && s.mailSecurity != "starttls" && s.mailSecurity != "tls")
    throw ProfileError(file + ": security = '" + s.mailSecurity + "' must be none, starttls or tls");
}

// The tree is built from nothing, so comments and unknown keys in an existing file are not carried
// over.
void WriteMain(const Profile& profile) {
  const ProfileSettings& s = profile.settings;
  ini::Tree tree;
  ini::Tree& app = ini::AddSection(tree, "application");
  ini::Put(app, "folder", s.appFolder);
  ini::Put(app, "debugLog", ini::BoolText(s.debugLog));
  ini::Put(app, "logFile", s.logFile);
  ini::Put(app, "runningFromVEK", ini::BoolText(s.runningFromVEK));
  ini::Put(app, "virtualOffice", ini::BoolText(s.virtualOffice));
  ini::Put(app, "debugMode", std::to_string(s.debugMode));
  ini::Put(app, "listShading", std::to_string(s.listShading));
  ini::Tree& products = ini::AddSection(tree, "products");
  ini::Put(products, "cabinet", ini::BoolText(s.cabinetPresent));
  ini::Put(products, "cabinetAppType", std::to_string(s.cabinetAppType));
  ini::Put(products, "depreciation", ini::BoolText(s.depreciationPresent));
  ini::Put(products, "fullDepSystem", ini::BoolText(s.fullDepSystem));
  ini::Tree& firm = ini::AddSection(tree, "firm");
  ini::Put(firm, "documents", s.documentsPath);
  ini::Put(firm, "dataLocation", std::to_string(s.dataLocation));
  ini::Put(firm, "defaultOffice", s.defaultOffice);
  ini::Tree& session = ini::AddSection(tree, "session");
  ini::Put(session, "user", s.currentUser);
  ini::Put(session, "userSettings", ini::BoolText(s.userSettingsAvailable));
  ini::Put(session, "printing", ini::BoolText(s.printing));
  ini::Put(session, "letterView", ini::BoolText(s.letterView));
  ini::Tree& mail = ini::AddSection(tree, "mail");
  ini::Put(mail, "server", s.mailServer);
  ini::Put(mail, "port", std::to_string(s.mailPort));
  ini::Put(mail, "security", s.mailSecurity);
  ini::Put(mail, "sender", s.mailSender);
  ini::Write(Join(profile.Folder(), kMainFile), tree);
}

void ReadSecrets(Profile& profile, const std::string& folder) {
  const ini::Tree tree = ini::Read(Join(folder, kSecretsFile));
  const ini::Tree* keys = ini::Section(tree, "keys");
  profile.secrets.archiveKey = ini::GetText(keys, "archiveKey");
  profile.secrets.xmlPasswordSuffix = ini::GetText(keys, "xmlPasswordSuffix");
  const ini::Tree* mail = ini::Section(tree, "mail");
  profile.secrets.mailUser = ini::GetText(mail, "user");
  profile.secrets.mailPassword = ini::GetText(mail, "password");
  const std::string& suffix = profile.secrets.xmlPasswordSuffix;
  // An empty suffix is accepted as not set; otherwise "0421" passes and "421" does not. The
  // message leaves out the value because it is a secret, unlike the messages for other files.
  if (!suffix.empty() && (suffix.size() != 4 || !std::all_of(suffix.begin(), suffix.end(), ::isdigit)))
    throw ProfileError(Join(folder, kSecretsFile) + ": xmlPasswordSuffix must be four digits");
}

void WriteSecrets(const Profile& profile) {
  ini::Tree tree;
  ini::Tree& keys = ini::AddSection(tree, "keys");
  ini::Put(keys, "archiveKey", profile.secrets.archiveKey);
  ini::Put(keys, "xmlPasswordSuffix", profile.secrets.xmlPasswordSuffix);
  ini::Tree& mail = ini::AddSection(tree, "mail");
  ini::Put(mail, "user", profile.secrets.mailUser);
  ini::Put(mail, "password", profile.secrets.mailPassword);
  // The last argument asks for mode 0600; without it the file would be created with 0644 less the
  // umask.
  ini::Write(Join(profile.Folder(), kSecretsFile), tree, true);
}

UINT DriveTypeFromName(const std::string& name, const std::string& file, const std::string& volume) {
  for (const DriveTypeName& entry : kDriveTypes)
    if (name == entry.name) return entry.type;
  throw ProfileError(file + ": " + volume + " has an unknown type '" + name + "'");
}

const char* DriveTypeText(UINT type) {
  for (const DriveTypeName& entry : kDriveTypes)
    if (type == entry.type) return entry.name;
  // A type without a row is written as "fixed", a word that DriveTypeFromName can read back.
  return "fixed";
}

// Works with two forms of each volume: one with the folder as written, which is kept, and a
// resolved copy, which serves the checks and is then dropped.
void ReadVolumes(Profile& profile, const std::string& folder) {
  const std::string file = Join(folder, kDrivesFile);
  for (const auto& [name, section] : ini::Read(file)) {
    zd::win32::Volume volume;
    volume.name = name;
    volume.folder = ini::GetText(&section, "folder");  // kept as written: a relative folder moves with the profile
    // A name longer than two characters that starts with a slash or backslash is taken for a
    // network share, so its type defaults to "remote"; "C:" defaults to "fixed". A type in the
    // file overrides either.
    const bool share = name.size() > 2 && (name[0] == '\\' || name[0] == '/');
    volume.type = DriveTypeFromName(ini::GetText(&section, "type", share ? "remote" : "fixed"), file, name);
    // Without the key the capacity stays unset, which differs from a capacity of 0; WriteVolumes
    // then leaves the key out again.
    if (!ini::GetText(&section, "capacity").empty()) volume.capacity = ini::GetNumber(&section, "capacity", 0, file);
    zd::win32::Volume resolved = volume;
    resolved.folder = FromProfile(folder, volume.folder);
    try {
      // Normalise reports a bad volume with std::invalid_argument, which knows nothing of the
      // file; the handler adds the file and the section name.
      resolved = zd::win32::DriveTable::Normalise(resolved);
    } catch (const std::invalid_argument& error) {
      throw ProfileError(file + ": " + name + ": " + error.what());
    }
    // A drive whose folder is not there would show every path on it as missing, as if the
    // firm had no data.
    boost::system::error_code error;
    // With an error code the test returns false instead of throwing, so a folder that cannot be
    // examined is reported in the same way as a missing one.
    if (!fs::is_directory(resolved.folder, error))
      throw ProfileError(file + ": " + resolved.name + " maps to the folder " + resolved.folder + ", which is not there");
    // Takes over the normalised name but not the resolved folder. Storing that would make
    // WriteVolumes write an absolute path, and the profile could no longer be moved.
    volume.name = resolved.name;
    profile.volumes.push_back(volume);
  }
}

void WriteVolumes(const Profile& profile) {
  ini::Tree tree;
  for (const zd::win32::Volume& volume : profile.volumes) {
    ini::Tree& section = ini::AddSection(tree, volume.name);
    ini::Put(section, "folder", volume.folder);
    ini::Put(section, "type", DriveTypeText(volume.type));
    if (volume.capacity) ini::Put(section, "capacity", std::to_string(*volume.capacity));
  }
  ini::Write(Join(profile.Folder(), kDrivesFile), tree);
}

void ReadLocations(Profile& profile, const std::string& folder) {
  const std::string file = Join(folder, kLocationsFile);
  for (const auto& [name, section] : ini::Read(file)) {
    unsigned long long id = 0;
    // The id must fit a DWORD. Zero is refused, so the default dataLocation of 0 matches no
    // location read here. ParseNumber also takes hexadecimal: [0x10] is id 16 and is written back
    // as [16].
    if (!ini::ParseNumber(name, &id) || id == 0 || id > 0xFFFFFFFFull)
      throw ProfileError(file + ": [" + name + "] is not a data location id");
    DataLocation location;
    location.id = static_cast<DWORD>(id);
    // A location without a name is called by its section name. Only the data path is required; the
    // second and cabinet paths may be empty.
    location.name = ini::GetText(&section, "name", name);
    location.dataPath = ini::GetText(&section, "data");
    location.secondPath = ini::GetText(&section, "second");
    location.cabinetPath = ini::GetText(&section, "cabinet");
    if (location.dataPath.empty()) throw ProfileError(file + ": [" + name + "] has no data path");
    profile.locations.push_back(location);
  }
}

void WriteLocations(const Profile& profile) {
  ini::Tree tree;
  for (const DataLocation& location : profile.locations) {
    ini::Tree& section = ini::AddSection(tree, std::to_string(location.id));
    ini::Put(section, "name", location.name);
    ini::Put(section, "data", location.dataPath);
    ini::Put(section, "second", location.secondPath);
    ini::Put(section, "cabinet", location.cabinetPath);
  }
  ini::Write(Join(profile.Folder(), kLocationsFile), tree);
}

void ReadOffices(Profile& profile, const std::string& folder) {
  for (const auto& [name, section] : ini::Read(Join(folder, kOfficesFile)))
    profile.offices.push_back(Office{name, ini::GetText(&section, "folder")});
}

void WriteOffices(const Profile& profile) {
  ini::Tree tree;
  // The folder key is put even when it is empty: ini::Write leaves out a section without keys, and
  // the office would be lost.
  for (const Office& office : profile.offices) ini::Put(ini::AddSection(tree, office.name), "folder", office.folder);
  ini::Write(Join(profile.Folder(), kOfficesFile), tree);
}

void ReadUsers(Profile& profile, const std::string& folder) {
  const std::string file = Join(folder, kUsersFile);
  for (const auto& [name, section] : ini::Read(file)) {
    if (!IsValidUserName(name)) throw ProfileError(file + ": [" + name + "] is not a valid user name");
    UserRecord user;
    user.name = name;
    user.fullName = ini::GetText(&section, "fullName");
    std::istringstream words(ini::GetText(&section, "privileges"));
    // Words may be separated by any run of white space, and an empty value gives a user without
    // privileges.
    for (std::string word; words >> word;) {
      Privilege privilege{};
      // An unknown word stops the whole read instead of being skipped, so a misspelt privilege
      // does not go unnoticed.
      if (!PrivilegeFromName(word, &privilege))
        throw ProfileError(file + ": [" + name + "] names an unknown privilege '" + word + "'");
      user.privileges.insert(privilege);
    }
    profile.users.push_back(user);
  }
}

void WriteUsers(const Profile& profile) {
  ini::Tree tree;
  for (const UserRecord& user : profile.users) {
    ini::Tree& section = ini::AddSection(tree, user.name);
    ini::Put(section, "fullName", user.fullName);
    std::string privileges;
    for (const Privilege privilege : user.privileges) {
      // A space goes between words and not before the first, in the form ReadUsers splits again.
      // Both keys are put even when empty, which keeps the user's section in the file.
      if (!privileges.empty()) privileges += ' ';
      privileges += PrivilegeName(privilege);
    }
    ini::Put(section, "privileges", privileges);
  }
  ini::Write(Join(profile.Folder(), kUsersFile), tree);
}

// Values are kept as plain text, and section names are not checked against the form ConfigSection
// builds.
void ReadConfig(Profile& profile, const std::string& folder) {
  for (const auto& [name, section] : ini::Read(Join(folder, kConfigFile)))
    for (const auto& [key, value] : section) profile.config[name][key] = value.data();
}

void WriteConfig(const Profile& profile) {
  ini::Tree tree;
  for (const auto& [name, values] : profile.config) {
    ini::Tree& section = ini::AddSection(tree, name);
    for (const auto& [key, value] : values) ini::Put(section, key, value);
  }
  ini::Write(Join(profile.Folder(), kConfigFile), tree);
}

// A missing file gives the defaults of UserSettings, since ini::Read then returns an empty tree.
UserSettings ReadUserSettings(const std::string& file) {
  const ini::Tree tree = ini::Read(file);
  UserSettings settings;
  if (const ini::Tree* paths = ini::Section(tree, "paths")) {
    for (const auto& [key, value] : *paths) {
      unsigned long long id = 0;
      // The range is checked before the cast, which would otherwise cut off high bits. Unlike a
      // location id, 0 is allowed. "31" and "0x1F" are the same id, and WriteUserSettings writes
      // it as 0x1F.
      if (!ini::ParseNumber(key, &id) || id > 0xFFFFFFFFull) throw ProfileError(file + ": " + key + " is not a path id");
      settings.paths[static_cast<DWORD>(id)] = value.data();
    }
  }
  // May be null without a test here, because the getters accept null; the loops over "paths" and
  // "focus" dereference their section and need one.
  const ini::Tree* options = ini::Section(tree, "options");
  settings.defaultOffice = ini::GetText(options, "defaultOffice");
  settings.excludeUnchanged = ini::GetBool(options, "excludeUnchanged", settings.excludeUnchanged, file);
  settings.prodFilter = static_cast<DWORD>(ini::GetNumber(options, "prodFilter", settings.prodFilter, file, kMaxDword));
  settings.focusBySW = ini::GetBool(options, "focusBySW", settings.focusBySW, file);
  settings.promptOfficeSelectionDlg =
      ini::GetBool(options, "promptOfficeSelectionDlg", settings.promptOfficeSelectionDlg, file);
  if (const ini::Tree* focus = ini::Section(tree, "focus"))
    for (const auto& [key, value] : *focus) settings.focusOptions[key] = value.data();
  return settings;
}

void ReadAllUserSettings(Profile& profile, const std::string& folder) {
  const fs::path dir = fs::path(folder) / kUserSettingsFolder;
  boost::system::error_code error;
  // A profile without this folder simply has no user settings.
  if (!fs::is_directory(dir, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    // Also passes over "anna.ini.tmp", the temporary name ini::Write uses, since its extension is
    // ".tmp".
    if (entry.path().extension() != ".ini") continue;
    const std::string user = entry.path().stem().string();
    // A file whose name is not a valid user name is ignored, while a bad value inside an accepted
    // file throws and ends the read.
    if (IsValidUserName(user)) profile.userSettings[user] = ReadUserSettings(entry.path().string());
  }
}

}  // namespace

// Allows 1 to 32 letters, digits, underscores and hyphens. Without slashes and dots, a name plus
// ".ini" is always a single file in the users folder; "a/b" and ".." are refused.
bool IsValidUserName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  // std::isalnum is undefined for negative values other than EOF, so a char goes through unsigned
  // char first.
  return std::all_of(name.begin(), name.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_' || ch == '-'; });
}

// Changes nothing outside the new object; Apply does that. If a reader throws, the partly filled
// object is discarded.
Profile Profile::Read(const std::string& folder) {
  Profile profile;
  // Made absolute at once, so a later change of the working directory does not move the profile.
  profile.m_folder = fs::absolute(folder).lexically_normal().string();
  const std::string& dir = profile.m_folder;
  ReadMain(profile, dir);
  ReadSecrets(profile, dir);
  ReadVolumes(profile, dir);
  ReadLocations(profile, dir);
  ReadOffices(profile, dir);
  ReadUsers(profile, dir);
  ReadConfig(profile, dir);
  ReadAllUserSettings(profile, dir);
  return profile;
}

void Profile::Write() const {
  boost::system::error_code error;
  // Creates the profile folder too, as the parent of the users folder, so the writers below find
  // it. The files are then replaced one by one: a throw part way leaves those already written in
  // place.
  fs::create_directories(fs::path(m_folder) / kUserSettingsFolder, error);
  if (error) throw ProfileError(m_folder + ": cannot be created (" + error.message() + ")");
  WriteMain(*this);
  WriteSecrets(*this);
  WriteVolumes(*this);
  WriteLocations(*this);
  WriteOffices(*this);
  WriteUsers(*this);
  WriteConfig(*this);
  // CurrentUserSettings can add an entry under an empty name when no user is set. It is skipped
  // here because WriteUserSettings would throw on it.
  for (const auto& entry : userSettings)
    if (IsValidUserName(entry.first)) WriteUserSettings(entry.first);
}

void Profile::WriteUserSettings(const std::string& user) const {
  if (!IsValidUserName(user)) throw ProfileError("'" + user + "' is not a valid user name");
  const auto found = userSettings.find(user);
  // A user without an entry gets a file holding the defaults.
  const UserSettings settings = found != userSettings.end() ? found->second : UserSettings();
  ini::Tree tree;
  ini::Tree& paths = ini::AddSection(tree, "paths");
  for (const auto& [id, path] : settings.paths) ini::Put(paths, ini::HexText(id), path);
  ini::Tree& options = ini::AddSection(tree, "options");
  ini::Put(options, "defaultOffice", settings.defaultOffice);
  ini::Put(options, "excludeUnchanged", ini::BoolText(settings.excludeUnchanged));
  ini::Put(options, "prodFilter", ini::HexText(settings.prodFilter));
  ini::Put(options, "focusBySW", ini::BoolText(settings.focusBySW));
  ini::Put(options, "promptOfficeSelectionDlg", ini::BoolText(settings.promptOfficeSelectionDlg));
  ini::Tree& focus = ini::AddSection(tree, "focus");
  for (const auto& [key, value] : settings.focusOptions) ini::Put(focus, key, value);
  boost::system::error_code error;
  // This method can be called without Write, so it creates the folder itself. If that fails,
  // opening the temporary file in ini::Write fails as well and throws.
  fs::create_directories(fs::path(m_folder) / kUserSettingsFolder, error);
  ini::Write(Join(Join(m_folder, kUserSettingsFolder), user + ".ini"), tree);
}

void Profile::Apply() const {
  // Resolves a copy, so the profile keeps its relative folders for the next Write.
  std::vector<zd::win32::Volume> resolved = volumes;
  for (zd::win32::Volume& volume : resolved) volume.folder = FromProfile(m_folder, volume.folder);
  try {
    // Comes first because it can refuse the volumes: on that error the log and the current user
    // have not been touched yet.
    zd::win32::Drives().Load(resolved);
  } catch (const std::invalid_argument& error) {
    throw ProfileError(Join(m_folder, kDrivesFile) + ": " + error.what());
  }
  DebugLog::Configure(settings.debugLog, LogFilePath(), settings.runningFromVEK);
  // A name missing from users.ini, or an empty one, still gives a current user, but with no full
  // name and no privileges.
  const UserRecord* user = FindUser(settings.currentUser);
  g_currentUser = user != nullptr ? User(user->name, user->fullName, user->privileges)
                                  : User(settings.currentUser, std::string(), {});
}

Profile& Profile::Load(const std::string& folder) {
  // Reading and applying happen before the lock is taken, and a throw from either leaves the slot
  // and the generation as they were.
  auto profile = std::make_unique<Profile>(Read(folder));
  profile->Apply();
  const std::lock_guard lock(CurrentMutex());
  // Destroys the former profile, so references from an earlier Load or Current must not be used
  // after this.
  CurrentSlot() = std::move(profile);
  ++GenerationSlot();
  return *CurrentSlot();
}

unsigned Profile::Generation() {
  const std::lock_guard lock(CurrentMutex());
  return GenerationSlot();
}

// The lock covers the lookup, not the use of the result. The reference is valid until the next
// Load or Unload.
Profile& Profile::Current() {
  const std::lock_guard lock(CurrentMutex());
  if (!CurrentSlot()) throw ProfileError("no host profile is loaded");
  return *CurrentSlot();
}

bool Profile::IsLoaded() {
  const std::lock_guard lock(CurrentMutex());
  return CurrentSlot() != nullptr;
}

// Empties the slot only: the drives, the log and the current user stay as Apply set them.
void Profile::Unload() {
  const std::lock_guard lock(CurrentMutex());
  CurrentSlot().reset();
}

std::string Profile::DefaultFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored; "/data" gives /data/zandrel. Otherwise HOME is used, and
  // when it is unset or empty the result is /tmp/.local/share/zandrel.
  if (data != nullptr && data[0] == '/') return (fs::path(data) / "zandrel").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home != nullptr && home[0] != '\0' ? home : "/tmp") / ".local" / "share" / "zandrel").string();
}

std::string Profile::LogFilePath() const { return FromProfile(m_folder, settings.logFile); }

// Without a configured folder this is the folder of the running program, found through its link in
// /proc, or the working directory if the link cannot be read.
std::string Profile::AppFolderLinux() const {
  if (!settings.appFolder.empty()) return FromProfile(m_folder, settings.appFolder);
  boost::system::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path().string() : exe.parent_path().string();
}

// Gives the first match, or null. The pointer leads into the vector, so adding or removing
// locations can invalidate it; FindOffice and FindUser work the same way.
const DataLocation* Profile::FindLocation(DWORD id) const {
  for (const DataLocation& location : locations)
    if (location.id == id) return &location;
  return nullptr;
}

namespace {

// Where a DOS path would lie on Linux, for telling a person where a missing folder was looked for:
// its drive's folder and the rest of the path as written.
std::string WhereOnLinux(const std::string& dosPath) {
  // Each step runs only if the one before gave a value, so a failure anywhere ends in an empty
  // volume. The drives come from the table Apply loaded, whose folders are already resolved.
  const std::optional<std::string> full = zd::win32::FullDosPath(dosPath);
  const std::optional<std::string> root = full ? zd::win32::VolumeRoot(*full) : std::nullopt;
  const std::optional<zd::win32::Volume> volume = root ? zd::win32::Drives().Find(*root) : std::nullopt;
  // The size test keeps substr from throwing when the root is longer than the path.
  if (!volume || root->size() > full->size()) return "on no drive of the profile";
  std::string rest = full->substr(root->size());
  std::replace(rest.begin(), rest.end(), '\\', '/');
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  return (fs::path(volume->folder) / rest).lexically_normal().string();
}

}  // namespace

// Tells two failures apart: an id that matches no location, which is blamed on the main file, and
// a location whose folder is missing, which is shown both as written and as a Linux path.
const DataLocation& Profile::ExistingCurrentLocation() const {
  const DataLocation* location = CurrentLocation();
  if (location == nullptr)
    throw ProfileError(Join(m_folder, kMainFile) + ": dataLocation = " + std::to_string(settings.dataLocation) +
                       " names no data location of " + kLocationsFile);
  if (!VEKFile::IsDir(location->dataPath.c_str()))
    throw ProfileError("the data location " + std::to_string(location->id) + " (" + location->name + ") is not there: " +
                       location->dataPath + " (" + WhereOnLinux(location->dataPath) + ")");
  return *location;
}

const Office* Profile::FindOffice(const std::string& name) const {
  for (const Office& office : offices)
    if (office.name == name) return &office;
  return nullptr;
}

const UserRecord* Profile::FindUser(const std::string& name) const {
  for (const UserRecord& user : users)
    if (user.name == name) return &user;
  return nullptr;
}

// Adds an entry with the defaults when the user has none, which is why it cannot be const.
UserSettings& Profile::CurrentUserSettings() { return userSettings[settings.currentUser]; }

// A missing section, a missing key and an empty value all give an empty string. It uses find
// because the index operator would add entries, which a const method cannot do.
std::string Profile::ConfigValue(int sys, const std::string& state, const std::string& key) const {
  const auto section = config.find(ConfigSection(sys, state));
  if (section == config.end()) return {};
  const auto value = section->second.find(key);
  return value == section->second.end() ? std::string() : value->second;
}

// Adds the section and key if needed, in memory only; Write stores them in config.ini.
void Profile::SetConfigValue(int sys, const std::string& state, const std::string& key, const std::string& value) {
  config[ConfigSection(sys, state)][key] = value;
}

}  // namespace host
