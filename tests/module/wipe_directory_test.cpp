// Emptying a received folder: everything inside goes, read-only files and nested folders too;
// nothing outside it is touched, neither a sibling whose name starts the same nor what a link
// inside points to.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <win32/win32.h>

#include "module/WipeDirectory.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every entry below a folder with its kind and content (links as their target text), so that a
// check can say that nothing there changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      entries[name] = "link " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)), {});
      entries[name] =
          ((entry.status().permissions() & fs::perms::owner_write) == fs::perms::none ? "ro " : "rw ") + content;
    }
  }
  return entries;
}

void Write(const fs::path& path, const std::string& content, bool readOnly = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  if (readOnly) ::chmod(path.c_str(), 0444);
}

class WipeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zd::win32::Drives().Reset();
    zd::win32::Drives().SetDrive("C:", temp.Path(), DRIVE_FIXED);
    // The received folder, and beside it what must survive: a sibling with the same first
    // characters and a canary folder that links inside the received folder point to.
    Write(received / "SMITHJ" / "4SMITHJ.GEN", "general");
    Write(received / "SMITHJ" / "4SMITHJ.RO", "kept read-only", true);
    Write(received / "SMITHJ" / "Inventry" / "deep" / "ITEMS.DAT", "nested");
    fs::create_directories(received / "EMPTY");
    Write(received / "CltBKLst.TV9", "list", true);
    Write(sibling / "KEEP.DAT", "sibling");
    Write(canary / "CANARY.DAT", "canary", true);
    Write(canary / "inner" / "MORE.DAT", "more");
    fs::create_directory_symlink(canary, received / "LINKDIR");
    fs::create_directory_symlink(canary, received / "SMITHJ" / "Inventry" / "UP");
    fs::create_symlink(canary / "CANARY.DAT", received / "LINKFILE");
    fs::create_symlink(temp.Path() + "/nowhere", received / "DANGLING");
    siblingBefore = Snapshot(sibling);
    canaryBefore = Snapshot(canary);
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
      if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
    zd::win32::Drives().Reset();
  }

  zd::test::TempFolder temp{"zdwipe"};
  fs::path received = fs::path(temp.Path()) / "RECV";
  fs::path sibling = fs::path(temp.Path()) / "RECV2";
  fs::path canary = fs::path(temp.Path()) / "canary";
  std::map<std::string, std::string> siblingBefore, canaryBefore;
};

// The folder as the host names it, with and without its trailing backslash.
class WipeEachSpelling : public WipeDirectoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WipeEachSpelling, EmptiesTheFolderAndLeavesEverythingOutsideIt) {
  WipeDirectory(GetParam());
  ASSERT_TRUE(fs::is_directory(received)) << "the folder itself stays";
  EXPECT_TRUE(fs::is_empty(received)) << "left inside: " << Snapshot(received).size() << " entries";
  EXPECT_EQ(Snapshot(sibling), siblingBefore);
  EXPECT_EQ(Snapshot(canary), canaryBefore);
}

INSTANTIATE_TEST_SUITE_P(Folder, WipeEachSpelling, ::testing::Values("C:\\RECV", "C:\\RECV\\", "c:\\recv"));

TEST_F(WipeDirectoryTest, AFolderThatIsNotThereIsLeftAlone) {
  WipeDirectory("C:\\NOSUCH");
  WipeDirectory("C:\\RECV\\4SMITHJ.GEN\\");
  EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "NOSUCH"));
  EXPECT_EQ(Snapshot(canary), canaryBefore);
  EXPECT_EQ(Snapshot(sibling), siblingBefore);
}

}  // namespace
