/*
 * Checks how errors are reported: the message text for a Win32 code, the code for an errno value,
 * and the last error kept for each thread. The first two meet in the errno test, where each value
 * from 0 to 139 is mapped to a code and that code must have a text. GetLastError is read straight
 * after the call under test, since a later call may replace the value.
 */
#include <cerrno>
#include <cstring>
#include <thread>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

constexpr DWORD kFromSystem = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
// hence the cast, and the size of 0 is a minimum. The caller owns the allocated text, so it is
// copied before LocalFree, which returns null on success.
std::string SystemText(DWORD code) {
  LPSTR text = nullptr;
  const DWORD length = FormatMessageA(kFromSystem | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0,
                                      nullptr);
  if (length == 0) return "<none>";
  std::string result(text, length);
  EXPECT_EQ(LocalFree(text), nullptr);
  return result;
}

struct MessageCase {
  DWORD code;
  const char* text;
};

// The closing \r\n is part of each text, so code that shows a message in a line of its own has to
// trim it.
TEST(Errors, SystemTextsEndInALineBreakAsOnWindows) {
  const MessageCase cases[] = {
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
      {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
      {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
      {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n"},
      {ERROR_FILE_EXISTS, "The file exists.\r\n"},
      {ERROR_INVALID_DRIVE, "The system cannot find the drive specified.\r\n"},
      {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
      {ERROR_BAD_NETPATH, "The network path was not found.\r\n"},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
      {ERROR_NOT_READY, "The device is not ready.\r\n"},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
      {ERROR_INVALID_PASSWORD, "The specified network password is not correct.\r\n"},
      {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemText(c.code), c.text) << c.code;
}

TEST(Errors, FormatMessageRefusesWhatItCannotAnswer) {
  // The text has 19 characters and needs 20 bytes with its terminator, so 8 are too few and 64 are
  // enough. The returned length leaves the terminator out.
  char buffer[8];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
  char large[64];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, large, sizeof large, nullptr),
            std::strlen("Access is denied.\r\n"));
  EXPECT_STREQ(large, "Access is denied.\r\n");

  LPSTR text = nullptr;
  // An unknown code and a known code in a language without texts fail differently. Neither may
  // allocate, so the pointer must still be null at the end.
  EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, 987654, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_MR_MID_NOT_FOUND});
  EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ERROR_ACCESS_DENIED, MAKELANGID(0x07, 0x01),
                           reinterpret_cast<LPSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_LANG_NOT_FOUND});
  EXPECT_EQ(text, nullptr);
}

struct ErrnoCase {
  int err;
  DWORD code;
};

TEST(Errors, ErrnoValuesMapToWin32Codes) {
  const ErrnoCase cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},      {EACCES, ERROR_ACCESS_DENIED},     {EPERM, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_FILE_EXISTS},         {ENOSPC, ERROR_DISK_FULL},         {EBUSY, ERROR_SHARING_VIOLATION},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},    {EXDEV, ERROR_NOT_SAME_DEVICE},    {EROFS, ERROR_WRITE_PROTECT},
      {EIO, ERROR_IO_DEVICE},              {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EINVAL, ERROR_INVALID_PARAMETER},   {ENOTDIR, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.code) << c.err;
  // EEXIST has two Win32 counterparts. The default is ERROR_FILE_EXISTS, and callers that need
  // ERROR_ALREADY_EXISTS ask for it with the second argument.
  EXPECT_EQ(ErrorFromErrno(EEXIST, ExistsError::kAlreadyExists), DWORD{ERROR_ALREADY_EXISTS});
  // Whatever errno a call meets, its code has a text to show.
  for (int err = 0; err < 140; ++err)
    EXPECT_NE(SystemMessageText(ErrorFromErrno(err)), nullptr) << "errno " << err;
}

// A new thread starts with ERROR_SUCCESS whatever its creator has set. The variable begins at 1 so
// that a 0 proves the thread wrote it, and join makes it readable here.
TEST(Errors, TheLastErrorBelongsToTheThread) {
  SetLastError(ERROR_DISK_FULL);
  DWORD seenElsewhere = 1;
  std::thread([&] { seenElsewhere = GetLastError(); }).join();
  EXPECT_EQ(seenElsewhere, DWORD{ERROR_SUCCESS});
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
}

}  // namespace
}  // namespace zd::win32::testing
