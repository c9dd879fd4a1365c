// A temporary folder per test, mapped as drives, and short ways to look at real files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win32/win32.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zd::win32::testing {

class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests hold slashes, which would make folders within folders.
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps runs at the same time apart; leftovers under a reused id are removed
    // next.
    root_ = fs::path(::testing::TempDir()) / ("zdwin32-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    Drives().Reset();
    ResetCurrentDirectory();
    SetLastError(0);
  }

  void TearDown() override {
    // These settings belong to the whole process and would otherwise reach the next test.
    Drives().Reset();
    ResetCurrentDirectory();
    SetExtendedFreeSpaceAvailable(true);
    SetKernel32Available(true);
    SetShellOpener({});
    std::error_code ignored;
    // Folders a test has closed to itself are opened before the walk goes into them, so that the
    // removal can empty them. Links are skipped, as chmod would change what they point to.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
      if (!entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(root_, ignored);
  }

  // A Linux folder below the test's folder, created.
  std::string Folder(const std::string& relative) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path);
    return path.string();
  }
  // Only names the path; unlike Folder it creates nothing, so it can also stand for something
  // missing.
  std::string Linux(const std::string& relative) const { return (root_ / relative).string(); }

  // Maps a letter to a folder below the test's folder.
  void MapDrive(const std::string& letter, const std::string& relative, UINT type = DRIVE_FIXED,
                std::optional<ULONGLONG> capacity = std::nullopt) {
    Drives().SetDrive(letter, Folder(relative), type, capacity);
  }

  void Write(const std::string& relative, const std::string& content) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  // A file that cannot be opened reads as empty text.
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& relative) const {
    struct stat info {};
    // With lstat a link whose target is gone still counts as existing.
    return lstat(Linux(relative).c_str(), &info) == 0;
  }
  mode_t Mode(const std::string& relative) const {
    struct stat info {};
    stat(Linux(relative).c_str(), &info);
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return info.st_mode & 07777;
  }
  void SetMode(const std::string& relative, mode_t mode) { ASSERT_EQ(chmod(Linux(relative).c_str(), mode), 0); }

  std::filesystem::path root_;
};

}  // namespace zd::win32::testing
