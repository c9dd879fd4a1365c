/*
 * Checks the file class against Windows rules for opening, sharing, seeking, status, removal and
 * renaming. The tests work on a temporary folder that stands in for drive T:, so they can prepare
 * and inspect files directly while the class under test uses DOS paths. Failures are compared by
 * cause code and often by system error number and file name as well. Sharing is tried both from
 * this process and from a second one, since both must meet the same refusal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <afx/file.h>
#include <win32/files.h>

#include "share_probe.h"
#include "values_temp_drive.h"

namespace {

using zd::testing::TempDrive;

constexpr UINT kListWrite = 0xB012;  // typeBinary | modeNoTruncate | modeCreate | shareExclusive | modeReadWrite
constexpr UINT kListRead = 0x8020;   // typeBinary | shareDenyWrite | modeRead

// Opens T:\name with the flags in another process; answers the CFileException cause (0: opened).
int OpenFromOtherProcess(const TempDrive& drive, const std::string& name, UINT flags) {
  return zd::test::OpenFromOtherProcess(drive.Folder(), name, flags);
}

// The cause Open reports (0 when it opened; the file is then closed again).
int OpenCause(const std::string& path, UINT flags) {
  // The file is local, so a successful open is undone on return and does not disturb later sharing
  // checks.
  CFile file;
  CFileException error;
  if (file.Open(path.c_str(), flags, &error)) return 0;
  // Every reported failure must also carry the path exactly as it was passed in.
  EXPECT_EQ(error.m_strFileName, path.c_str());
  return error.m_cause;
}

TEST(File, ListWriteFlagsCreateWithoutTruncatingAndHoldTheFileAlone) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("CltBKLst.TV9");
  {
    CFile file(path.c_str(), kListWrite);
    EXPECT_EQ(file.GetLength(), 0u) << "created when absent";
    // The handle is closed at the end of this scope. Otherwise the exclusive open that follows
    // would be refused.
    file.Write("abcdef", 6);
  }
  CFile file(path.c_str(), kListWrite);
  EXPECT_EQ(file.GetLength(), 6u) << "modeNoTruncate keeps what is there";
  // A new handle starts at position 0, so these two bytes replace "ab" and the other four stay:
  // "XYcdef".
  file.Write("XY", 2);
  // The handle above is still open and shares nothing, so reading is refused as well as writing.
  for (UINT flags : {kListWrite, kListRead}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(OpenCause(path, flags), CFileException::sharingViolation);
    EXPECT_EQ(OpenFromOtherProcess(drive, "CltBKLst.TV9", flags), CFileException::sharingViolation);
  }
  // After Close the same flags must succeed from the other process, which shows that the lock
  // ended with the handle.
  file.Close();
  EXPECT_EQ(drive.ReadBytes("CltBKLst.TV9"), "XYcdef");
  EXPECT_EQ(OpenFromOtherProcess(drive, "CltBKLst.TV9", kListWrite), 0);
}

TEST(File, ListReadFlagsShareWithReadersAndRefuseWriters) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("CltBKLst.TV9");
  EXPECT_EQ(OpenCause(path, kListRead), CFileException::fileNotFound);
  drive.WriteBytes("CltBKLst.TV9", "data");
  CFile reader(path.c_str(), kListRead);
  EXPECT_EQ(OpenCause(path, kListRead), 0);
  EXPECT_EQ(OpenFromOtherProcess(drive, "CltBKLst.TV9", kListRead), 0);
  // The second set of flags shares everything, but what counts is that the open reader denies
  // writing.
  for (UINT flags : {kListWrite, UINT{CFile::modeWrite | CFile::shareDenyNone}}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(OpenCause(path, flags), CFileException::sharingViolation);
    EXPECT_EQ(OpenFromOtherProcess(drive, "CltBKLst.TV9", flags), CFileException::sharingViolation);
  }
  char buffer[8] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "data");
}

TEST(File, OpenFailuresAreReported) {
  TempDrive drive;
  CFile file;
  CFileException error;
  // modeCreate creates the file and not its folder, so the missing folder gives system error 3,
  // path not found.
  EXPECT_FALSE(file.Open("T:\\missing\\x.bin", CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_lOsError, 3);
  EXPECT_EQ(error.m_strFileName, "T:\\missing\\x.bin");
  // After a failed open the object holds no handle and can be used for the next attempt.
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  // The error object is optional. With null, the failure shows only in the return value.
  EXPECT_FALSE(file.Open("Q:\\x.bin", CFile::modeRead, nullptr)) << "an unmapped drive";
  // 3 + 250 + 1 + 12 characters make 266, more than the 260 of MAX_PATH.
  const std::string tooLong = "T:\\" + std::string(250, 'a') + "\\CltBKLst.TV9";
  EXPECT_FALSE(file.Open(tooLong.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_lOsError, 206) << "longer than the path buffer of MFC: ERROR_FILENAME_EXCED_RANGE";
  EXPECT_FALSE(file.Open(TempDrive::Dos("x.bin").c_str(), CFile::modeWrite | CFile::modeReadWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::genericException) << "read and write bits together";
  // The constructor has no return value to report with, so it throws the same kind of error that
  // Open fills in.
  try {
    CFile thrown("T:\\absent.bin", CFile::modeRead);
    FAIL() << "the constructor opened a missing file";
  } catch (CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, 2);
    EXPECT_EQ(e.What(), "T:\\absent.bin could not be found.");
  }
}

TEST(File, ReadWriteSeekAndLength) {
  TempDrive drive;
  CFile file(TempDrive::Dos("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  file.Write("hello world", 11);
  EXPECT_EQ(file.GetPosition(), 11u);
  EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 5), 5u);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(file.Read(buffer, 5), 0u) << "at the end";
  // Offsets from the end are negative: 11 - 5 is 6, and one step back from there is 5. Seek
  // answers the new absolute position.
  EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
  EXPECT_EQ(file.Seek(-1, CFile::current), 5u);
  EXPECT_EQ(file.SeekToEnd(), 11u);
  // The position was 11, past the new end. SetLength moves it to 5 together with the length.
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.GetPosition(), 5u);
  try {
    file.Seek(-1, CFile::begin);
    FAIL() << "seeked before the start";
  } catch (CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
  file.Flush();
  file.Close();
  EXPECT_EQ(drive.ReadBytes("data.bin"), "hello");
  // Using a closed file raises an exception and does not report 0 bytes, which would look like the
  // end of the file.
  EXPECT_THROW(file.Read(buffer, 1), CFileException) << "a closed file";
  EXPECT_THROW(file.Duplicate(), CNotSupportedException);
}

TEST(File, NamesComeFromTheFullPathInTheCaseOnDisk) {
  TempDrive drive;
  drive.WriteBytes("Report.Data.TXT", "x");
  // The path goes through "sub\.." and is in lower case. The object must resolve the dots and take
  // the spelling from the disk.
  CFile file("T:\\sub\\..\\report.data.txt", CFile::modeRead);
  EXPECT_EQ(file.GetFilePath(), "T:\\Report.Data.TXT");
  EXPECT_EQ(file.GetFileName(), "Report.Data.TXT");
  // Only the last extension is dropped, so the inner dot stays in the title.
  EXPECT_EQ(file.GetFileTitle(), "Report.Data");
}

// Reads the status through the static call. A failed lookup marks the test as failed, with the
// path, and does not stop it.
CFileStatus StatusOf(const std::string& path) {
  CFileStatus status;
  EXPECT_TRUE(CFile::GetStatus(path.c_str(), status)) << path;
  return status;
}

TEST(File, StatusReadOnlyAttributeAndModificationTime) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("status.txt");
  drive.WriteBytes("status.txt", "12345");
  CFileStatus status = StatusOf(path);
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
  EXPECT_STREQ(status.m_szFullName, path.c_str());
  EXPECT_NE(status.m_mtime.GetTime(), 0);

  // Read-only with a new time.
  const CTime then(2020, 5, 17, 10, 20, 30);
  status.m_mtime = then;
  status.m_attribute = CFile::readOnly;
  // SetStatus applies both the time and the attribute. The file becomes read-only, yet the new
  // time must have reached it.
  CFile::SetStatus(path.c_str(), status);
  CFileStatus after = StatusOf(path);
  EXPECT_EQ(after.m_mtime, then);
  EXPECT_NE(after.m_attribute & CFile::readOnly, 0);
  // The attribute blocks opening for writing. The open reader below shows that reading still
  // works.
  EXPECT_EQ(OpenCause(path, CFile::modeWrite), CFileException::accessDenied);
  {
    CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    CFileStatus open;
    // The member form takes the status from the open handle and must agree with the lookup by
    // path.
    ASSERT_TRUE(reader.GetStatus(open));
    EXPECT_EQ(open.m_mtime, then);
    EXPECT_EQ(open.m_size, 5u);
    EXPECT_NE(open.m_attribute & CFile::readOnly, 0);
  }

  // Another time on a file that stays read-only.
  const CTime later(2021, 1, 2, 3, 4, 5);
  after.m_mtime = later;
  // The file is read-only before and after this call, so changing the time must not depend on the
  // file being writable.
  CFile::SetStatus(path.c_str(), after);
  after = StatusOf(path);
  EXPECT_EQ(after.m_mtime, later);
  EXPECT_NE(after.m_attribute & CFile::readOnly, 0);

  // Writable again; a zero time leaves the time alone.
  after.m_attribute = CFile::normal;
  // CTime() is the zero time. The check below expects the earlier modification time to survive,
  // while the attribute is still cleared.
  after.m_mtime = CTime();
  after.m_atime = CTime();
  CFile::SetStatus(path.c_str(), after);
  after = StatusOf(path);
  EXPECT_EQ(after.m_attribute & CFile::readOnly, 0);
  EXPECT_EQ(after.m_mtime, later);
  EXPECT_EQ(OpenCause(path, CFile::modeWrite), 0);
}

TEST(File, StatusOfWhatIsNotAFile) {
  TempDrive drive;
  drive.WriteBytes("one.txt", "1");
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus("T:\\missing.txt", status));
  EXPECT_FALSE(CFile::GetStatus("T:\\*.txt", status)) << "a wildcard names no one file";
  EXPECT_FALSE(CFile::GetStatus("Q:\\one.txt", status));
  try {
    // The status comes from an existing file, so the exception can only be about the missing
    // target.
    CFile::SetStatus("T:\\missing.txt", StatusOf(TempDrive::Dos("one.txt")));
    FAIL() << "set the status of a missing file";
  } catch (CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

TEST(File, RemoveAndRenameErrors) {
  struct Case {
    const char* name;
    std::function<void()> action;
    int cause;
    LONG osError;
    const char* fileName;
  };
  TempDrive drive;
  drive.WriteBytes("a.txt", "a");
  drive.WriteBytes("b.txt", "b");
  drive.WriteBytes("locked.txt", "l");
  drive.WriteBytes("readonly.txt", "r");
  // The attribute alone must protect this file from Remove, as no handle is open on it.
  SetFileAttributesA("T:\\readonly.txt", FILE_ATTRIBUTE_READONLY);
  // Keeps a handle open during the table. shareDenyNone lets others read and write, but Remove
  // must still fail with error 32.
  CFile open("T:\\locked.txt", CFile::modeRead | CFile::shareDenyNone);
  // Each entry gives the cause, the system error number and the name to expect. Renaming onto an
  // existing file is error 183, reported as accessDenied, and a failed rename names the source and
  // not the target.
  const Case cases[] = {
      {"remove missing", [] { CFile::Remove("T:\\none.txt"); }, CFileException::fileNotFound, 2, "T:\\none.txt"},
      {"remove in missing folder", [] { CFile::Remove("T:\\no\\a.txt"); }, CFileException::badPath, 3, "T:\\no\\a.txt"},
      {"remove read-only", [] { CFile::Remove("T:\\readonly.txt"); }, CFileException::accessDenied, 5,
       "T:\\readonly.txt"},
      {"remove open", [] { CFile::Remove("T:\\locked.txt"); }, CFileException::sharingViolation, 32, "T:\\locked.txt"},
      {"rename missing", [] { CFile::Rename("T:\\none.txt", "T:\\c.txt"); }, CFileException::fileNotFound, 2,
       "T:\\none.txt"},
      {"rename onto existing", [] { CFile::Rename("T:\\a.txt", "T:\\b.txt"); }, CFileException::accessDenied, 183,
       "T:\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "no exception";
    } catch (CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
      EXPECT_EQ(e.m_lOsError, c.osError);
      EXPECT_EQ(e.m_strFileName, c.fileName);
    }
  }
  // None of the refused calls may have changed a file: rename must not overwrite b.txt or lose
  // a.txt.
  EXPECT_EQ(drive.ReadBytes("a.txt"), "a");
  EXPECT_EQ(drive.ReadBytes("b.txt"), "b");
  EXPECT_EQ(drive.ReadBytes("readonly.txt"), "r");
  EXPECT_EQ(drive.ReadBytes("locked.txt"), "l");

  // The same calls with valid arguments, to show that the refusals above come from the conditions
  // and not from the calls.
  CFile::Rename("T:\\a.txt", "T:\\c.txt");
  EXPECT_EQ(drive.ReadBytes("c.txt"), "a");
  CFile::Remove("T:\\c.txt");
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus("T:\\c.txt", status));
}

TEST(File, ExceptionTextsNameTheFile) {
  EXPECT_EQ(CFileException(CFileException::sharingViolation, 32, "T:\\x.bin").What(),
            "T:\\x.bin is in use by another program (sharing violation).");
  // Without a file name, the text uses a neutral phrase in its place.
  EXPECT_EQ(CFileException(CFileException::fileNotFound).What(), "An unnamed file could not be found.");
  EXPECT_EQ(CFileException::OsErrorToException(112), CFileException::diskFull);
  // System errors without a cause of their own fall back to genericException.
  EXPECT_EQ(CFileException::OsErrorToException(99999), CFileException::genericException);
}

}  // namespace
