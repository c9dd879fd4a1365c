// The host's file helpers on real folders through the drive table.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <win32/drives.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "firm_fixture.h"
#include "host/clients/genrec.h"
#include "host/files/files.h"

namespace host::test {
namespace {

using vek_core_library::Path;

class FilesTest : public FirmTest {};

// The names are compared as an ordered list, so the iteration has to return them sorted.
struct PatternCase {
  const char* pattern;
  std::vector<std::string> files;
};

TEST_F(FilesTest, IterationByPattern) {
  // A question mark stands for one character and case does not matter. The third pattern mixes
  // extensions, and its result is ordered by the whole name, so NJ9, NY9 and US9 alternate. No
  // match, a missing folder and an unknown drive all give an empty iteration.
  const PatternCase cases[] = {
      {"C:\\ZANDREL\\DATA\\BAKER\\?BAKER??.US9", {"5BAKERNG.US9", "5BAKERNT.US9", "5BAKERPR.US9", "5BAKERRT.US9", "5BAKERWK.US9"}},
      {"c:\\zandrel\\data\\baker\\*.nj9", {"5BAKERPR.NJ9", "5BAKERRT.NJ9", "5BAKERWK.NJ9"}},
      {"C:\\ZANDREL\\DATA\\BAKER\\?BAKER??.??9",
       {"5BAKERNG.US9", "5BAKERNT.US9", "5BAKERPR.NJ9", "5BAKERPR.NY9", "5BAKERPR.US9", "5BAKERRT.NJ9",
        "5BAKERRT.NY9", "5BAKERRT.US9", "5BAKERWK.NJ9", "5BAKERWK.NY9", "5BAKERWK.US9"}},
      {"C:\\ZANDREL\\DATA\\BAKER\\*.ZIP", {"4BAKER.ZIP"}},
      {"C:\\ZANDREL\\DEPDATA\\DELTA-S\\DDELTA??.WIZ", {"DDELTAAS.WIZ"}},
      {"C:\\ZANDREL\\DATA\\BAKER\\*.XYZ", {}},
      {"C:\\ZANDREL\\NOWHERE\\*.*", {}},
      {"Q:\\*.*", {}},
  };
  for (const PatternCase& c : cases) {
    std::vector<std::string> found;
    CString folder;
    // The folder part keeps its closing backslash, so adding a bare name to it gives the full path
    // that path() must return.
    VEKFile::SplitPath(c.pattern, &folder, nullptr);
    for (VEKFile::iterator it = VEKFile::beginFiles(c.pattern); it != VEKFile::endFiles(); ++it) {
      found.push_back((*it).str());
      EXPECT_EQ(it.path(), folder + *it);
    }
    EXPECT_EQ(found, c.files) << c.pattern;
  }
  std::vector<std::string> folders;
  for (VEKFile::iterator it = VEKFile::beginDirs("C:\\ZANDREL\\DATA\\*"); it != VEKFile::endDirs(); ++it)
    folders.push_back((*it).str());
  EXPECT_EQ(folders.size(), 11u);  // ten clients and "TEMP FILES"; no "." or ".."
  EXPECT_EQ(folders.front(), "ACME01");

  int files = 0, dirs = 0, all = 0;
  // The second argument is a set of bits: 1 for files, 2 for folders, 3 for both, so the counts
  // must add up, 2 + 1 = 3.
  for (auto it = vek_core_library::Dirent::begin("C:\\ZANDREL\\DOCS\\UPDATES\\*", 1); it != vek_core_library::Dirent::end(); ++it) ++files;
  for (auto it = vek_core_library::Dirent::begin("C:\\ZANDREL\\DOCS\\UPDATES\\*", 2); it != vek_core_library::Dirent::end(); ++it) ++dirs;
  for (auto it = vek_core_library::Dirent::begin("C:\\ZANDREL\\DOCS\\UPDATES\\*", 3); it != vek_core_library::Dirent::end(); ++it) ++all;
  EXPECT_EQ(files, 2);
  EXPECT_EQ(dirs, 1);
  EXPECT_EQ(all, 3);
}

TEST(PathValues, JoinParentAndExtension) {
  // Joining puts exactly one backslash between the parts, whether neither side or both bring one,
  // and forward slashes are turned round.
  EXPECT_EQ((Path("C:\\A") + "B" + "C.TXT").str(), "C:\\A\\B\\C.TXT");
  EXPECT_EQ((Path("C:\\A\\") + "\\B").str(), "C:\\A\\B");
  EXPECT_EQ(Path("C:/A/B").str(), "C:\\A\\B");
  Path p("C:\\A\\B\\");
  EXPECT_EQ((--p).str(), "C:\\A");
  EXPECT_EQ((--p).str(), "C:\\");
  EXPECT_EQ((--p).str(), "C:\\");
  Path share("\\\\SRV\\SHARE\\X");
  // The postfix form returns the path as it was and changes the variable. For a share, the root is
  // server and share together.
  EXPECT_EQ(share--.str(), "\\\\SRV\\SHARE\\X");
  EXPECT_EQ(share.str(), "\\\\SRV\\SHARE\\");
  EXPECT_EQ(Path("C:\\A\\DSMITH??.DEP").extension(), ".DEP");
  // The dot belongs to the folder A.B, not to the name, so there is no extension.
  EXPECT_EQ(Path("C:\\A.B\\NAME").extension(), "");
  EXPECT_EQ(Path("C:\\A\\DSMITH??.DEP").extension("WIZ").str(), "C:\\A\\DSMITH??.WIZ");
  EXPECT_EQ(Path("C:\\A\\F.TXT").fnm_ext(), "F.TXT");
  EXPECT_EQ(Path("C:\\A\\F.TXT").volume().str(), "C:\\");
  EXPECT_EQ(Path("\\\\srv\\share\\a\\b").volume().str(), "\\\\srv\\share\\");

  CString text("C:\\A\\\\");
  // 1 leaves exactly one closing backslash and 0 leaves none. Two texts are exceptions: a drive
  // root keeps its backslash, as C: alone would mean something else, and an empty text stays empty
  // instead of becoming a root.
  TermPath(text, 1);
  EXPECT_EQ(text, "C:\\A\\");
  TermPath(text, 0);
  EXPECT_EQ(text, "C:\\A");
  CString root("C:\\");
  TermPath(root, 0);
  EXPECT_EQ(root, "C:\\");
  CString empty;
  TermPath(empty, 1);
  EXPECT_EQ(empty, "");

  // A fixed-width field ends at its zero byte or at its length, and trailing spaces are cut. The
  // XYZ behind the zero must not show, and three bytes of ABCDEFGH are read without needing a
  // zero.
  const char field[8] = {'A', 'B', ' ', ' ', 0, 'X', 'Y', 'Z'};
  EXPECT_EQ(MemToStr(field, 8), "AB");
  EXPECT_EQ(MemToStr("ABCDEFGH", 3), "ABC");

  CString folder, name, drive, dir, stem, ext;
  VEKFile::SplitPath("C:\\A\\B\\F.TXT", &folder, &name);
  EXPECT_EQ(folder, "C:\\A\\B\\");
  EXPECT_EQ(name, "F.TXT");
  VEKFile::SplitPath("C:\\A\\F.ZIP", &drive, &dir, &stem, &ext);
  EXPECT_EQ(drive + "|" + dir + "|" + stem + "|" + ext, "C:|\\A\\|F|.ZIP");
}

TEST(SearchAndSort, OrderedSearchAndCallbackSort) {
  std::vector<int> values = {2, 4, 4, 8, 16};
  struct Key {
    std::vector<int>* values;
    int key;
  };
  // Returns key minus element, so a positive result sends the search to the right. The search sees
  // only indexes and never the values.
  auto compare = [](void* context, int index) {
    const Key* k = static_cast<Key*>(context);
    return k->key - (*k->values)[static_cast<std::size_t>(index)];
  };
  // The position is the match, or where the key would go to keep the order: 3 belongs between 2
  // and 4, at 1, and 17 goes behind the last element, at 5.
  const std::pair<int, std::pair<bool, int>> cases[] = {{1, {false, 0}}, {2, {true, 0}},  {3, {false, 1}},
                                                        {8, {true, 3}},  {17, {false, 5}}, {9, {false, 4}}};
  for (const auto& [key, expected] : cases) {
    Key k{&values, key};
    int pos = -1;
    EXPECT_EQ(VEKSearch::BSearchInsPos(static_cast<int>(values.size()), &k, compare, &pos), expected.first) << key;
    if (key == 4) continue;
    EXPECT_EQ(pos, expected.second) << key;
  }
  int pos = -1;
  Key k{&values, 5};
  // The count passed in is 0, so the five values do not matter; the position must still be set,
  // over the -1 left in it.
  EXPECT_FALSE(VEKSearch::BSearchInsPos(0, &k, compare, &pos));
  EXPECT_EQ(pos, 0);

  std::vector<int> data = {5, 3, 9, 1, 1, 7, 0, 12, 4, 4, 8};
  std::vector<int> sorted = data;
  std::sort(sorted.begin(), sorted.end());
  // The sort moves elements only through the swap callback and orders them through the compare
  // callback, both by index. The data holds 1 and 4 twice, so equal elements are covered.
  VEKSort::QSort(
      static_cast<int>(data.size()), &data,
      [](void* c, int a, int b) { std::swap((*static_cast<std::vector<int>*>(c))[a], (*static_cast<std::vector<int>*>(c))[b]); },
      [](void* c, int a, int b) { return (*static_cast<std::vector<int>*>(c))[a] - (*static_cast<std::vector<int>*>(c))[b]; });
  EXPECT_EQ(data, sorted);
}

TEST_F(FilesTest, TemporaryFoldersGoWithTheirAllocatorAndLinksAreNotFollowed) {
  // Something outside that a link will point at.
  ASSERT_TRUE(VEKFile::MkdirAll("C:\\KEEP"));
  ASSERT_TRUE(WriteWholeFile("C:\\KEEP\\precious.txt", "x", 1));
  std::vector<Path> made;
  {
    // The inner block ends the allocator's life, and its destructor removes the folders, so the
    // checks below must stand outside the block.
    vek_core_library::TempfileAllocator temp;
    made = {temp.allocate(), temp.allocate()};
    ASSERT_FALSE(made[0].empty());
    EXPECT_NE(made[0], made[1]);
    EXPECT_TRUE(VEKFile::IsDir(made[0].c_str()));
    const CString inner = made[0].str() + "sub";
    ASSERT_TRUE(VEKFile::Mkdir(inner));
    ASSERT_TRUE(WriteWholeFile(inner + "\\f.txt", "data", 4));
    // A read-only file and a subfolder, both of which the removal has to cope with.
    SetFileAttributesA(inner + "\\f.txt", FILE_ATTRIBUTE_READONLY);
    const std::optional<std::string> linkFolder = zd::win32::DosToLinuxPath((made[0].str() + "link").GetString());
    ASSERT_TRUE(linkFolder.has_value());
    // A link inside the temporary folder to C:\KEEP. The removal must delete the link and leave
    // precious.txt behind it alone.
    ASSERT_EQ(::symlink(DrivePath("C", "KEEP").c_str(), linkFolder->c_str()), 0);
  }
  for (const Path& folder : made) EXPECT_FALSE(VEKFile::Exist(folder.c_str())) << folder.c_str();
  EXPECT_TRUE(VEKFile::Exist("C:\\KEEP\\precious.txt"));
}

// A folder tree with a read-only file, a subfolder and a link out of it.
class TreesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_TRUE(VEKFile::MkdirAll("C:\\TREE\\SUB"));
    ASSERT_TRUE(VEKFile::MkdirAll("C:\\OUTSIDE"));
    ASSERT_TRUE(WriteWholeFile("C:\\OUTSIDE\\precious.txt", "x", 1));
    ASSERT_TRUE(WriteWholeFile("C:\\TREE\\ro.txt", "read-only", 9));
    ASSERT_TRUE(WriteWholeFile("C:\\TREE\\SUB\\deep.txt", "deep", 4));
    // Stands for an unfinished write; the clone test's filter leaves it out by its .tmp ending.
    ASSERT_TRUE(WriteWholeFile("C:\\TREE\\.~1-2.tmp", "half", 4));
    ASSERT_TRUE(SetFileAttributesA("C:\\TREE\\ro.txt", FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(::symlink(DrivePath("C", "OUTSIDE").c_str(), DrivePath("C", "TREE/out").c_str()), 0);
  }
  static std::string Read(const std::string& path) { return ReadLinuxFile(path); }
  // Uses lstat, so a link is reported as itself and not as what it points to.
  static struct stat Status(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
  }
};

TEST_F(TreesTest, ACloneSharesEveryFileAndRemovingItChangesNothingOfTheOriginal) {
  // The filter gets a name and returns true for what is to be left out.
  ASSERT_TRUE(VEKFile::CloneTree("C:\\TREE", "C:\\COPY", [](const CString& name) { return name.Right(4) == ".tmp"; }));
  const std::string tree = DrivePath("C", "TREE");
  const std::string copy = DrivePath("C", "COPY");
  // The same inode number means that both names share one file, so cloning copies no contents.
  EXPECT_EQ(Status(copy + "/ro.txt").st_ino, Status(tree + "/ro.txt").st_ino) << "a hard link";
  EXPECT_EQ(Read(copy + "/SUB/deep.txt"), "deep");
  EXPECT_EQ(std::filesystem::read_symlink(copy + "/out"), DrivePath("C", "OUTSIDE")) << "a link stays a link";
  EXPECT_FALSE(std::filesystem::exists(copy + "/.~1-2.tmp")) << "left out";
  // An existing target is refused, not merged into, and the error code has to be read before
  // another call replaces it.
  EXPECT_FALSE(VEKFile::CloneTree("C:\\TREE", "C:\\COPY"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});

  // A new file written into the copy has no other link; the shared ones are not flushed again.
  ASSERT_TRUE(WriteWholeFile("C:\\COPY\\SUB\\new.txt", "new", 3));
  EXPECT_TRUE(VEKFile::FlushTree("C:\\COPY"));

  ASSERT_TRUE(VEKFile::RemoveTree("C:\\COPY"));
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Mode bits belong to the inode, which both names share. Making the copy's file writable in
  // order to delete it would have changed the original too.
  EXPECT_EQ(Status(tree + "/ro.txt").st_mode & 0777, 0444u) << "the read-only file keeps its attribute";
  EXPECT_EQ(Read(tree + "/SUB/deep.txt"), "deep");
  EXPECT_EQ(Read(DrivePath("C", "OUTSIDE/precious.txt")), "x");
  EXPECT_TRUE(VEKFile::RemoveTree("C:\\TREE\\out")) << "a link is removed itself";
  EXPECT_EQ(Read(DrivePath("C", "OUTSIDE/precious.txt")), "x");
}

TEST_F(TreesTest, NestingIsJudgedOnDiskThroughLinksAndCase) {
  ASSERT_EQ(::symlink(DrivePath("C", "TREE").c_str(), DrivePath("C", "ALIAS").c_str()), 0);
  using N = VEKFile::Nesting;
  struct Case {
    const char* folder;
    const char* other;
    N nesting;
  };
  // The answer describes the first folder as seen from the second. Links are resolved first, so
  // ALIAS\SUB is TREE\SUB. For a path not made yet, the existing part is resolved and the rest
  // added: ALIAS\SUB\NEW\DEEPER lies inside TREE\SUB. TREEHOUSE only shares its first letters with
  // TREE and is apart.
  const Case cases[] = {
      {"C:\\TREE", "C:\\TREE\\", N::Same},
      {"c:\\tree\\sub", "C:\\TREE", N::Inside},
      {"C:\\ALIAS\\SUB", "C:\\TREE\\SUB", N::Same},
      {"C:\\ALIAS\\SUB\\NEW\\DEEPER", "C:\\tree\\sub", N::Inside},  // not made yet
      {"C:\\TREE\\out\\X", "C:\\OUTSIDE", N::Inside},
      {"C:\\", "C:\\TREE\\SUB", N::Holds},
      {"C:\\TREE", "C:\\TREEHOUSE", N::Apart},
      {"C:\\OUTSIDE", "C:\\TREE\\SUB", N::Apart},
      {"Q:\\NOWHERE", "C:\\TREE", N::Apart},
  };
  for (const Case& c : cases) EXPECT_EQ(VEKFile::NestingOf(c.folder, c.other), c.nesting) << c.folder << " / " << c.other;
  // Against several folders at once, each answer is that of the pair.
  std::vector<CString> others;
  for (const Case& c : cases) others.push_back(c.other);
  for (const Case& c : cases) {
    // Every folder is tried against all nine others, including repeated ones, and the answers must
    // come back in the order of the folders given.
    const std::vector<N> nestings = VEKFile::NestingOf(c.folder, others);
    ASSERT_EQ(nestings.size(), others.size());
    for (std::size_t i = 0; i < others.size(); ++i)
      EXPECT_EQ(nestings[i], VEKFile::NestingOf(c.folder, others[i])) << c.folder << " / " << others[i];
  }
}

}  // namespace
}  // namespace host::test
