/*
 * Checks file handles made by CreateFileA: what each disposition does to a file, reading, writing
 * and seeking, access rights, share modes and byte range locks. The fixture's Open records each
 * handle and Close drops it again, so TearDown closes just what a test left open. One table of
 * share mode pairs serves two tests, first with both opens in this process and then with the first
 * open in a forked child. Range locks are likewise tried between two handles here and against a
 * child. The children report over a pipe once they hold the file and are then killed, which shows
 * that marks and locks end with their process.
 */
#include <signal.h>
#include <sys/wait.h>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

class HandlesTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
  }
  void TearDown() override {
    // Calls CloseHandle directly, since Close erases from open_ and would upset this loop. The
    // handles go before the base class takes down its part.
    for (HANDLE handle : open_) CloseHandle(handle);
    Win32Test::TearDown();
  }
  // Opens and remembers the handle so that it is closed after the test.
  HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    HANDLE handle = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Nothing is recorded on failure, and no further Win32 call follows CreateFileA, so callers
    // can read its last error straight after Open.
    if (handle != INVALID_HANDLE_VALUE) open_.push_back(handle);
    return handle;
  }
  void Close(HANDLE handle) {
    EXPECT_TRUE(CloseHandle(handle));
    // Forgetting the handle keeps TearDown from closing it a second time, when the value might
    // already belong to another open.
    open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
  }
  std::vector<HANDLE> open_;
};

// The error is checked on success too: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file
// and still report ERROR_ALREADY_EXISTS, which is how a caller learns that the file was there.
struct DispositionCase {
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD error;
  const char* contentAfter;  // null: no file
};

TEST_F(HandlesTest, DispositionsCreateOpenAndTruncateAsOnWindows) {
  const DispositionCase cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, 0, ""},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {TRUNCATE_EXISTING, true, true, 0, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // Each case starts without the file, whatever the previous one left, and then writes it only
    // if the case wants it to exist.
    std::filesystem::remove(Linux("c/f.dat"));
    if (c.exists) Write("c/f.dat", "old");
    // A value that no row expects, so a row with error 0 passes only if the successful open really
    // resets the last error.
    SetLastError(12345);
    HANDLE handle = Open("C:\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(handle != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (handle != INVALID_HANDLE_VALUE) Close(handle);
    EXPECT_EQ(Exists("c/f.dat"), c.contentAfter != nullptr);
    // Read is compared only where a file is expected; a null contentAfter must not reach the
    // string comparison.
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(Read("c/f.dat"), c.contentAfter);
    }
  }
}

TEST_F(HandlesTest, ReadWriteSeekSizeAndTimes) {
  HANDLE file = Open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &count, nullptr));
  EXPECT_EQ(count, 11u);
  // Five back from the end of 11 bytes is offset 6, where "world" begins.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u) << "at the end a read succeeds with nothing";

  // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so the last error is
  // what confirms the failure.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
  LARGE_INTEGER position{};
  position.QuadPart = 5;
  // SetEndOfFile cuts at the current position, so the seek to 5 must come first. It leaves
  // "hello", which is read back after the handle is closed.
  ASSERT_TRUE(SetFilePointerEx(file, position, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  // Starts at a nonzero value to show that GetFileSize writes the high half even when it is 0.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 5u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(FlushFileBuffers(file));

  FILETIME written = FileTimeFromUnix(1500000000, 0);
  // The null arguments leave creation and access time out; only the write time is set and then
  // compared.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME readBack{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &readBack));
  EXPECT_EQ(CompareFileTime(&readBack, &written), 0);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  EXPECT_EQ(info.nFileSizeLow, 5u);
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  Close(file);
  EXPECT_EQ(Read("c/data.bin"), "hello");
  // Close has already taken this value off open_, so the second CloseHandle tests a stale handle
  // without disturbing TearDown.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(HandlesTest, AccessRightsAreHeldToWhatWasAskedFor) {
  Write("c/ro.txt", "read only");
  SetMode("c/ro.txt", 0444);
  EXPECT_EQ(Open("C:\\ro.txt", GENERIC_WRITE, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  // Asking for read access alone does not help here: CREATE_ALWAYS would empty the file, so a
  // read-only file refuses it and keeps its content.
  EXPECT_EQ(Open("C:\\ro.txt", GENERIC_READ, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read("c/ro.txt"), "read only");
  HANDLE reader = Open("C:\\ro.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  // The right to write is decided by the access given at the open, so a reader's handle refuses
  // both WriteFile and SetEndOfFile.
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_FALSE(SetEndOfFile(reader));

  Folder("c/dir");
  // On Windows a folder opens only with FILE_FLAG_BACKUP_SEMANTICS, which Open does not pass, so
  // the answer is access denied and not a missing file.
  EXPECT_EQ(Open("C:\\dir", GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(0x1234), &count, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kWrite = GENERIC_WRITE;
constexpr DWORD kShareRead = FILE_SHARE_READ;
// Leaves out FILE_SHARE_DELETE; tests that want to allow deletion or replacement add it
// themselves.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Two opens fit together only if each one's share mode allows the other's access. With kWrite and
// kShareAll first, then kRead and kShareRead, the first allows the reader, but the second does not
// allow the writer that is already there, so the second open fails.
struct ShareCase {
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

// CFile's shareExclusive is share 0, shareDenyWrite is FILE_SHARE_READ, shareDenyNone both.
constexpr ShareCase kShareCases[] = {
    {kRead | kWrite, 0, kRead, kShareAll, false},          // exclusive keeps everyone out
    {kRead, 0, kRead, kShareAll, false},
    {kRead, kShareRead, kRead, kShareAll, true},           // deny-write lets readers in
    {kRead, kShareRead, kRead, kShareRead, true},
    {kRead, kShareRead, kWrite, kShareAll, false},         // … but not writers
    {kWrite, kShareAll, kRead, kShareRead, false},         // a reader that denies writing meets a writer
    {kRead | kWrite, kShareAll, kRead | kWrite, kShareAll, true},
    {0, 0, kRead, kShareAll, false},                       // an open without data access still denies
};

TEST_F(HandlesTest, ShareModesHoldBetweenTwoOpensInOneProcess) {
  Write("c/list.TV9", "data");
  for (const auto& c : kShareCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                      << c.secondAccess << "/" << c.secondShare);
    // The opens spell the name in different cases, and neither matches list.TV9 on disk; the share
    // modes must still meet on the same file.
    HANDLE first = Open("C:\\list.tv9", c.firstAccess, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open("C:\\LIST.TV9", c.secondAccess, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (!c.secondOpens) {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    }
    if (second != INVALID_HANDLE_VALUE) Close(second);
    Close(first);
    // Once the first is closed, nothing stands in the way.
    HANDLE again = Open("C:\\list.tv9", c.secondAccess, c.secondShare);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    if (again != INVALID_HANDLE_VALUE) Close(again);
  }
}

TEST_F(HandlesTest, ShareModesGuardDeletionCopyingAndTruncation) {
  Write("c/held.dat", "held");
  Write("c/other.dat", "other");
  HANDLE held = Open("C:\\held.dat", kRead | kWrite, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA("C:\\held.dat"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  // Copying from the held file needs to read it and copying onto it needs to write it. Share mode
  // 0 forbids both, so each direction is refused.
  EXPECT_FALSE(CopyFileA("C:\\held.dat", "C:\\copy.dat", FALSE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_FALSE(CopyFileA("C:\\other.dat", "C:\\held.dat", FALSE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_FALSE(MoveFileA("C:\\held.dat", "C:\\moved.dat"));
  EXPECT_EQ(Open("C:\\held.dat", kWrite, kShareAll, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read("c/held.dat"), "held") << "a refused open never truncates";
  Close(held);

  HANDLE shared = CreateFileA("C:\\held.dat", kRead, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileA("C:\\held.dat")) << "FILE_SHARE_DELETE lets it go";
  CloseHandle(shared);
}

TEST_F(HandlesTest, ReplacingAFileAsksTheOpensOfTheOldOneToShareDelete) {
  Write("c/list.TV9", "old");
  Write("c/new.tmp", "new");
  HANDLE reader = Open("C:\\list.TV9", kRead, kShareRead);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Replacing removes the old list.TV9, so its opens must share deletion; kShareRead alone blocks
  // the move. The refusal must leave new.tmp in place, because the second attempt below uses it.
  EXPECT_FALSE(MoveFileExA("C:\\new.tmp", "C:\\list.TV9", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_EQ(Read("c/list.TV9"), "old");
  Close(reader);
  HANDLE sharing = Open("C:\\list.TV9", kRead, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(MoveFileExA("C:\\new.tmp", "C:\\list.TV9", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("c/list.TV9"), "new");
  char bytes[4] = {};
  DWORD got = 0;
  // The name now leads to the new file, while this handle still reads the three bytes of the
  // replaced one.
  EXPECT_TRUE(ReadFile(sharing, bytes, 3, &got, nullptr));
  EXPECT_EQ(std::string(bytes, got), "old") << "an open handle keeps the file it opened";
  Close(sharing);
}

// Locks a range beyond any data, as a writer that keeps others out of a file without keeping
// readers out would.
BOOL LockRange(HANDLE handle, ULONGLONG offset, ULONGLONG length, DWORD flags) {
  OVERLAPPED at;
  // The 64-bit offset travels in two halves: 1 << 40 becomes Offset 0 and OffsetHigh 256. The
  // length is split the same way in the call.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return LockFileEx(handle, flags, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
}
BOOL UnlockRange(HANDLE handle, ULONGLONG offset, ULONGLONG length) {
  OVERLAPPED at;
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return UnlockFileEx(handle, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
}

TEST_F(HandlesTest, ByteRangeLocksHoldBetweenHandlesWhereverTheRangesOverlap) {
  Write("c/list.TV9", "data");
  // Far beyond the four bytes of data, and too large for 32 bits, so the high half of the offset
  // matters.
  constexpr ULONGLONG kFar = 1ULL << 40;
  constexpr DWORD kExclusive = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  // Without LOCKFILE_EXCLUSIVE_LOCK the lock is a shared one. LOCKFILE_FAIL_IMMEDIATELY makes a
  // conflict return at once; waiting would hang the test, as the same thread holds the other lock.
  constexpr DWORD kShared = LOCKFILE_FAIL_IMMEDIATELY;
  struct Case {
    DWORD first;
    ULONGLONG firstOffset;
    DWORD second;
    ULONGLONG secondOffset;
    bool secondLocks;
  };
  // Each lock covers two bytes. One at kFar takes kFar and kFar + 1, so a start at kFar + 1
  // overlaps in one byte and a start at kFar + 2 does not touch it.
  const Case cases[] = {
      {kExclusive, kFar, kExclusive, kFar, false},
      {kExclusive, kFar, kShared, kFar + 1, false},  // overlapping, not the same start
      {kShared, kFar, kExclusive, kFar, false},
      {kShared, kFar, kShared, kFar, true},
      {kExclusive, kFar, kExclusive, kFar + 2, true},  // ranges apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.first << "@" << c.firstOffset << " then " << c.second << "@"
                                      << c.secondOffset);
    // Both opens share everything, so only the range locks can decide the outcome.
    HANDLE first = Open("C:\\list.TV9", kRead, kShareAll | FILE_SHARE_DELETE);
    HANDLE second = Open("C:\\list.TV9", kRead, kShareAll | FILE_SHARE_DELETE);
    ASSERT_TRUE(LockRange(first, c.firstOffset, 2, c.first));
    EXPECT_EQ(LockRange(second, c.secondOffset, 2, c.second) != FALSE, c.secondLocks);
    if (!c.secondLocks) {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_LOCK_VIOLATION});
    }
    // A lock keeps no reader out: only the opens' share modes do.
    HANDLE reader = Open("C:\\list.TV9", kRead, kShareRead);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) Close(reader);
    Close(first);  // closing lets the lock go
    // In the row with two shared locks, second already holds this very range, and the exclusive
    // request is expected to succeed over its own lock.
    EXPECT_TRUE(LockRange(second, c.firstOffset, 2, kExclusive));
    Close(second);
  }

  HANDLE handle = Open("C:\\list.TV9", kRead, kShareAll);
  // Nothing is locked yet, so there is no range to release. An offset of 1 << 60 is then refused
  // as a parameter, although 1 << 40 is accepted.
  EXPECT_FALSE(UnlockRange(handle, kFar, 1));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_LOCKED});
  EXPECT_FALSE(LockRange(handle, 1ULL << 60, 1, kExclusive));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  ASSERT_TRUE(LockRange(handle, kFar, 1, kExclusive));
  HANDLE other = Open("C:\\list.TV9", kRead, kShareAll);
  EXPECT_FALSE(LockRange(other, kFar, 1, kExclusive));
  // Here the lock ends by an explicit unlock while its handle stays open; the loop above showed it
  // ending with the close.
  EXPECT_TRUE(UnlockRange(handle, kFar, 1));
  EXPECT_TRUE(LockRange(other, kFar, 1, kExclusive));
  Close(other);
  Close(handle);
}

// A second process holds the file open with the given access and share mode until it is
// killed; the pipe tells when the file is open.
class Holder {
 public:
  // Returns once the child has reported, so the file is already held when the caller goes on. If
  // the pipe or the fork fails, opened_ stays false. The caller must check Opened before relying
  // on the hold.
  Holder(const char* path, DWORD access, DWORD share) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      HANDLE handle = CreateFileA(path, access, share, nullptr, OPEN_EXISTING, 0, nullptr);
      const char status = handle != INVALID_HANDLE_VALUE ? 'y' : 'n';
      // The child leaves through _exit on each path. Returning from here would run the rest of the
      // test a second time in the copied process.
      if (write(ready[1], &status, 1) != 1) _exit(2);
      pause();
      _exit(0);
    }
    // With the parent's write end closed, a child that dies without reporting ends the read with 0
    // bytes instead of blocking it.
    close(ready[1]);
    char status = 0;
    opened_ = read(ready[0], &status, 1) == 1 && status == 'y';
    close(ready[0]);
  }
  ~Holder() { Kill(); }
  bool Opened() const { return opened_; }
  void Kill() {
    // Also guards the kill call: a pid of -1 would signal every process the user may signal, and 0
    // the whole process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so its descriptors are closed before the caller tries
    // to open the file again. Setting pid_ to -1 then makes the destructor's call do nothing.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool opened_ = false;
};

TEST_F(HandlesTest, ShareModesHoldBetweenProcessesAndEndWithTheProcess) {
  Write("c/list.TV9", "data");
  for (const auto& c : kShareCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                      << c.secondAccess << "/" << c.secondShare);
    Holder holder("C:\\list.TV9", c.firstAccess, c.firstShare);
    // If this fails and the test returns, the destructor of holder still ends the child.
    ASSERT_TRUE(holder.Opened());
    HANDLE second = Open("C:\\list.TV9", c.secondAccess, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second != INVALID_HANDLE_VALUE) Close(second);
    // The kernel drops a dead process's marks with its descriptors.
    holder.Kill();
    HANDLE after = Open("C:\\list.TV9", c.secondAccess, c.secondShare);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    if (after != INVALID_HANDLE_VALUE) Close(after);
  }
}

TEST_F(HandlesTest, AnotherProcesssByteRangeLockHoldsUntilItEnds) {
  Write("c/list.TV9", "data");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    HANDLE handle = CreateFileA("C:\\list.TV9", kRead, kShareAll | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    // This lock may wait, but nobody else holds the range, so it is granted at once. The report is
    // 'y' only if both the open and the lock succeeded.
    const char status = handle != INVALID_HANDLE_VALUE && LockRange(handle, 1ULL << 40, 1, LOCKFILE_EXCLUSIVE_LOCK) ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char status = 0;
  ASSERT_EQ(read(ready[0], &status, 1), 1);
  close(ready[0]);
  ASSERT_EQ(status, 'y');
  // Opened after the fork, so the child has no copy of this descriptor and the two sides hold
  // separate opens of the file.
  HANDLE mine = Open("C:\\list.TV9", kRead, kShareAll | FILE_SHARE_DELETE);
  EXPECT_FALSE(LockRange(mine, 1ULL << 40, 1, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_LOCK_VIOLATION});
  kill(child, SIGKILL);
  // The lock is tried again only after the wait, because kill returns before the child has
  // necessarily ended and let go of its lock.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(LockRange(mine, 1ULL << 40, 1, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY));
  Close(mine);
}

}  // namespace
}  // namespace zd::win32::testing
