/*
 * Pins down how the path helpers take DOS paths apart and complete them. Root, name and title come
 * from the text alone, so those tests need no drive. The full path also depends on the current
 * directory and on the spelling found on disk, so its test maps T: through TempDrive and resets
 * the current directory before the drive goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include <afx/pathutil.h>
#include <win32/paths.h>

#include "values_temp_drive.h"

namespace {

using zd::testing::TempDrive;

TEST(PathUtil, RootOfDrivesAndShares) {
  const char* cases[][2] = {
      {"C:\\dir\\file.txt", "C:\\"},
      {"c:/dir/file.txt", "c:/"},
      {"C:\\", "C:\\"},
      {"C:", "C:"},
      {"\\\\server\\share\\dir\\file.txt", "\\\\server\\share\\"},
      {"//server/share/dir", "//server/share/"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"C:\\a\\\\b", "C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    // The old text must be replaced, not appended to.
    CString root("stale");
    AfxGetRoot(c[0], root);
    EXPECT_EQ(root, c[1]);
  }
}

TEST(PathUtil, FileNameAndTitle) {
  struct Case {
    const char* path;
    const char* name;
    const char* title;
  };
  const Case cases[] = {
      {"C:\\dir\\file.tar.gz", "file.tar.gz", "file.tar"},
      {"C:file.txt", "file.txt", "file"},
      {"dir/README", "README", "README"},
      {"C:\\dir\\", "", ""},
      {"\\\\srv\\sh\\.hidden", ".hidden", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char buffer[MAX_PATH] = "stale";
    EXPECT_EQ(AfxGetFileName(c.path, buffer, MAX_PATH), 0u);
    EXPECT_STREQ(buffer, c.name);
    // Without a buffer the result is the size needed with the terminator: "README" gives 7.
    EXPECT_EQ(AfxGetFileName(c.path, nullptr, 0), std::string(c.name).size() + 1);
    // Only the last extension goes, so "file.tar.gz" gives "file.tar", while ".hidden" is all
    // extension and gives an empty title.
    EXPECT_EQ(AfxGetFileTitle(c.path, buffer, MAX_PATH), 0u);
    EXPECT_STREQ(buffer, c.title);
  }
  char small[4] = "old";
  EXPECT_EQ(AfxGetFileName("C:\\file.txt", small, sizeof small), 0u);
  EXPECT_STREQ(small, "fil") << "the name is cut to the buffer";
  // "file" needs 4 + 1 bytes. The title call does not cut as the name call does, and leaves the
  // buffer alone.
  EXPECT_EQ(AfxGetFileTitle("C:\\file.txt", small, sizeof small), 5u) << "too small: the size needed";
  EXPECT_STREQ(small, "fil");
}

TEST(PathUtil, FullPathIsAbsoluteWithTheNameInItsCaseOnDisk) {
  TempDrive drive;
  std::filesystem::create_directory(drive.Linux("sub"));
  drive.WriteBytes("Name.TXT", "x");
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  char full[MAX_PATH];
  EXPECT_TRUE(AfxFullPath(full, "..\\name.txt"));
  EXPECT_STREQ(full, "T:\\Name.TXT");
  EXPECT_TRUE(AfxFullPath(full, "new.txt"));
  EXPECT_STREQ(full, "T:\\sub\\new.txt") << "a name that does not exist yet keeps its case";
  // Of two spellings on disk, the one that opening the path opens: the exact one first.
  drive.WriteBytes("sub/Report", "x");
  drive.WriteBytes("sub/REPORT", "x");
  EXPECT_TRUE(AfxFullPath(full, "Report"));
  EXPECT_STREQ(full, "T:\\sub\\Report");
  // Neither spelling matches exactly here, and REPORT is the one expected.
  EXPECT_TRUE(AfxFullPath(full, "report"));
  EXPECT_STREQ(full, "T:\\sub\\REPORT");
  zd::win32::ResetCurrentDirectory();
  // With its three-character root this path is longer than MAX_PATH, so it cannot fit the buffer.
  const std::string tooLong = "T:\\" + std::string(MAX_PATH, 'a');
  EXPECT_FALSE(AfxFullPath(full, tooLong.c_str()));
}

}  // namespace
