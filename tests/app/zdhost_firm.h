// zdhost run as a person runs it, on a fresh copy of the demo firm: the profile in a test folder
// of its own, standard input from /dev/null (no terminal), the output caught in files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "zdhost_process.h"

namespace zdhost_test {

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file under a folder by its relative path, with its bytes.
inline std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  return files;
}

// The names under which two trees differ (only in one, or other bytes): what a failed comparison
// shows, rather than every byte.
inline std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end() || found->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : after)
    if (before.count(name) == 0) names.push_back(name);
  return names;
}

class ZdhostFirm : public ::testing::Test {
 protected:
  ZdhostFirm() : m_profile(fs::path(m_folder.Path()) / "profile") {
    fs::copy(HOST_DEMO_FIRM, m_profile, fs::copy_options::recursive);
  }

  // zdhost on the test's profile.
  Outcome Zdhost(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), {"--profile", m_profile.string()});
    return RunProgram(BinaryFolder() / "zdhost", args, Folder(), env);
  }
  // zdhost as given, with no profile named.
  Outcome ZdhostAlone(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunProgram(BinaryFolder() / "zdhost", args, Folder(), env);
  }

  fs::path Folder() const { return m_folder.Path(); }
  fs::path DriveE() const { return m_profile / "drives" / "E"; }
  fs::path Data() const { return m_profile / "drives" / "C" / "ZANDREL" / "DATA"; }
  fs::path SecondData() const { return m_profile / "drives" / "C" / "ZANDREL" / "DEPDATA"; }
  // Removes clients' folders from the data location, as a lost disk would (the host still lists them).
  void LoseFromDataLocation(const std::vector<std::string>& ids) const {
    for (const std::string& id : ids)
      for (const fs::path& root : {Data(), SecondData()}) fs::remove_all(root / id);
  }

  zd::test::TempFolder m_folder{"zdhost"};
  fs::path m_profile;
};

}  // namespace zdhost_test
