// Names looked up ignoring case in a folder of many entries, whose listing the layer keeps: every
// change, by this process through the layer or by anything else, is seen by the next look-up.
#include <fcntl.h>
#include <stdio.h>

#include <chrono>
#include <thread>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

class ListingsTest : public Win32Test {
 protected:
  // C: is a location of 100 client folders, old enough that a listing of it is kept.
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "loc");
    for (int i = 0; i < 100; ++i) Folder("loc/client" + std::to_string(1000 + i));
    Settle();
  }

  // Lets a folder's last change fall clearly before the next reading of it.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

  // Where a DOS path on C: leads, below the test's folder ("<none>" when it cannot be mapped).
  std::string Found(const std::string& dosPath) const {
    const std::string linux = DosToLinuxPath(dosPath).value_or("<none>");
    const std::string prefix = root_.string() + "/";
    return linux.rfind(prefix, 0) == 0 ? linux.substr(prefix.size()) : linux;
  }

  void Touch(const std::string& relative) const {
    const int fd = open(Linux(relative).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << relative;
    close(fd);
  }
};

TEST_F(ListingsTest, ChangesMadeWithoutTheLayerAreSeenAtOnce) {
  // Each look-up follows a look-up of the same kind, so the listing is kept when the change is made.
  EXPECT_EQ(Found("C:\\NewName"), "loc/NewName");
  ASSERT_EQ(mkdir(Linux("loc/newName").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Linux("loc/NEWname").c_str(), 0755), 0);
  EXPECT_EQ(Found("C:\\NewName"), "loc/NEWname") << "a variant made after the listing, the first in byte order";
  EXPECT_EQ(Found("C:\\newname\\x"), "loc/NEWname/x");

  EXPECT_EQ(Found("C:\\CLIENT1005"), "loc/client1005");
  ASSERT_EQ(rename(Linux("loc/client1005").c_str(), Linux("loc/gone1005").c_str()), 0);
  EXPECT_EQ(Found("C:\\CLIENT1005"), "loc/CLIENT1005") << "a folder renamed away";
  EXPECT_EQ(Found("C:\\GONE1005"), "loc/gone1005");
  ASSERT_EQ(rmdir(Linux("loc/gone1005").c_str()), 0);
  EXPECT_EQ(Found("C:\\GONE1005"), "loc/GONE1005") << "a folder removed";

  // Another process, while this one keeps a fresh listing.
  Settle();
  EXPECT_EQ(Found("C:\\Other.TXT"), "loc/Other.TXT");
  const pid_t child = fork();
  if (child == 0) _exit(open(Linux("loc/other.txt").c_str(), O_CREAT | O_WRONLY, 0644) >= 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Found("C:\\Other.TXT"), "loc/other.txt") << "a file made by another process";
}

TEST_F(ListingsTest, ChangesThroughTheLayerAreFoundAtOnce) {
  EXPECT_EQ(Found("C:\\FRESH"), "loc/FRESH");
  ASSERT_TRUE(CreateDirectoryA("C:\\Fresh", nullptr));
  EXPECT_EQ(Found("C:\\FRESH"), "loc/Fresh");
  ASSERT_TRUE(MoveFileA("C:\\FRESH", "C:\\Moved"));
  EXPECT_EQ(Found("C:\\fresh"), "loc/fresh");
  EXPECT_EQ(Found("C:\\MOVED"), "loc/Moved");
  ASSERT_TRUE(MoveFileA("C:\\moved", "C:\\MOVED"));  // the same folder under another case
  EXPECT_EQ(Found("C:\\Moved"), "loc/MOVED");
  ASSERT_TRUE(RemoveDirectoryA("C:\\moved"));
  EXPECT_EQ(Found("C:\\Moved"), "loc/Moved");

  const HANDLE file = CreateFileA("C:\\Record.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(file));
  EXPECT_EQ(Found("C:\\RECORD.TXT"), "loc/Record.txt");
  ASSERT_TRUE(CopyFileA("C:\\record.TXT", "C:\\Copied.txt", TRUE));
  EXPECT_EQ(Found("C:\\COPIED.TXT"), "loc/Copied.txt");
  ASSERT_TRUE(DeleteFileA("C:\\RECORD.TXT"));
  EXPECT_EQ(Found("C:\\RECORD.TXT"), "loc/RECORD.TXT");

  // What else changes the folder right after one of these calls still shows.
  ASSERT_TRUE(CreateDirectoryA("C:\\Fresh2", nullptr));
  ASSERT_EQ(mkdir(Linux("loc/outside").c_str(), 0755), 0);
  EXPECT_EQ(Found("C:\\OUTSIDE"), "loc/outside");

  // A change of Linux calls announced to the layer is taken into its listing.
  {
    const EntryChange change({Linux("loc/Announced")});
    Touch("loc/Announced");
  }
  EXPECT_EQ(Found("C:\\ANNOUNCED"), "loc/Announced");
}

TEST_F(ListingsTest, AFolderReplacedUnderItsNameIsReadAgain) {
  Folder("loc/big");
  for (int i = 0; i < 100; ++i) Touch("loc/big/file" + std::to_string(i));
  Settle();
  EXPECT_EQ(Found("C:\\BIG\\Report"), "loc/big/Report");
  ASSERT_EQ(rename(Linux("loc/big").c_str(), Linux("loc/big.old").c_str()), 0);
  Folder("loc/big");
  Touch("loc/big/report");
  EXPECT_EQ(Found("C:\\BIG\\Report"), "loc/big/report");
  EXPECT_EQ(Found("C:\\BIG\\FILE7"), "loc/big/FILE7");
}

}  // namespace
}  // namespace zd::win32::testing
