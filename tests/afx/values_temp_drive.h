// A real temporary folder mapped as drive T: for the value-class tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <win32/drives.h>

namespace zd::testing {

// Lives as long as its mapping and its folder. Every instance uses the letter T, so keep only one
// alive at a time: the destructor of either drops the mapping.
class TempDrive {
 public:
  TempDrive() {
    std::string pattern = ::testing::TempDir() + "afx_values_XXXXXX";
    // mkdtemp overwrites the X characters in place, so the pattern must be writable and afterwards
    // holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    zd::win32::Drives().SetDrive("T", folder_);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;
  ~TempDrive() {
    zd::win32::Drives().Remove("T:");
    std::error_code ignored;
    // Read-only files must not stop the clean-up.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& Folder() const { return folder_; }
  // "T:\name" for a name relative to the folder ('/' may separate components).
  static std::string Dos(std::string name) {
    for (char& ch : name)
      if (ch == '/') ch = '\\';
    return "T:\\" + name;
  }
  std::string Linux(const std::string& name) const { return folder_ + "/" + name; }

  // Replaces earlier content and keeps line ends as given. The stream closes on return, so code
  // that opens the file next sees every byte.
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Linux(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A missing file reads as an empty string.
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Linux(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string folder_;
};

}  // namespace zd::testing
