// The Win32 layer on a real network share: \\server\share mapped through the drive table to a
// Samba share mounted with the FUSE SMB client. What a server decides itself is checked here:
// free space of a mount that reports no size, copies and their times, renames, share modes
// between processes and case-insensitive look-ups on a server that may be case-sensitive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <afx/file.h>
#include <win32/win32.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "samba_share.h"
#include "share_probe.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using zd::test::OpenFromOtherProcess;
using zd::test::SambaShare;

constexpr const char* kShare = "\\\\server\\share";

// A file that cannot be opened reads as "", the same as an empty one.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is written and closed by the end of the statement, before
// the test goes on to use it.
void Put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct timespec ModifiedAt(const fs::path& path) {
  // Zero-initialised because the result of stat is not checked: a missing file then gives the time
  // 0, which matches no expected time.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtim;
}

// Each test gets its own server, mount and local folder. Code under test reaches the files through
// \\server\share and C:, while Stored and Local look at the same files directly, so a result is
// not checked through the layer that produced it.
class ShareVolume : public ::testing::Test {
 protected:
  // Kept apart from SetUp so that a derived fixture can pass other server options. GTEST_SKIP
  // returns only from this function, so a SetUp that calls it should do nothing that needs the
  // server afterwards; the test body is then not run.
  void Start(SambaShare::Options options = {}) {
    if (auto reason = SambaShare::Unavailable()) GTEST_SKIP() << *reason;
    try {
      m_server = std::make_unique<SambaShare>(options);
      m_mount = m_server->Mount();
    } catch (const zd::test::SambaUnavailable& e) {
      GTEST_SKIP() << e.what();
    }
    // The drive table belongs to the whole process, so entries of an earlier test are dropped
    // before this test's share and drive are entered.
    zd::win32::Drives().Reset();
    zd::win32::Drives().SetShare(kShare, m_mount, DRIVE_REMOTE);
    zd::win32::Drives().SetDrive("C", m_local.Path());
  }
  void SetUp() override { Start(); }
  // The table is cleared before the members are destroyed, so it does not name a mount or folder
  // that is already gone.
  void TearDown() override { zd::win32::Drives().Reset(); }

  // The file as the server stores it.
  fs::path Stored(const std::string& relative) const { return fs::path(m_server->Exported()) / relative; }
  fs::path Local(const std::string& relative) const { return fs::path(m_local.Path()) / relative; }

  zd::test::TempFolder m_local{"share-local"};
  std::unique_ptr<SambaShare> m_server;
  std::string m_mount;
};

TEST_F(ShareVolume, AMountThatReportsNoSizeAnswersZeroAndACapacityStandsAlone) {
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("\\\\server\\share\\", &available, &total, &free)) << GetLastError();
  EXPECT_EQ(total.QuadPart, 0u) << "the FUSE client tells nothing of the server's disk";
  EXPECT_EQ(available.QuadPart, 0u);
  // The backups folder is never made in this test, so the drive type has to follow from the
  // share's entry and not from the folder.
  EXPECT_EQ(GetDriveTypeA("\\\\server\\share\\backups"), UINT{DRIVE_REMOTE});

  // A firm that knows its quota gives the share a capacity; what the share stores counts.
  Put(Stored("old/client.bin"), std::string(3000, 'x'));
  // Setting the share again under the same name replaces its entry, now with a capacity.
  zd::win32::Drives().SetShare(kShare, m_mount, DRIVE_REMOTE, 1000000);
  ASSERT_TRUE(GetDiskFreeSpaceExA("\\\\server\\share\\", &available, &total, &free)) << GetLastError();
  EXPECT_EQ(total.QuadPart, 1000000u);
  // 1000000 less the 3000 bytes of old/client.bin; the file lies in a subfolder, so the count
  // covers the whole tree.
  EXPECT_EQ(available.QuadPart, 997000u);
  EXPECT_EQ(free.QuadPart, 997000u);
}

TEST_F(ShareVolume, CopiesKeepContentAttributeAndTimeWithinTheServersResolution) {
  struct Case {
    const char* name;
    std::size_t size;
    bool readOnly;
  } cases[] = {
      {"empty.bin", 0, false},
      {"general.us9", 24576, false},
      {"forms.us9", 5000, true},
      {"archive.zip", 3 * 131072 + 17, false},  // several of the client's write blocks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string content(c.size, '\0');
    // As 7 is odd, every 256 bytes in a row hold each byte value once, so a copy that stopped at a
    // zero byte or converted line ends would show.
    for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>(i * 7 + c.size);
    Put(Local(c.name), content);
    // A time with a fraction of a second, which the server may not keep.
    const struct timespec times[2] = {{1546300800, 123456789}, {1546300800, 987654321}};
    // Set after Put, since writing would change the time again. The second entry is the
    // modification time; at .987654321 it would become 1546300801 if rounded, so the checks accept
    // only a fraction that is kept or cut off.
    ASSERT_EQ(utimensat(AT_FDCWD, Local(c.name).c_str(), times, 0), 0);
    if (c.readOnly) fs::permissions(Local(c.name), fs::perms::owner_read | fs::perms::group_read);

    const std::string onShare = std::string(kShare) + "\\bk\\" + c.name;
    // From the second case on the folder is there already, and that failure is accepted;
    // GetLastError is read only when the call has failed.
    ASSERT_TRUE(CreateDirectoryA("\\\\server\\share\\bk", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileA(("C:\\" + std::string(c.name)).c_str(), onShare.c_str(), FALSE)) << GetLastError();
    EXPECT_EQ(Slurp(Stored(std::string("bk/") + c.name)), content);
    EXPECT_EQ(ModifiedAt(Stored(std::string("bk/") + c.name)).tv_sec, 1546300800) << "the time, to the second";
    const DWORD attributes = GetFileAttributesA(onShare.c_str());
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, c.readOnly) << attributes;

    // And back, as a restore copies it.
    const std::string back = "C:\\back-" + std::string(c.name);
    ASSERT_TRUE(CopyFileA(onShare.c_str(), back.c_str(), FALSE)) << GetLastError();
    EXPECT_EQ(Slurp(Local("back-" + std::string(c.name))), content);
    EXPECT_EQ(ModifiedAt(Local("back-" + std::string(c.name))).tv_sec, 1546300800);
  }
  // A copy that may not replace, onto a file that is there and onto one that is not.
  EXPECT_FALSE(CopyFileA("C:\\empty.bin", "\\\\server\\share\\bk\\general.us9", TRUE));
  // A refused copy reports ERROR_FILE_EXISTS, while a refused move in the rename test reports
  // ERROR_ALREADY_EXISTS.
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});
  EXPECT_EQ(Slurp(Stored("bk/general.us9")).size(), 24576u);
  EXPECT_TRUE(CopyFileA("C:\\empty.bin", "\\\\server\\share\\bk\\new.bin", TRUE)) << GetLastError();
  // Replacing goes through a temporary name that never stays behind.
  EXPECT_TRUE(CopyFileA("C:\\empty.bin", "\\\\server\\share\\bk\\general.us9", FALSE)) << GetLastError();
  EXPECT_EQ(Slurp(Stored("bk/general.us9")), "");
  // The server's own folder is listed, so a temporary name left there would be seen whatever the
  // mount shows.
  for (const fs::directory_entry& entry : fs::directory_iterator(Stored("bk")))
    EXPECT_EQ(entry.path().filename().string().find(".zdcopy-"), std::string::npos) << entry.path();
}

TEST_F(ShareVolume, RenamesNeverReplaceAndTakeANewCase) {
  Put(Stored("list.tmp"), "new list");
  Put(Stored("CltBKLst.TV9"), "old list");
  Put(Stored("stage/ACME01/file"), "staged");

  EXPECT_FALSE(MoveFileA("\\\\server\\share\\list.tmp", "\\\\server\\share\\CltBKLst.TV9"));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  // Both files are read after the refusal: neither the target nor the source may have changed.
  EXPECT_EQ(Slurp(Stored("CltBKLst.TV9")), "old list");
  EXPECT_EQ(Slurp(Stored("list.tmp")), "new list");

  EXPECT_TRUE(MoveFileA("\\\\server\\share\\list.tmp", "\\\\server\\share\\list.new")) << GetLastError();
  EXPECT_EQ(Slurp(Stored("list.new")), "new list");
  EXPECT_FALSE(fs::exists(Stored("list.tmp")));

  EXPECT_TRUE(MoveFileA("\\\\server\\share\\stage\\ACME01", "\\\\server\\share\\ACME01")) << GetLastError();
  EXPECT_EQ(Slurp(Stored("ACME01/file")), "staged");

  // The two names differ only in case. A look-up that ignores case finds the source under the new
  // name, and that must not be taken for a file in the way, as it was with CltBKLst.TV9.
  EXPECT_TRUE(MoveFileA("\\\\server\\share\\list.new", "\\\\server\\share\\LIST.NEW")) << GetLastError();
  EXPECT_TRUE(fs::exists(Stored("LIST.NEW")));
  EXPECT_FALSE(fs::exists(Stored("list.new")));
}

TEST_F(ShareVolume, ShareModesHoldBetweenTwoProcessesOfAWorkstation) {
  constexpr UINT kListWrite = 0xB012;  // as the catalogue saves its list file: share-exclusive
  constexpr UINT kListRead = 0x8020;   // as it loads it: denying writers
  Put(Stored("CltBKLst.TV9"), std::string(8, '\0'));
  {
    // The file is held open until the end of the block, where the destructor closes it; the opens
    // from the other process have to happen inside.
    CFile writer("\\\\server\\share\\CltBKLst.TV9", kListWrite);
    EXPECT_EQ(OpenFromOtherProcess(m_mount, "CltBKLst.TV9", kListRead), CFileException::sharingViolation);
    EXPECT_EQ(OpenFromOtherProcess(m_mount, "CltBKLst.TV9", kListWrite), CFileException::sharingViolation);
  }
  {
    CFile reader("\\\\server\\share\\CltBKLst.TV9", kListRead);
    // 0 means that the other process could open the file: a reader lets in a second reader but no
    // writer.
    EXPECT_EQ(OpenFromOtherProcess(m_mount, "CltBKLst.TV9", kListRead), 0);
    EXPECT_EQ(OpenFromOtherProcess(m_mount, "CltBKLst.TV9", kListWrite), CFileException::sharingViolation);
  }
  // With both files closed the exclusive open succeeds, so the refusals above came from the open
  // handles and nothing stays locked.
  EXPECT_EQ(OpenFromOtherProcess(m_mount, "CltBKLst.TV9", kListWrite), 0);
}

class ShareLookups : public ShareVolume, public ::testing::WithParamInterface<bool> {
 protected:
  // Replaces the base SetUp instead of adding to it, so only one server is started, with the test
  // parameter as its option.
  void SetUp() override { Start(SambaShare::Options{GetParam()}); }
};

TEST_P(ShareLookups, NamesAreFoundInAnyCaseAndCreatedAsGiven) {
  Put(Stored("Backups/ACME01/1ACME0NG.US9"), "general");
  // Every part of the path differs in case from what is stored, so each folder has to be matched
  // as well as the file name.
  EXPECT_NE(GetFileAttributesA("\\\\server\\share\\backups\\acme01\\1acme0ng.us9"), INVALID_FILE_ATTRIBUTES)
      << GetLastError();
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus("\\\\server\\share\\BACKUPS\\Acme01\\1acme0ng.us9", status));
  EXPECT_EQ(status.m_size, 7u);

  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA("\\\\server\\share\\backups\\acme01\\*ng.us9", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_STREQ(found.cFileName, "1ACME0NG.US9") << "the name as the server stores it";
  FindClose(search);

  ASSERT_TRUE(CopyFileA("\\\\server\\share\\backups\\acme01\\1acme0ng.us9",
                        "\\\\server\\share\\BACKUPS\\acme01\\New.Txt", FALSE))
      << GetLastError();
  // Existing folders are matched in any case and only the new last part keeps the spelling it was
  // given: no second folder named BACKUPS is made.
  EXPECT_EQ(Slurp(Stored("Backups/ACME01/New.Txt")), "general") << "into the folders that are there, as given";
  EXPECT_TRUE(CreateDirectoryA("\\\\server\\share\\backups\\GREENE", nullptr)) << GetLastError();
  EXPECT_TRUE(fs::is_directory(Stored("Backups/GREENE")));
  // A name that differs from an existing one only in case counts as taken, on the case-sensitive
  // server too.
  EXPECT_FALSE(CreateDirectoryA("\\\\server\\share\\BACKUPS\\greene", nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
}

INSTANTIATE_TEST_SUITE_P(Server, ShareLookups, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "CaseSensitive" : "CaseInsensitive";
                         });

}  // namespace
