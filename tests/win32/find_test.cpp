/*
 * Checks file name matching and directory searches against the results expected on Windows. A
 * table first drives WildcardMatch on plain strings; the later tests search a small folder tree
 * that the fixture writes under the mapped drive C: before each of them. Names runs one pattern
 * through the _findfirst64i32 family, the FindFirstFileA family and FindNames and requires the
 * same names in the same order, so a change that reaches just one of these routes shows up as a
 * mismatch. The remaining tests look at attributes, sizes, times and symbolic links, and tell
 * failed searches apart by errno and the last error.
 */
#include <vector>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcards, FollowWindowsRules) {
  const WildcardCase cases[] = {
      {"*", "anything.at.all", true},
      {"*.*", "noextension", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".profile", true},
      {"*.", "README", true},
      {"*.", "read.me", false},
      {"*.txt", "A.TXT", true},
      {"*.txt", "a.b.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},
      {"*.tx", "a.txt", false},
      {"abc.", "abc", true},
      {"abc.*", "abc", true},
      {"abc.*", "abc.def", true},
      {"abc.*", "abcd", false},
      {"a??.txt", "a.txt", true},
      {"a??.txt", "abc.txt", true},
      {"a??.txt", "abcd.txt", false},
      {"a?c", "a.c", false},
      {"a?c", "aXc", true},
      {"????????.???", "short.tx", true},
      {"????????.???", "ninechars.txt", false},
      {"?ABCDE??.*", "xabcde12.tv9", true},
      {"?ABCDE??.*", "XABCDE1.TV9", true},
      {"?ABCDE??.*", "XABCDE123.TV9", false},
      {"*1*", "file1.txt", true},
      {"*mid*", "xMIDx", true},
      {"exact.txt", "EXACT.TXT", true},
      {"exact.txt", "exact.txt2", false},
      {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

class FindTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
    Write("c/dir/b.TXT", "12345");
    Write("c/dir/a.txt", "1");
    Write("c/dir/noext", "");
    Write("c/dir/x.y.z", "");
    Folder("c/dir/Sub");
  }

  // Every name a pattern yields through the run-time functions, checked against the Win32 ones.
  std::vector<std::string> Names(const char* pattern) {
    std::vector<std::string> names;
    _finddata64i32_t data;
    const intptr_t handle = _findfirst64i32(pattern, &data);
    // A failed first call returns an empty list before any comparison. The callers expect
    // non-empty lists, so such a failure still shows there.
    if (handle == -1) return names;
    // The first call has already filled data with a match, so its name is taken before the next
    // one is asked for.
    do names.push_back(data.name);
    while (_findnext64i32(handle, &data) == 0);
    // Both codes are read before _findclose, which might replace them. They tell a finished
    // listing from one cut short by another error.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_EQ(_findclose(handle), 0);

    std::vector<std::string> win32Names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
      do win32Names.push_back(found.cFileName);
      while (FindNextFileA(search, &found));
      EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
      EXPECT_TRUE(FindClose(search));
    }
    EXPECT_EQ(win32Names, names) << pattern;
    std::vector<FoundName> byName;
    std::vector<std::string> foundNames;
    if (FindNames(pattern, &byName))
      for (const FoundName& entry : byName) foundNames.push_back(entry.name);
    EXPECT_EQ(foundNames, names) << pattern;
    return names;
  }
};

using List = std::vector<std::string>;

TEST_F(FindTest, PatternsYieldSortedEntriesWithDotsInFolders) {
  // The order ignores case: comparing plain bytes would put "Sub" before "a.txt", because capitals
  // come first in ASCII.
  EXPECT_EQ(Names("C:\\dir\\*"), (List{".", "..", "a.txt", "b.TXT", "noext", "Sub", "x.y.z"}));
  EXPECT_EQ(Names("C:\\DIR\\*.*"), (List{".", "..", "a.txt", "b.TXT", "noext", "Sub", "x.y.z"}));
  EXPECT_EQ(Names("C:\\dir\\*.txt"), (List{"a.txt", "b.TXT"}));
  EXPECT_EQ(Names("C:\\dir\\*."), (List{".", "..", "noext", "Sub"}));
  EXPECT_EQ(Names("C:\\dir\\?.txt"), (List{"a.txt", "b.TXT"}));
  EXPECT_EQ(Names("c:/dir/SUB"), (List{"Sub"}));
  EXPECT_EQ(Names("C:\\*"), (List{"dir"})) << "no dot entries at a volume root";
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\dir"));
  EXPECT_EQ(Names("*.z"), (List{"x.y.z"}));
}

TEST_F(FindTest, EntriesCarryAttributesSizesAndTimes) {
  SetMode("c/dir/a.txt", 0444);
  _finddata64i32_t data;
  const intptr_t handle = _findfirst64i32("C:\\dir\\?.TXT", &data);
  ASSERT_NE(handle, -1);
  EXPECT_STREQ(data.name, "a.txt");
  EXPECT_EQ(data.attrib, unsigned{_A_ARCH | _A_RDONLY});
  EXPECT_EQ(data.size, 1u);
  struct stat info {};
  ASSERT_EQ(stat(Linux("c/dir/a.txt").c_str(), &info), 0);
  EXPECT_EQ(data.time_write, info.st_mtim.tv_sec);
  // The second match overwrites data in place: b.TXT, whose content "12345" gives the size 5 and
  // whose attributes lack the read-only bit that mode 0444 gave a.txt.
  ASSERT_EQ(_findnext64i32(handle, &data), 0);
  EXPECT_EQ(data.attrib, unsigned{_A_ARCH});
  EXPECT_EQ(data.size, 5u);
  _findclose(handle);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("C:\\dir\\sub", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(found.dwFileAttributes, DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_STREQ(found.cAlternateFileName, "");
  FindClose(search);
}

TEST_F(FindTest, SymbolicLinksAreReportedAsPlainEntries) {
  // The link targets lie outside c, the folder behind drive C:, and outside/none is not created,
  // so the third link dangles.
  Write("outside/secret.txt", "keep me");
  Folder("outside/tree");
  ASSERT_EQ(symlink(Linux("outside/tree").c_str(), Linux("c/dir/linkdir").c_str()), 0);
  ASSERT_EQ(symlink(Linux("outside/secret.txt").c_str(), Linux("c/dir/linkfile").c_str()), 0);
  ASSERT_EQ(symlink(Linux("outside/none").c_str(), Linux("c/dir/dangling").c_str()), 0);
  for (const char* name : {"linkdir", "linkfile", "dangling"}) {
    _finddata64i32_t data;
    const std::string pattern = std::string("C:\\dir\\") + name;
    const intptr_t handle = _findfirst64i32(pattern.c_str(), &data);
    ASSERT_NE(handle, -1) << name;
    EXPECT_EQ(data.attrib & _A_SUBDIR, 0u) << name;
    _findclose(handle);
  }
  _finddata64i32_t data;
  const intptr_t handle = _findfirst64i32("C:\\dir\\linkfile", &data);
  EXPECT_EQ(data.size, 7u) << "a link to a file has the file's size";
  _findclose(handle);
  std::vector<FoundName> found;
  ASSERT_TRUE(FindNames("C:\\dir\\*", &found));
  // A link to a folder sets link but not folder, so a caller that descends by the folder flag
  // alone stays out of the link's target.
  for (const FoundName& entry : found) {
    EXPECT_EQ(entry.folder, entry.name == "." || entry.name == ".." || entry.name == "Sub") << entry.name;
    EXPECT_EQ(entry.link, entry.name == "linkdir" || entry.name == "linkfile" || entry.name == "dangling") << entry.name;
  }
}

struct SearchErrorCase {
  const char* pattern;
  DWORD error;
};

TEST_F(FindTest, FailedSearchesTellAMissingFolderFromNoMatch) {
  // A missing folder, or a file standing in a folder's place, gives ERROR_PATH_NOT_FOUND; an
  // existing folder without a match gives ERROR_FILE_NOT_FOUND, also when the pattern after the
  // last backslash is empty.
  const SearchErrorCase cases[] = {
      {"C:\\dir\\*.doc", ERROR_FILE_NOT_FOUND},
      {"C:\\dir\\", ERROR_FILE_NOT_FOUND},
      {"C:\\missing\\*.*", ERROR_PATH_NOT_FOUND},
      {"C:\\dir\\a.txt\\*", ERROR_PATH_NOT_FOUND},
      {"Q:\\*", ERROR_INVALID_DRIVE},
  };
  for (const auto& c : cases) {
    _finddata64i32_t data;
    // Cleared so that an ENOENT left by the previous case cannot satisfy the check. errno is
    // ENOENT for each row; only the last error tells the causes apart.
    errno = 0;
    EXPECT_EQ(_findfirst64i32(c.pattern, &data), -1) << c.pattern;
    EXPECT_EQ(errno, ENOENT) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
    WIN32_FIND_DATAA found;
    EXPECT_EQ(FindFirstFileA(c.pattern, &found), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
    std::vector<FoundName> names;
    EXPECT_FALSE(FindNames(c.pattern, &names)) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
  EXPECT_EQ(_findclose(12345), -1);
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(12345)));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

}  // namespace
}  // namespace zd::win32::testing
