/*
 * Checks pointer tests, opening files with an outside program, text and time conversion, and
 * screen measures. The shell tests put a script in the opener's place; it records its working
 * folder and arguments in a file, which the tests read back. The opener, the environment and the
 * screen size belong to the whole process, so what a test sets has to be undone by itself or by
 * the fixture.
 */
#include <sys/mman.h>
#include <time.h>

#include <cstring>
#include <thread>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

TEST(PointerChecks, TellMappedFromUnmappedMemory) {
  const long page = sysconf(_SC_PAGESIZE);
  // Mapped in one call so that the pages are neighbours: the first stays writable, the second
  // becomes read-only, and the third is unmapped to leave a known hole.
  auto* pages = static_cast<char*>(mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + page, page, PROT_READ), 0);
  ASSERT_EQ(munmap(pages + 2 * page, page), 0);
  int onStack = 0;
  std::vector<char> onHeap(100);

  EXPECT_TRUE(IsBadReadPtr(nullptr, 584));
  EXPECT_FALSE(IsBadReadPtr(nullptr, 0));
  EXPECT_FALSE(IsBadReadPtr(&onStack, sizeof onStack));
  EXPECT_FALSE(IsBadWritePtr(onHeap.data(), onHeap.size()));
  EXPECT_FALSE(IsBadReadPtr(pages, 2 * page)) << "two readable mappings in a row";
  EXPECT_TRUE(IsBadWritePtr(pages + page, 20)) << "read-only";
  EXPECT_FALSE(IsBadReadPtr(pages + page, 20));
  EXPECT_TRUE(IsBadReadPtr(pages + 2 * page, 20)) << "unmapped";
  // Ten bytes lie in the read-only page and ten in the hole, so looking at the first byte alone
  // would miss it.
  EXPECT_TRUE(IsBadReadPtr(pages + 2 * page - 10, 20)) << "running off the end";
  // Adding 20 to this address overflows to 15, so an end worked out without a check would lie
  // below the start.
  EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<void*>(~std::uintptr_t{0} - 4), 20)) << "wrapping around";
  munmap(pages, 2 * page);
}

class ShellTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
    // The opener writes its working folder and each argument on a line of its own.
    const std::string script = Linux("opener.sh");
    // Each run starts the record afresh, as pwd writes with > and the arguments are appended with
    // >>.
    std::ofstream(script) << "#!/bin/sh\npwd > '" << Linux("opened.txt") << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                          << Linux("opened.txt") << "'; done\nexit ${OPENER_EXIT:-0}\n";
    chmod(script.c_str(), 0755);
    SetShellOpener(script);
  }
  std::vector<std::string> Recorded() {
    std::vector<std::string> lines;
    std::ifstream in(Linux("opened.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The returned HINSTANCE is a number, not a handle: above 32 means success, the rest are error
  // codes.
  static INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }
};

TEST_F(ShellTest, OpensThroughTheOpenerWithAnArgumentVector) {
  Write("c/Batch/Import Utility; rm -rf x.bat", "echo");
  Folder("c/work");
  // In a shell the semicolon would start a second command; the record shows the name arriving
  // whole, spelt as on disk. Reading it at once needs the call to return only after the script has
  // written it.
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "C:\\batch\\IMPORT UTILITY; RM -RF X.BAT", nullptr, nullptr, 1)), 32);
  EXPECT_EQ(Recorded()[1], Linux("c/Batch/Import Utility; rm -rf x.bat"));

  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, "C:\\Batch\\import utility; rm -rf x.bat", "--flag $HOME",
                               "C:\\work", 1)),
            32);
  const auto lines = Recorded();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Linux("c/work"));
  EXPECT_EQ(lines[2], "--flag $HOME") << "parameters are one argument, never expanded";
}

TEST_F(ShellTest, FailuresReturnCodesOfThirtyTwoOrLess) {
  Write("c/doc.txt", "x");
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "C:\\missing.txt", nullptr, nullptr, 1)), SE_ERR_FNF);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "C:\\no\\doc.txt", nullptr, nullptr, 1)), SE_ERR_PNF);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "C:\\doc.txt", nullptr, "C:\\nowhere", 1)), SE_ERR_PNF);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", "C:\\doc.txt", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
  // None of the four refusals above got as far as running the opener, which would have left a
  // record.
  EXPECT_FALSE(Exists("opened.txt"));

  setenv("OPENER_EXIT", "3", 1);
  // Here the script runs but exits with 3; the next case has no script to run. Both are told as a
  // missing association.
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "C:\\doc.txt", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
  unsetenv("OPENER_EXIT");
  SetShellOpener(Linux("no-such-opener"));
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "C:\\doc.txt", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_ASSOCIATION});

  SetShellOpener({});
  setenv("ZD_SHELL_OPENER", "/opt/opener", 1);
  EXPECT_EQ(ShellOpener(), "/opt/opener");
  unsetenv("ZD_SHELL_OPENER");
  EXPECT_EQ(ShellOpener(), "xdg-open");
}

TEST(CodePages, AnsiIsWindows1252AndUtf8IsChecked) {
  WCHAR wide[16] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\xE9\x81", 3, wide, 16), 3);
  EXPECT_EQ(std::u16string(wide, 3), u"\u20AC\u00E9\u0081");
  // A count of -1 takes in the closing NUL: one unit for U+00E9, two for the surrogate pair and
  // one for the NUL make 4.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9\xF0\x9F\x98\x80", -1, wide, 16), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u00E9\U0001F600") + u'\0');
  // The bracket cannot continue the lead byte C3, so that byte alone turns into U+FFFD and the
  // bracket is kept.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3(", 2, wide, 16), 2);
  EXPECT_EQ(std::u16string(wide, 2), u"\uFFFD(");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3(", 2, wide, 16), 0);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_UNICODE_TRANSLATION});
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 0), 3) << "size 0 asks for the count";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});

  char narrow[16] = {};
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC\u0100x", 3, narrow, 16, nullptr, &usedDefault), 3);
  EXPECT_EQ(std::string(narrow, 3), "\x80?x");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9\U0001F600", -1, narrow, 16, nullptr, nullptr), 7);
  EXPECT_STREQ(narrow, "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, narrow, 16, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});

  char copy[4];
  EXPECT_STREQ(lstrcpynA(copy, "abcdef", sizeof copy), "abc");
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST(Time, FileTimesAndSystemTimesConvert) {
  SYSTEMTIME epoch{1970, 1, 0, 1, 0, 0, 0, 0};
  FILETIME fileTime{};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &fileTime));
  // Steps of 100 ns from 1601 to 1970: 134774 days of 86400 seconds, times 10000000.
  EXPECT_EQ((ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime, 116444736000000000ull);

  SYSTEMTIME late{2019, 12, 0, 31, 23, 59, 59, 999};
  ASSERT_TRUE(SystemTimeToFileTime(&late, &fileTime));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
  EXPECT_EQ(back.wYear, 2019);
  EXPECT_EQ(back.wDay, 31);
  // The input gave 0 as its day of the week, so the 2 is worked out from the date.
  EXPECT_EQ(back.wDayOfWeek, 2) << "a Tuesday";
  EXPECT_EQ(back.wMilliseconds, 999);
  SYSTEMTIME bad{2019, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &fileTime));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});

  const char* savedZone = getenv("TZ");
  const std::string saved = savedZone != nullptr ? savedZone : "";
  // POSIX gives the offset to add to local time to reach UTC, hence the minus for a zone to the
  // east.
  setenv("TZ", "ZDT-2", 1);  // two hours east of UTC, no summer time
  tzset();
  FILETIME local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&fileTime, &local));
  // The halves are joined before subtracting, as a shift of 72000000000 steps does not fit in the
  // low 32 bits.
  const ULONGLONG shift = ((ULONGLONG{local.dwHighDateTime} << 32) | local.dwLowDateTime) -
                          ((ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime);
  EXPECT_EQ(shift, 2ull * 3600 * 10000000);
  const __time64_t noon = 1577880000;  // 2020-01-01 12:00 UTC
  struct tm parts {};
  EXPECT_EQ(_localtime64_s(&parts, &noon), 0);
  EXPECT_EQ(parts.tm_hour, 14);
  EXPECT_EQ(_localtime64_s(&parts, nullptr), EINVAL);
  if (savedZone != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Without this the C library could keep the test's zone for later tests.
  tzset();
}

TEST(SystemMetrics, AnswerTheMeasuresTheDialogsUse) {
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
  SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // No fixture resets the size, so later tests find what is set here.
  SetScreenSize(1920, 1080);
}

}  // namespace
}  // namespace zd::win32::testing
