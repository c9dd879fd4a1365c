// Bytes as a profile's INI files. A profile that reads keeps the profile's rules: its log file
// lies inside the profile, every drive's folder is there, and writing it back and reading it again
// gives the same files (nothing read is lost or changed on the way). A profile that does not read
// says why in a line without control bytes, and the current profile stays as it was.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <win32/drives.h>

#include "environment.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

namespace fs = std::filesystem;

// The files of one input, in the order of its parts.
constexpr const char* kFiles[] = {"zandrel.ini",   "security.ini", "drives.ini", "locations.ini",
                                  "offices.ini",   "users.ini",    "config.ini", "users/ADMIN.ini"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// Every file of the profile folder but the drives, by relative path.
std::vector<std::pair<std::string, std::string>> ProfileFilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (relative.rfind("drives", 0) == 0 || !entry.is_regular_file()) continue;
    files.emplace_back(relative, ReadFile(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the profile; false, with the error's rules checked, when it does not read.
bool Reads(const std::string& folder, host::Profile* profile) {
  try {
    *profile = host::Profile::Read(folder);
    return true;
  } catch (const host::ProfileError& error) {
    Require(!HasControlByte(error.what()), "an error line holds no control byte");
    return false;
  }
}

}  // namespace

void ProfileFiles(const std::uint8_t* data, std::size_t size) {
  host::Profile::Unload();
  const std::string folder = FreshFolder("profile");
  for (const char* drive : {"drives/C", "drives/E", "drives/A", "users"}) fs::create_directories(fs::path(folder) / drive);
  const std::vector<std::string> parts =
      SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), kFileCount);
  for (std::size_t i = 0; i < kFileCount; ++i)
    if (!parts[i].empty()) WriteFile(folder + "/" + kFiles[i], parts[i]);

  host::Profile profile;
  if (!Reads(folder, &profile)) {
    Require(!host::Profile::IsLoaded(), "a profile that does not read is not loaded");
    return;
  }
  const std::string inside = profile.Folder() + "/";
  Require(profile.settings.logFile.empty() || profile.LogFilePath().rfind(inside, 0) == 0, "the log lies inside the profile");
  for (const zd::win32::Volume& volume : profile.volumes) {
    std::error_code error;
    const fs::path drive = fs::path(volume.folder).is_absolute() ? fs::path(volume.folder) : fs::path(folder) / volume.folder;
    Require(fs::is_directory(drive, error), "every drive's folder is there");
  }

  // What the host writes back reads as the same profile.
  try {
    profile.Write();
  } catch (const host::ProfileError& error) {
    throw BrokenRule(std::string("a profile that reads can be written back: ") + error.what());
  }
  const auto written = ProfileFilesIn(folder);
  host::Profile again;
  Require(Reads(folder, &again), "a profile written back reads again");
  again.Write();
  const auto rewritten = ProfileFilesIn(folder);
  for (std::size_t i = 0; i < std::max(written.size(), rewritten.size()); ++i)
    Require(i < written.size() && i < rewritten.size() && written[i] == rewritten[i],
            "a profile written back and read again is the same profile (" +
                (i < written.size() ? written[i].first : rewritten[i].first) + ")");

  // Loaded, it answers from what it holds.
  try {
    host::Profile::Load(folder);
  } catch (const host::ProfileError& error) {
    throw BrokenRule(std::string("a profile that reads also loads: ") + error.what());
  }
  if (CUsrMisc* settings = CTax::inst().UsrMisc()) {
    for (const DWORD id : {host::kPathClientData, host::kPathSecondData, host::kPathDocuments, host::kPathCabinetData})
      (void)settings->GetPath(id);
    (void)settings->GetOfficeBasedir();
  }
  try {
    (void)host::Profile::Current().ExistingCurrentLocation();
  } catch (const host::ProfileError& error) {
    Require(!HasControlByte(error.what()), "an error line holds no control byte");
  }
  host::Profile::Unload();
}

}  // namespace zd::fuzz
