#include <stdlib.h>

#include <cstring>
#include <stdexcept>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

class PathsTest : public Win32Test {
 protected:
  // The base goes first, as it empties the drive table; the folder must exist before it can become
  // the current directory.
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
    Folder("c/work/sub");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work\\sub"));
  }
};

struct FullPathCase {
  const char* input;
  const char* expected;
};

// Works on the text alone: D: is not mapped, yet D:x becomes D:\x. A ".." stops at the root of the
// drive or share, and dots and blanks ending a component are dropped, while "..." alone is kept.
TEST_F(PathsTest, FullPathsAreNormalisedAsOnWindows) {
  const FullPathCase cases[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a/b", "c:\\a\\b"},
      {"C:\\a\\\\\\b\\\\", "C:\\a\\b\\"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:\\..\\..\\x", "C:\\x"},
      {"\\\\srv\\share\\..\\..\\x", "\\\\srv\\share\\x"},
      {"//srv/share/x/", "\\\\srv\\share\\x\\"},
      {"rel\\f.txt", "C:\\work\\sub\\rel\\f.txt"},
      {"..\\x", "C:\\work\\x"},
      {"..\\..\\..\\..", "C:\\"},
      {"\\top", "C:\\top"},
      {"C:", "C:\\work\\sub"},
      {"C:name", "C:\\work\\sub\\name"},
      {"D:x", "D:\\x"},
      {"C:\\dir\\name.", "C:\\dir\\name"},
      {"C:\\dir\\name. .", "C:\\dir\\name"},
      {"C:\\dir.\\name", "C:\\dir\\name"},
      {"C:\\dir\\...", "C:\\dir\\..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FullDosPath(c.input).value_or("<none>"), c.expected) << c.input;
    char buffer[MAX_PATH];
    EXPECT_STREQ(_fullpath(buffer, c.input, sizeof buffer), c.expected) << c.input;
  }
}

TEST_F(PathsTest, PathsWithoutMeaningAreRefused) {
  // The length 6 takes in the NUL and the b after it; without it the string would end at C:\a, a
  // valid path.
  const std::string withNul("C:\\a\0b", 6);
  for (std::string_view bad : {std::string_view(""), std::string_view("\\\\server"), std::string_view("\\\\server\\"),
                               std::string_view(withNul)}) {
    // Cleared so that the code checked below cannot be left over from the case before.
    SetLastError(0);
    EXPECT_FALSE(FullDosPath(bad)) << bad;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME}) << bad;
  }
}

TEST_F(PathsTest, ComponentsAreFoundIgnoringCaseAndNewNamesKeepTheirCase) {
  Write("c/Data/Clients/file.TXT", "x");
  Folder("c/dup/Report");
  Folder("c/dup/REPORT");
  Folder("c/few/aB");
  Folder("c/few/Ab");
  Write("c/few/X1y2.d4", "x");
  // A folder too big to read for a name of few letters: its spellings are tried one by one.
  Folder("c/many/aB");
  Folder("c/many/Ab");
  Folder("c/many/x1Y2.d4");
  for (int i = 0; i < 1500; ++i) Write("c/many/filler" + std::to_string(i), "");
  struct stat many {};
  ASSERT_EQ(stat(Linux("c/many").c_str(), &many), 0);
  // Guards the cases on C:\many: the folder's own size must pass 16384 bytes, or they would only
  // repeat those on C:\few.
  ASSERT_GT(many.st_size, 16 * 1024) << "a folder of many blocks";
  Drives().SetShare("\\\\Server\\Share", Folder("share"));
  Write("share/Docs/a.doc", "x");
  const FullPathCase cases[] = {
      {"C:\\data\\CLIENTS\\File.txt", "c/Data/Clients/file.TXT"},
      {"c:/DATA/clients/NewName.Txt", "c/Data/Clients/NewName.Txt"},
      {"C:\\dup\\Report", "c/dup/Report"},      // the exact name first
      {"C:\\dup\\report", "c/dup/REPORT"},      // of several, the first in byte order
      {"C:\\few\\ab", "c/few/Ab"},              // the same for names of few letters
      {"C:\\few\\AB", "c/few/Ab"},
      {"C:\\few\\x1Y2.D4", "c/few/X1y2.d4"},
      {"C:\\few\\x1y3.D4", "c/few/x1y3.D4"},  // a new name as given
      {"C:\\many\\ab", "c/many/Ab"},
      {"C:\\many\\AB", "c/many/Ab"},
      {"C:\\many\\X1y2.D4", "c/many/x1Y2.d4"},
      {"C:\\many\\Fill", "c/many/Fill"},
      {"C:\\Data\\clients\\file.TXT", "c/Data/Clients/file.TXT"},  // a folder spelt otherwise further up
      {"\\\\SERVER\\share\\docs\\A.DOC", "share/Docs/a.doc"},
      {"C:\\..\\..\\Data", "c/Data"},           // never above the drive's folder
      {"C:\\", "c"},
  };
  // For C:\dup\report neither spelling is exact, and REPORT wins because E (0x45) sorts before e
  // (0x65); Ab beats aB likewise.
  for (const auto& c : cases) EXPECT_EQ(DosToLinuxPath(c.input).value_or("<none>"), Linux(c.expected)) << c.input;
}

struct MappingErrorCase {
  const char* input;
  DWORD error;
};

TEST_F(PathsTest, UnmappableDosPathsFailWithTheirWin32Codes) {
  Write("c/file.txt", "x");
  // Linux() names a folder without creating it, so both drives lead nowhere. Their type decides
  // the error: removable is not ready, fixed is path not found.
  Drives().SetDrive("R", Linux("no-disk"), DRIVE_REMOVABLE);
  Drives().SetDrive("F", Linux("gone"), DRIVE_FIXED);
  const MappingErrorCase cases[] = {
      {"Q:\\x", ERROR_INVALID_DRIVE},
      {"\\\\nobody\\share\\x", ERROR_BAD_NETPATH},
      {"C:\\missing\\x", ERROR_PATH_NOT_FOUND},
      {"C:\\file.txt\\x", ERROR_PATH_NOT_FOUND},
      {"C:\\a|b", ERROR_INVALID_NAME},
      {"C:\\a:stream", ERROR_INVALID_NAME},
      {"C:\\wild*", ERROR_INVALID_NAME},
      {"R:\\x", ERROR_NOT_READY},
      {"F:\\x", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(DosToLinuxPath(c.input)) << c.input;
    EXPECT_EQ(GetLastError(), c.error) << c.input;
  }
}

TEST_F(PathsTest, LinuxPathsBecomeDosPathsOfTheLongestContainingFolder) {
  // D: lies inside the folder of C:, so c/inner/x/y.txt is below both, and the longer match must
  // win.
  MapDrive("D", "c/inner");
  Drives().SetShare("\\\\srv\\sh", Folder("share"));
  const FullPathCase cases[] = {
      {"c/inner/x/y.txt", "D:\\x\\y.txt"},
      {"c/inner", "D:\\"},
      {"c/inner-not/x", "C:\\inner-not\\x"},
      {"c/./inner/../y", "C:\\y"},
      {"share/docs", "\\\\srv\\sh\\docs"},
  };
  // c/inner-not starts with the text of D:'s folder but is not in it, so a match must end at a
  // whole component.
  for (const auto& c : cases) EXPECT_EQ(LinuxToDosPath(Linux(c.input)).value_or("<none>"), c.expected) << c.input;
  EXPECT_EQ(LinuxToDosPath("/usr/bin").value_or("<none>"), "Z:\\usr\\bin");
  // A backslash is an ordinary character in a Linux name but a separator in a DOS path.
  EXPECT_FALSE(LinuxToDosPath(Linux("c/back\\slash")));
  Drives().Remove("Z:");
  EXPECT_FALSE(LinuxToDosPath("/usr/bin"));
}

TEST_F(PathsTest, CurrentDirectoryAndTemporaryFolder) {
  char buffer[MAX_PATH];
  // The length leaves out the closing NUL when the text fits, 11 here; the size needed counts it,
  // 12.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), std::strlen("C:\\work\\sub"));
  EXPECT_STREQ(buffer, "C:\\work\\sub");
  EXPECT_EQ(GetCurrentDirectoryA(4, buffer), std::strlen("C:\\work\\sub") + 1);  // the size needed

  Write("c/file.txt", "x");
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\file.txt"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DIRECTORY});
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  // The directory is kept as typed, not as spelt on disk, and its closing backslash is not doubled
  // when x is added.
  ASSERT_TRUE(SetCurrentDirectoryA("c:\\WORK\\"));
  EXPECT_EQ(FullDosPath("x").value_or(""), "c:\\WORK\\x");

  // Without a directory of its own the process's working directory is the current one.
  ResetCurrentDirectory();
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, buffer), 0u);
  EXPECT_EQ(DosToLinuxPath(buffer).value_or(""), std::filesystem::path(cwd).lexically_normal().string());

  const char* saved = getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer that getenv gave.
  const std::string savedText = saved != nullptr ? saved : "";
  setenv("TMPDIR", Folder("c/tmp").c_str(), 1);
  EXPECT_GT(GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_STREQ(buffer, "C:\\tmp\\");
  if (saved != nullptr)
    setenv("TMPDIR", savedText.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST_F(PathsTest, FullPathBuffersAndVolumeRoots) {
  char small[6];
  errno = 0;
  // The path needs 13 bytes with its NUL, and there is room for 6.
  EXPECT_EQ(_fullpath(small, "C:\\long\\path", sizeof small), nullptr);
  EXPECT_EQ(errno, ERANGE);
  char* allocated = _fullpath(nullptr, "x", 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_STREQ(allocated, "C:\\work\\sub\\x");
  free(allocated);

  char buffer[MAX_PATH];
  LPSTR filePart = nullptr;
  // filePart points into buffer, just after the last backslash; a path that ends in one has no
  // file part and gives null.
  ASSERT_GT(GetFullPathNameA("..\\name.txt", sizeof buffer, buffer, &filePart), 0u);
  EXPECT_STREQ(buffer, "C:\\work\\name.txt");
  EXPECT_STREQ(filePart, "name.txt");
  ASSERT_GT(GetFullPathNameA("C:\\dir\\", sizeof buffer, buffer, &filePart), 0u);
  EXPECT_EQ(filePart, nullptr);

  EXPECT_EQ(VolumeRoot("c:\\a\\b").value_or(""), "c:\\");
  EXPECT_EQ(VolumeRoot("\\\\srv\\sh\\x\\y").value_or(""), "\\\\srv\\sh\\");
  EXPECT_EQ(VolumeRoot("relative").value_or(""), "C:\\");
}

TEST_F(PathsTest, DriveTableChecksEveryChangeBeforeMakingIt) {
  // The first list opens with a valid E:, so a table changed entry by entry would keep E: when 1:
  // is refused. The others hold one wrong volume each.
  const std::vector<Volume> bad[] = {
      {{"E:", Linux("e"), DRIVE_FIXED, {}}, {"1:", "/tmp", DRIVE_FIXED, {}}},
      {{"E:", "relative/folder", DRIVE_FIXED, {}}},
      {{"\\\\server", "/tmp", DRIVE_REMOTE, {}}},
      {{"E:", "/tmp", 42, {}}},
      {{"E:", "/tmp", DRIVE_NO_ROOT_DIR, {}}},
  };
  for (const auto& volumes : bad) {
    EXPECT_THROW(Drives().Load(volumes), std::invalid_argument);
    EXPECT_TRUE(Drives().FindDrive('C')) << "the table stays as it was";
    EXPECT_FALSE(Drives().FindDrive('E'));
  }

  // Load replaces the table and tidies what it takes: e becomes E:, e/./x/.. becomes e, and
  // //Srv/Sh/ becomes \\Srv\Sh.
  Drives().Load({{"e", Linux("e/./x/.."), DRIVE_REMOVABLE, 1000}, {"//Srv/Sh/", "/srv", DRIVE_REMOTE, {}}});
  const auto entries = Drives().Entries();
  ASSERT_EQ(entries.size(), 3u);  // E:, Z: and the share; C: went with the reload
  EXPECT_EQ(entries[0].name, "E:");
  EXPECT_EQ(entries[0].folder, Linux("e"));
  EXPECT_EQ(entries[0].capacity, ULONGLONG{1000});
  EXPECT_EQ(entries[1].name, "Z:");
  EXPECT_EQ(entries[2].name, "\\\\Srv\\Sh");
  EXPECT_TRUE(Drives().FindShare("\\\\SRV\\sh"));
  EXPECT_TRUE(Drives().Remove("\\\\srv\\SH"));
  EXPECT_FALSE(Drives().Remove("\\\\srv\\SH"));
  // One bit per letter from A: E is bit 4 and Z bit 25, giving 0x02000010; shares have none.
  EXPECT_EQ(GetLogicalDrives(), DWORD{(1u << ('E' - 'A')) | (1u << ('Z' - 'A'))});
}

}  // namespace
}  // namespace zd::win32::testing
