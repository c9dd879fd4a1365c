/*
 * Checks the Win32 and C runtime file calls against real folders: copying, moving, deleting,
 * attributes, and making and removing directories. Tests prepare files through Linux paths such as
 * "c/a.txt", make the call with a drive path such as "C:\\a.txt", and then look at the Linux side
 * again for content, mode and leftover names. Many drive paths are spelt in another letter case on
 * purpose, since lookups must ignore case while the names on disk keep theirs. Where a call is
 * expected to fail, the tests check the error code and often also that nothing has changed.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <functional>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

class FilesTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
    MapDrive("E", "e");
  }

  // The names in a Linux folder, to see that no temporary file stays behind.
  std::vector<std::string> Listing(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Linux(relative)))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  void SetModificationTime(const std::string& relative, time_t seconds) {
    // The first entry is the access time and the second the modification time, both in whole
    // seconds.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Linux(relative).c_str(), times, 0), 0);
  }
};

enum class Existing { kNone, kWritable, kReadOnly };

struct CopyCase {
  Existing existing;
  BOOL failIfExists;
  DWORD error;  // 0: the copy succeeds
};

// In a folder announced as read by no one yet (a copy being staged) a new file is written under its
// own name; every outcome is the same as elsewhere.
TEST_F(FilesTest, CopyOntoExistingFilesFollowsWindows) {
  // With failIfExists set, a read-only target reports ERROR_FILE_EXISTS and not
  // ERROR_ACCESS_DENIED: existence is judged before permission.
  const CopyCase cases[] = {
      {Existing::kNone, FALSE, 0},
      {Existing::kNone, TRUE, 0},
      {Existing::kWritable, FALSE, 0},
      {Existing::kWritable, TRUE, ERROR_FILE_EXISTS},
      {Existing::kReadOnly, FALSE, ERROR_ACCESS_DENIED},
      {Existing::kReadOnly, TRUE, ERROR_FILE_EXISTS},
  };
  Write("c/src.dat", "new content");
  for (const bool unpublished : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "existing " << static_cast<int>(c.existing) << " fail " << c.failIfExists
                                        << (unpublished ? " unpublished" : ""));
      // Each case starts from an empty folder, so a target or a read-only mode left by the case
      // before cannot decide the result.
      std::filesystem::remove_all(Linux("e/out"));
      Folder("e/out");
      if (c.existing != Existing::kNone) Write("e/out/dst.dat", "old");
      if (c.existing == Existing::kReadOnly) SetMode("e/out/dst.dat", 0444);
      if (unpublished) BeginUnpublishedFolder(Linux("e/out"));

      // Cleared first, because a successful copy is expected to leave the last error at 0.
      SetLastError(0);
      const BOOL copied = CopyFileA("C:\\src.dat", "E:\\OUT\\dst.dat", c.failIfExists);
      // Called in both passes, so it must accept a folder that was not announced. It must also
      // leave the last error alone, which is read after it.
      EndUnpublishedFolder(Linux("e/out"));
      EXPECT_EQ(copied, c.error == 0 ? TRUE : FALSE);
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(Read("e/out/dst.dat"), c.error == 0 ? "new content" : "old");
      // Exactly one name may remain, both after a success and after a refusal.
      EXPECT_EQ(Listing("e/out"), std::vector<std::string>{"dst.dat"});
    }
  }
}

// A staged copy starts as links to the old one: a copy onto such a name must not write through it.
TEST_F(FilesTest, CopyIntoAnUnpublishedFolderReplacesALinkedNameWithoutWritingThroughIt) {
  Write("c/src.dat", "new content");
  Write("e/old/dst.dat", "old copy");
  Folder("e/staging");
  // A hard link gives one file two names. Opening the staged name and writing in place would
  // change the old copy as well, so the copy has to put a new file under that name.
  ASSERT_EQ(link(Linux("e/old/dst.dat").c_str(), Linux("e/staging/dst.dat").c_str()), 0);
  BeginUnpublishedFolder(Linux("e/staging"));
  EXPECT_TRUE(CopyFileA("C:\\src.dat", "E:\\staging\\dst.dat", FALSE));
  EndUnpublishedFolder(Linux("e/staging"));
  EXPECT_EQ(Read("e/staging/dst.dat"), "new content");
  EXPECT_EQ(Read("e/old/dst.dat"), "old copy");
  EXPECT_EQ(Listing("e/staging"), std::vector<std::string>{"dst.dat"});
}

// A copy whose writing fails half-way (here: past the process's file size limit) leaves no file,
// whether or not it was written under its own name.
TEST_F(FilesTest, ACopyThatFailsWhileWritingLeavesNothing) {
  // Written before the limit is lowered, since 256 KiB is four times what the process may write to
  // a file afterwards.
  Write("c/big.dat", std::string(256 * 1024, 'b'));
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process, which would take the whole test program down.
  void (*const previous)(int) = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  for (const bool unpublished : {false, true}) {
    SCOPED_TRACE(unpublished ? "unpublished" : "published");
    std::filesystem::remove_all(Linux("e/out"));
    Folder("e/out");
    if (unpublished) BeginUnpublishedFolder(Linux("e/out"));
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user can
    // raise the soft one again.
    struct rlimit limited = before;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    SetLastError(0);
    const BOOL copied = CopyFileA("C:\\big.dat", "E:\\out\\big.dat", FALSE);
    // Saved at once, because restoring the limit and ending the announcement come before the
    // check.
    const DWORD error = GetLastError();
    // Restored before anything is checked, as the limit covers every file the process writes, a
    // redirected test log included.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EndUnpublishedFolder(Linux("e/out"));
    EXPECT_FALSE(copied);
    EXPECT_NE(error, DWORD{0});
    EXPECT_TRUE(Listing("e/out").empty());
  }
  signal(SIGXFSZ, previous);
}

TEST_F(FilesTest, CopyKeepsContentModificationTimeAndReadOnly) {
  // The 17 extra bytes make the size an odd one, so the copy has to handle a last, partly filled
  // block.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks alike. Adding i /
  // 4096 shifts each block by one from the block before, so a swapped or repeated neighbour shows
  // up.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  Write("c/big.bin", big);
  SetModificationTime("c/big.bin", 1000000000);
  SetMode("c/big.bin", 0444);
  Folder("e/bk");

  // The new file takes the spelling given in the destination, "Big.BIN", although the source is
  // "big.bin". The time and the read-only state come from the source.
  ASSERT_TRUE(CopyFileA("C:\\big.bin", "E:\\bk\\Big.BIN", FALSE));
  EXPECT_EQ(Read("e/bk/Big.BIN"), big);
  EXPECT_EQ(GetFileAttributesA("E:\\bk\\big.bin"), DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY});
  struct stat info {};
  ASSERT_EQ(stat(Linux("e/bk/Big.BIN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(Listing("e/bk"), std::vector<std::string>{"Big.BIN"});
}

struct FailedCopyCase {
  const char* source;
  const char* destination;
  DWORD error;
};

TEST_F(FilesTest, FailedCopiesChangeNothing) {
  Write("c/a.txt", "a");
  Folder("c/folder");
  // A missing file and a missing folder on the way have different codes. Copying onto itself has
  // to be noticed although the two names differ in case; otherwise opening the target could empty
  // the source.
  const FailedCopyCase cases[] = {
      {"C:\\missing.txt", "E:\\x.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\a.txt", "E:\\no\\such\\x.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\a.txt", "C:\\A.TXT", ERROR_SHARING_VIOLATION},  // onto itself
      {"C:\\a.txt", "C:\\folder", ERROR_ACCESS_DENIED},
      {"C:\\folder", "E:\\x.txt", ERROR_ACCESS_DENIED},
      {"C:\\a.txt", "Q:\\x.txt", ERROR_INVALID_DRIVE},
  };
  for (const auto& c : cases) {
    // Cleared so that the code of the previous case cannot pass for this one.
    SetLastError(0);
    EXPECT_FALSE(CopyFileA(c.source, c.destination, FALSE)) << c.source << " → " << c.destination;
    EXPECT_EQ(GetLastError(), c.error) << c.source << " → " << c.destination;
  }
  // The source is unharmed and no partial target has appeared on either drive.
  EXPECT_EQ(Read("c/a.txt"), "a");
  EXPECT_EQ(Listing("c"), (std::vector<std::string>{"a.txt", "folder"}));
  EXPECT_TRUE(Listing("e").empty());
}

TEST_F(FilesTest, CopyBeyondASimulatedCapacityFailsWithDiskFull) {
  // 600 of 1000 bytes are used, so 400 are free: a file of 401 must fail and one of exactly 400
  // must fit.
  MapDrive("A", "floppy", DRIVE_REMOVABLE, 1000);
  Write("floppy/already.dat", std::string(600, 'x'));
  Write("c/fits.dat", std::string(400, 'y'));
  Write("c/too-big.dat", std::string(401, 'z'));

  EXPECT_FALSE(CopyFileA("C:\\too-big.dat", "A:\\too-big.dat", FALSE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  EXPECT_EQ(Listing("floppy"), std::vector<std::string>{"already.dat"});
  EXPECT_TRUE(CopyFileA("C:\\fits.dat", "A:\\fits.dat", FALSE));
  // The disk is full now, but a file that replaces a larger one still fits.
  Write("c/smaller.dat", std::string(390, 's'));
  // Under a new name the 390 bytes would be added to a full disk.
  EXPECT_FALSE(CopyFileA("C:\\smaller.dat", "A:\\other.dat", FALSE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  // Replacing the file of 400 frees its bytes first in the reckoning: 1000 - 400 + 390 = 990,
  // which is within the capacity.
  EXPECT_TRUE(CopyFileA("C:\\smaller.dat", "A:\\fits.dat", FALSE));
  EXPECT_EQ(Read("floppy/fits.dat"), std::string(390, 's'));
}

// The creation time is the file's birth time where the file system keeps one, else its
// modification time: the same whether the name is spelt as on disk or otherwise.
TEST_F(FilesTest, AttributesCarryTheCreationTime) {
  Write("c/Born.txt", "x");
  // Set far in the past so that the birth time and the modification time differ, and a mix-up
  // between them is seen.
  SetModificationTime("c/Born.txt", 1000000000);
  struct statx extended {};
  ASSERT_EQ(statx(AT_FDCWD, Linux("c/Born.txt").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &extended), 0);
  // statx reports in stx_mask which fields it really filled in. Without the STATX_BTIME bit the
  // birth time holds nothing usable, and the modification time set above is expected instead.
  const bool born = (extended.stx_mask & STATX_BTIME) != 0;
  const FILETIME expected = FileTimeFromUnix(born ? extended.stx_btime.tv_sec : 1000000000,
                                             born ? extended.stx_btime.tv_nsec : 0);
  for (const char* spelling : {"C:\\Born.txt", "C:\\BORN.TXT"}) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(spelling, GetFileExInfoStandard, &data)) << spelling;
    EXPECT_EQ(data.ftCreationTime.dwLowDateTime, expected.dwLowDateTime) << spelling;
    EXPECT_EQ(data.ftCreationTime.dwHighDateTime, expected.dwHighDateTime) << spelling;
  }
}

TEST_F(FilesTest, MoveRefusesAnExistingTargetAndMovesAcrossFileSystems) {
  Write("c/one.txt", "1");
  Write("c/two.txt", "2");
  // "TWO.txt" names the existing "two.txt", so the move is refused, and both files keep their
  // content.
  EXPECT_FALSE(MoveFileA("C:\\one.txt", "C:\\TWO.txt"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_EQ(Read("c/one.txt"), "1");
  EXPECT_EQ(Read("c/two.txt"), "2");

  // Here the target that seems to exist is the source itself, so it must not count as a collision.
  EXPECT_TRUE(MoveFileA("C:\\one.txt", "C:\\ONE.TXT")) << "a change of case only";
  EXPECT_EQ(Listing("c"), (std::vector<std::string>{"ONE.TXT", "two.txt"}));
  Write("c/tree/leaf.txt", "leaf");
  // A change of drive letter alone is no obstacle to moving a whole folder; the last part of this
  // test shows that a real change of file system is.
  EXPECT_TRUE(MoveFileA("C:\\tree", "E:\\moved"));
  EXPECT_EQ(Read("e/moved/leaf.txt"), "leaf");
  EXPECT_FALSE(MoveFileA("C:\\gone.txt", "E:\\x.txt"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

  // Another file system, where there is one: a file is copied and the original removed.
  struct statvfs shm {};
  struct stat here {}, there {};
  // Different st_dev values prove that a plain rename between the two places cannot work. Without
  // such a pair the rest is skipped, after the checks above have run.
  if (statvfs("/dev/shm", &shm) != 0 || stat("/dev/shm", &there) != 0 || stat(Linux("c").c_str(), &here) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  // The process id keeps parallel runs apart in this shared folder.
  const std::string other = "/dev/shm/zdwin32-move-" + std::to_string(getpid());
  std::filesystem::create_directories(other);
  Drives().SetDrive("M", other);
  // A copy made now would carry the present time, so this old time shows that the move hands it
  // over.
  SetModificationTime("c/two.txt", 1234567890);
  EXPECT_TRUE(MoveFileA("C:\\two.txt", "M:\\two.txt"));
  EXPECT_FALSE(Exists("c/two.txt"));
  struct stat moved {};
  EXPECT_EQ(stat((other + "/two.txt").c_str(), &moved), 0);
  EXPECT_EQ(moved.st_mtim.tv_sec, 1234567890);
  Folder("c/dir");
  // Files are copied across file systems but folders are not, which gives ERROR_NOT_SAME_DEVICE.
  EXPECT_FALSE(MoveFileA("C:\\dir", "M:\\dir"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SAME_DEVICE});
  // This folder lies in /dev/shm, away from the mapped drives, so the test removes it itself.
  std::filesystem::remove_all(other);
}

TEST_F(FilesTest, MoveExReplacesAFileInOneStepWhereWindowsWould) {
  Write("c/new.dat", "new");
  Write("c/list.dat", "old");
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused, as with MoveFileA.
  EXPECT_FALSE(MoveFileExA("C:\\new.dat", "C:\\list.dat", 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_TRUE(MoveFileExA("C:\\new.dat", "C:\\list.dat", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(Read("c/list.dat"), "new");
  EXPECT_FALSE(Exists("c/new.dat"));

  struct Case {
    const char* what;
    const char* from;
    const char* to;
    DWORD error;
  };
  Write("c/file.dat", "file");
  Write("c/ro.dat", "read-only");
  SetMode("c/ro.dat", 0444);
  Folder("c/folder");
  Folder("c/other");
  // All of these pass MOVEFILE_REPLACE_EXISTING, so the flag must not override a read-only target
  // or replace a folder, not even an empty one by another folder.
  const Case refused[] = {
      {"onto a read-only file", "C:\\file.dat", "C:\\ro.dat", ERROR_ACCESS_DENIED},
      {"onto a folder", "C:\\file.dat", "C:\\folder", ERROR_ACCESS_DENIED},
      {"a folder onto a file", "C:\\folder", "C:\\file.dat", ERROR_ACCESS_DENIED},
      {"a folder onto a folder", "C:\\folder", "C:\\other", ERROR_ACCESS_DENIED},
      {"from nowhere", "C:\\gone.dat", "C:\\file.dat", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(MoveFileExA(c.from, c.to, MOVEFILE_REPLACE_EXISTING)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // The refused moves ran one after another on the same files, so these checks cover what they
  // left behind together.
  EXPECT_EQ(Read("c/file.dat"), "file");
  EXPECT_EQ(Read("c/ro.dat"), "read-only");
  EXPECT_TRUE(Exists("c/folder"));
  EXPECT_TRUE(Exists("c/other"));
}

// Pairs the Win32 code with the errno of the C runtime for the same path. The runtime is coarser:
// a missing file and a missing folder on the way are both ENOENT.
struct DeleteCase {
  const char* path;
  DWORD error;
  int crtErrno;
};

TEST_F(FilesTest, DeletionRefusesReadOnlyFilesAndFolders) {
  Write("c/ro.txt", "keep");
  SetMode("c/ro.txt", 0444);
  Folder("c/folder");
  const DeleteCase cases[] = {
      {"C:\\ro.txt", ERROR_ACCESS_DENIED, EACCES},
      {"C:\\folder", ERROR_ACCESS_DENIED, EACCES},
      {"C:\\missing.txt", ERROR_FILE_NOT_FOUND, ENOENT},
      {"C:\\missing\\x.txt", ERROR_PATH_NOT_FOUND, ENOENT},
  };
  for (const auto& c : cases) {
    // Runs before _unlink on the same path, which works because a refused deletion leaves the file
    // in place.
    EXPECT_FALSE(DeleteFileA(c.path)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    // Reset because a successful call need not clear errno, and an old value could satisfy the
    // check.
    errno = 0;
    EXPECT_EQ(_unlink(c.path), -1) << c.path;
    EXPECT_EQ(errno, c.crtErrno) << c.path;
  }
  EXPECT_EQ(Read("c/ro.txt"), "keep");
  Write("c/rw.txt", "x");
  EXPECT_TRUE(DeleteFileA("C:\\RW.TXT"));
  EXPECT_FALSE(Exists("c/rw.txt"));
}

TEST_F(FilesTest, FoldersAreCreatedAndRemovedWithWindowsErrors) {
  EXPECT_TRUE(CreateDirectoryA("C:\\New", nullptr));
  EXPECT_TRUE(Exists("c/New"));
  // The folder was created as "New", and a name that differs only in case counts as taken.
  EXPECT_FALSE(CreateDirectoryA("C:\\NEW", nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  // Only the last part of a path is created; "a" is missing, so this is a path error.
  EXPECT_FALSE(CreateDirectoryA("C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
  EXPECT_EQ(_mkdir("C:\\new"), -1);
  EXPECT_EQ(errno, EEXIST);

  Write("c/New/file.txt", "x");
  // The folder now has a file in it. The Win32 and the runtime call must both refuse, and the file
  // has to go before _rmdir succeeds further down.
  EXPECT_FALSE(RemoveDirectoryA("C:\\new"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DIR_NOT_EMPTY});
  EXPECT_EQ(_rmdir("C:\\new"), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  // Naming a file gives ERROR_DIRECTORY, which tells it apart from a folder that is missing.
  EXPECT_FALSE(RemoveDirectoryA("C:\\new\\file.txt"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DIRECTORY});
  EXPECT_FALSE(RemoveDirectoryA("C:\\"));
  EXPECT_EQ(_unlink("C:\\new\\file.txt"), 0);
  EXPECT_EQ(_rmdir("C:\\new"), 0);
  EXPECT_FALSE(Exists("c/New"));
}

TEST_F(FilesTest, ReadOnlyIsTheOwnersWritePermission) {
  Write("c/f.txt", "x");
  SetMode("c/f.txt", 0664);
  Folder("c/d");
  EXPECT_EQ(GetFileAttributesA("C:\\f.txt"), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(GetFileAttributesA("C:\\D"), DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

  // Read-only takes away the owner's write bit and nothing else: 0664 less 0200 is 0464, so the
  // group keeps its write permission. Clearing the attribute adds 0200 again and returns to 0664.
  EXPECT_TRUE(SetFileAttributesA("C:\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(Mode("c/f.txt"), 0464u);
  EXPECT_EQ(GetFileAttributesA("C:\\f.txt"), DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY});
  // The mode 2 asks for writing, 4 for reading and 0 just for existence.
  EXPECT_EQ(_access("C:\\f.txt", 2), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_access("C:\\f.txt", 4), 0);
  EXPECT_TRUE(SetFileAttributesA("C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Mode("c/f.txt"), 0664u);

  // _chmod follows the same rule as SetFileAttributesA; _S_IREAD without _S_IWRITE means
  // read-only.
  EXPECT_EQ(_chmod("C:\\f.txt", _S_IREAD), 0);
  EXPECT_EQ(Mode("c/f.txt"), 0464u);
  EXPECT_EQ(_chmod("C:\\f.txt", _S_IREAD | _S_IWRITE), 0);
  EXPECT_EQ(Mode("c/f.txt"), 0664u);
  EXPECT_EQ(_chmod("C:\\none", _S_IWRITE), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_access("C:\\none", 0), -1);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("C:\\f.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 1u);
}

// The walk with which the module empties a received folder: the run-time search, _chmod 0600,
// recursion into folders, _unlink and _rmdir.
void Wipe(const std::string& folder) {
  const std::string pattern = folder + "*";
  _finddata64i32_t data;
  const intptr_t handle = _findfirst64i32(pattern.c_str(), &data);
  // Nothing matched or the folder is missing; there is no handle to close.
  if (handle == -1) return;
  do {
    const std::string name = data.name;
    // Going into "." would recurse without end, and ".." would leave the folder.
    if (name == "." || name == "..") continue;
    const std::string full = folder + name;
    // Comes first because _unlink refuses a read-only file.
    _chmod(full.c_str(), _S_IREAD | _S_IWRITE);
    if ((data.attrib & _A_SUBDIR) != 0) {
      // Contents go before the folder itself, as _rmdir refuses one that is not empty. The
      // backslash keeps the rule for the argument.
      Wipe(full + "\\");
      _rmdir(full.c_str());
    } else {
      _unlink(full.c_str());
    }
  } while (_findnext64i32(handle, &data) == 0);
  // Each level of recursion holds its own search handle, and it is released here once the loop is
  // done.
  _findclose(handle);
}

TEST_F(FilesTest, WipingAFolderNeverFollowsLinksOutOfIt) {
  Write("c/received/ro.txt", "r");
  SetMode("c/received/ro.txt", 0444);
  Write("c/received/sub/deeper/file.bin", "b");
  SetMode("c/received/sub/deeper/file.bin", 0400);
  // Shares its first letters with the wiped folder, so it would be lost if the match were made by
  // prefix.
  Write("c/receivedSibling/keep.txt", "sibling");
  Write("outside/tree/precious.txt", "precious");
  Write("outside/locked.txt", "locked");
  SetMode("outside/locked.txt", 0444);
  // One link leads to a folder and one to a read-only file, both outside. The walk must remove the
  // links themselves; following the first would delete precious.txt.
  ASSERT_EQ(symlink(Linux("outside/tree").c_str(), Linux("c/received/sub/to-tree").c_str()), 0);
  ASSERT_EQ(symlink(Linux("outside/locked.txt").c_str(), Linux("c/received/to-locked").c_str()), 0);

  Wipe("C:\\received\\");
  // Succeeds only if the walk has emptied the folder, links included.
  EXPECT_EQ(_rmdir("C:\\received"), 0);
  EXPECT_FALSE(Exists("c/received"));
  EXPECT_EQ(Read("c/receivedSibling/keep.txt"), "sibling");
  EXPECT_EQ(Read("outside/tree/precious.txt"), "precious");
  EXPECT_EQ(Read("outside/locked.txt"), "locked");
  // The walk calls _chmod on each name, the link among them. An unchanged 0444 shows that the call
  // did not reach through to the target.
  EXPECT_EQ(Mode("outside/locked.txt"), 0444u);
}

}  // namespace
}  // namespace zd::win32::testing
