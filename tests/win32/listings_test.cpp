// Names looked up ignoring case in folders whose listings the layer keeps (a location of many
// entries, a client's folder of a few): every change, by this process through the layer or by
// anything else, is seen by the next look-up.
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

class ListingsTest : public Win32Test {
 protected:
  // C: is a location of 100 client folders, old enough that a listing of it is kept.
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "loc");
    for (int i = 0; i < 100; ++i) Folder("loc/client" + std::to_string(1000 + i));
    Settle();
  }

  // Lets a folder's last change fall clearly before the next reading of it.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

  // Where a DOS path on C: leads, below the test's folder ("<none>" when it cannot be mapped).
  std::string Found(const std::string& dosPath) const {
    const std::string linux = DosToLinuxPath(dosPath).value_or("<none>");
    const std::string prefix = root_.string() + "/";
    return linux.rfind(prefix, 0) == 0 ? linux.substr(prefix.size()) : linux;
  }

  // The names a search finds, in the order it gives them, joined by blanks. The search by names
  // alone gives the same names and tells the same of each whether it is a folder.
  static std::string Matches(const std::string& pattern) {
    std::string names;
    std::string kinds;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        names += (names.empty() ? "" : " ") + std::string(data.cFileName);
        kinds += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 'd' : 'f';
      } while (FindNextFileA(search, &data));
      FindClose(search);
    }
    std::vector<FoundName> found;
    std::string foundNames;
    std::string foundKinds;
    if (FindNames(pattern.c_str(), &found)) {
      for (const FoundName& entry : found) {
        foundNames += (foundNames.empty() ? "" : " ") + entry.name;
        foundKinds += entry.folder ? 'd' : 'f';
      }
    }
    EXPECT_EQ(foundNames, names) << pattern;
    EXPECT_EQ(foundKinds, kinds) << pattern;
    return names;
  }

  void Touch(const std::string& relative) const {
    const int fd = open(Linux(relative).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << relative;
    close(fd);
  }

  // The same, made by another process, which the layer is told nothing of.
  void TouchFromAnotherProcess(const std::string& relative) const {
    const pid_t child = fork();
    if (child == 0) _exit(open(Linux(relative).c_str(), O_CREAT | O_WRONLY, 0644) >= 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
  }
};

struct OutsideChangeCase {
  const char* what;
  std::function<void()> change;
  std::function<std::string()> answer;  // the first look-up or search after the change
  const char* expected;
};

TEST_F(ListingsTest, ChangesMadeWithoutTheLayerAreSeenAtOnce) {
  const auto made = [this](const char* relative) { return mkdir(Linux(relative).c_str(), 0755) == 0; };
  const auto renamed = [this](const char* from, const char* to) {
    return [this, from, to] { ASSERT_EQ(rename(Linux(from).c_str(), Linux(to).c_str()), 0) << from; };
  };
  const OutsideChangeCase cases[] = {
      {"variants of a name, the first in byte order found",
       [&] { ASSERT_TRUE(made("loc/newName") && made("loc/NEWname")); }, [this] { return Found("C:\\NewName"); },
       "loc/NEWname"},
      {"a new name, searched", [&] { ASSERT_TRUE(made("loc/Later")); }, [] { return Matches("C:\\lat*"); }, "Later"},
      {"a folder renamed away", renamed("loc/client1005", "loc/gone1005"), [this] { return Found("C:\\CLIENT1005"); },
       "loc/CLIENT1005"},
      {"a folder renamed, searched", renamed("loc/client1006", "loc/gone1006"), [] { return Matches("C:\\*1006"); },
       "gone1006"},
      {"a folder removed, searched", [this] { ASSERT_EQ(rmdir(Linux("loc/client1007").c_str()), 0); },
       [] { return Matches("C:\\*1007"); }, ""},
      {"a file made by another process",
       [this] {
         const pid_t child = fork();
         if (child == 0) _exit(open(Linux("loc/other.txt").c_str(), O_CREAT | O_WRONLY, 0644) >= 0 ? 0 : 1);
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         ASSERT_EQ(status, 0);
       },
       [this] { return Found("C:\\Other.TXT"); }, "loc/other.txt"},
  };
  for (const auto& c : cases) {
    Settle();
    ASSERT_EQ(Found("C:\\NotThere"), "loc/NotThere");  // reads the folder and keeps its listing
    c.change();
    EXPECT_EQ(c.answer(), c.expected) << c.what;
  }
}

TEST_F(ListingsTest, ChangesThroughTheLayerAreFoundAtOnce) {
  EXPECT_EQ(Found("C:\\FRESH"), "loc/FRESH");
  ASSERT_TRUE(CreateDirectoryA("C:\\Fresh", nullptr));
  EXPECT_EQ(Found("C:\\FRESH"), "loc/Fresh");
  ASSERT_TRUE(MoveFileA("C:\\FRESH", "C:\\Moved"));
  EXPECT_EQ(Found("C:\\fresh"), "loc/fresh");
  EXPECT_EQ(Found("C:\\MOVED"), "loc/Moved");
  ASSERT_TRUE(MoveFileA("C:\\moved", "C:\\MOVED"));  // the same folder under another case
  EXPECT_EQ(Found("C:\\Moved"), "loc/MOVED");
  EXPECT_EQ(Matches("C:\\*ved"), "MOVED");
  ASSERT_TRUE(RemoveDirectoryA("C:\\moved"));
  EXPECT_EQ(Found("C:\\Moved"), "loc/Moved");
  EXPECT_EQ(Matches("C:\\*ved"), "");

  const HANDLE file = CreateFileA("C:\\Record.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(file));
  EXPECT_EQ(Found("C:\\RECORD.TXT"), "loc/Record.txt");
  ASSERT_TRUE(CopyFileA("C:\\record.TXT", "C:\\Copied.txt", TRUE));
  EXPECT_EQ(Found("C:\\COPIED.TXT"), "loc/Copied.txt");
  ASSERT_TRUE(DeleteFileA("C:\\RECORD.TXT"));
  EXPECT_EQ(Found("C:\\RECORD.TXT"), "loc/RECORD.TXT");

  // What else changes the folder right after one of these calls still shows.
  ASSERT_TRUE(CreateDirectoryA("C:\\Fresh2", nullptr));
  ASSERT_EQ(mkdir(Linux("loc/outside").c_str(), 0755), 0);
  EXPECT_EQ(Found("C:\\OUTSIDE"), "loc/outside");
  EXPECT_EQ(Matches("C:\\?res*"), "Fresh2");

  // A change of Linux calls announced to the layer is taken into its listing.
  {
    const EntryChange change({Linux("loc/Announced")});
    Touch("loc/Announced");
  }
  EXPECT_EQ(Found("C:\\ANNOUNCED"), "loc/Announced");
  EXPECT_EQ(Matches("C:\\Announced"), "Announced");

  // A name that changes its kind through the layer, in a kept listing, is told as what it is now.
  Settle();
  EXPECT_EQ(Matches("C:\\Copied.*"), "Copied.txt");  // the folder read, its listing kept
  ASSERT_TRUE(DeleteFileA("C:\\Copied.txt"));
  ASSERT_TRUE(CreateDirectoryA("C:\\Copied.txt", nullptr));
  EXPECT_EQ(Matches("C:\\Copied.*"), "Copied.txt");
}

TEST_F(ListingsTest, AFolderReplacedUnderItsNameIsReadAgain) {
  Folder("loc/big");
  for (int i = 0; i < 100; ++i) Touch("loc/big/file" + std::to_string(i));
  Settle();
  EXPECT_EQ(Found("C:\\BIG\\Report"), "loc/big/Report");
  ASSERT_EQ(rename(Linux("loc/big").c_str(), Linux("loc/big.old").c_str()), 0);
  Folder("loc/big");
  Touch("loc/big/report");
  EXPECT_EQ(Found("C:\\BIG\\Report"), "loc/big/report");
  EXPECT_EQ(Found("C:\\BIG\\FILE7"), "loc/big/FILE7");
}

TEST_F(ListingsTest, AFolderMadeThroughTheLayerIsKnownFromTheStart) {
  Touch("loc/source.txt");
  ASSERT_TRUE(CreateDirectoryA("C:\\Staging", nullptr));
  EXPECT_EQ(Found("C:\\STAGING\\REPORT.TXT"), "loc/Staging/REPORT.TXT");
  ASSERT_TRUE(CopyFileA("C:\\source.txt", "C:\\Staging\\Report.txt", TRUE));
  EXPECT_EQ(Found("C:\\STAGING\\REPORT.TXT"), "loc/Staging/Report.txt");
  EXPECT_FALSE(CopyFileA("C:\\source.txt", "C:\\STAGING\\report.TXT", TRUE));  // the same file
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Matches("C:\\Staging\\*"), ". .. Report.txt");

  // Anything else that adds a name to it is still seen.
  Settle();
  TouchFromAnotherProcess("loc/Staging/Other.txt");
  EXPECT_EQ(Found("C:\\STAGING\\OTHER.TXT"), "loc/Staging/Other.txt");
  EXPECT_EQ(Matches("C:\\Staging\\*.TXT"), "Other.txt Report.txt");
}

// A folder no one else sees yet (a copy being put together) is answered from its listing alone
// while every change in it comes through the layer; once published, other changes show again.
TEST_F(ListingsTest, AnUnpublishedFolderIsAnsweredFromItsListingAndOutsideChangesShowOncePublished) {
  Touch("loc/source.txt");
  ASSERT_TRUE(CreateDirectoryA("C:\\Staging", nullptr));
  BeginUnpublishedFolder(Linux("loc/Staging"));
  // After each change: what the look-ups and searches say is what the folder holds.
  const auto expectHolds = [&](const std::string& names) {
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(Linux("loc/Staging")))
      onDisk.push_back(entry.path().filename().string());
    std::sort(onDisk.begin(), onDisk.end(), [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    std::string joined;
    for (const std::string& name : onDisk) joined += (joined.empty() ? "" : " ") + name;
    EXPECT_EQ(joined, names);
    EXPECT_EQ(Matches("C:\\Staging\\*"), names.empty() ? ". .." : ". .. " + names);
  };
  ASSERT_TRUE(CopyFileA("C:\\source.txt", "C:\\Staging\\Report.txt", TRUE));
  EXPECT_FALSE(CopyFileA("C:\\source.txt", "C:\\STAGING\\report.TXT", TRUE));  // no second spelling
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  ASSERT_TRUE(CopyFileA("C:\\source.txt", "C:\\Staging\\REPORT.txt", FALSE));
  expectHolds("Report.txt");
  const HANDLE file = CreateFileA("C:\\Staging\\Notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(file));
  ASSERT_TRUE(MoveFileA("C:\\Staging\\NOTES.TXT", "C:\\Staging\\Memo.txt"));
  expectHolds("Memo.txt Report.txt");
  EXPECT_EQ(Found("C:\\STAGING\\NOTES.TXT"), "loc/Staging/NOTES.TXT");
  EXPECT_EQ(Found("C:\\STAGING\\MEMO.TXT"), "loc/Staging/Memo.txt");
  ASSERT_TRUE(DeleteFileA("C:\\Staging\\report.txt"));
  EXPECT_EQ(GetFileAttributesA("C:\\Staging\\Report.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectoryA("C:\\Staging\\Forms", nullptr));
  ASSERT_TRUE(CopyFileA("C:\\source.txt", "C:\\Staging\\FORMS\\One.frm", TRUE));
  EXPECT_EQ(Found("C:\\STAGING\\FORMS\\ONE.FRM"), "loc/Staging/Forms/One.frm");
  {
    const EntryChange change({Linux("loc/Staging/Linked.txt")});
    ASSERT_EQ(link(Linux("loc/source.txt").c_str(), Linux("loc/Staging/Linked.txt").c_str()), 0);
  }
  expectHolds("Forms Linked.txt Memo.txt");

  EndUnpublishedFolder(Linux("loc/Staging"));
  Settle();
  TouchFromAnotherProcess("loc/Staging/Other.txt");
  EXPECT_EQ(Found("C:\\STAGING\\OTHER.TXT"), "loc/Staging/Other.txt");
  expectHolds("Forms Linked.txt Memo.txt Other.txt");

  // A folder whose kept listing something else has made wrong before it becomes unpublished is
  // read again; a folder in it renamed away, and another made under its name with a Linux call,
  // is not answered from the names read in the old one.
  ASSERT_TRUE(CreateDirectoryA("C:\\Staging2", nullptr));
  Folder("loc/Staging2/Forms");
  Touch("loc/Staging2/Forms/One.frm");
  Settle();
  TouchFromAnotherProcess("loc/Staging2/Early.txt");
  BeginUnpublishedFolder(Linux("loc/Staging2"));
  EXPECT_EQ(Matches("C:\\Staging2\\*"), ". .. Early.txt Forms");
  EXPECT_EQ(Matches("C:\\Staging2\\Forms\\*"), ". .. One.frm");
  ASSERT_TRUE(MoveFileA("C:\\Staging2\\Forms", "C:\\Staging2\\Forms.old"));
  {
    const EntryChange change({Linux("loc/Staging2/Forms")});
    ASSERT_EQ(mkdir(Linux("loc/Staging2/Forms").c_str(), 0755), 0);
  }
  EXPECT_EQ(Matches("C:\\Staging2\\Forms\\*"), ". ..");
  EndUnpublishedFolder(Linux("loc/Staging2"));
}

TEST_F(ListingsTest, SmallFoldersAreKeptInTheirOwnRoomAndChangesInThemShow) {
  // More client-sized folders than are kept, each searched and so listed, then the location.
  const int kFolders = 40;
  for (int i = 0; i < kFolders; ++i) {
    Folder("loc/client" + std::to_string(1000 + i) + "/Forms");
    Touch("loc/client" + std::to_string(1000 + i) + "/General.dat");
  }
  Settle();
  for (int i = 0; i < kFolders; ++i) ASSERT_EQ(Matches("C:\\CLIENT" + std::to_string(1000 + i) + "\\*.DAT"), "General.dat");
  ASSERT_EQ(Found("C:\\NotThere"), "loc/NotThere");

  // Another process's changes in a small folder, early and late in the room, show at once.
  for (const int i : {0, kFolders - 1}) {
    const std::string folder = "loc/client" + std::to_string(1000 + i);
    const std::string dos = "C:\\CLIENT" + std::to_string(1000 + i);
    const pid_t child = fork();
    if (child == 0) _exit(rename(Linux(folder + "/General.dat").c_str(), Linux(folder + "/GENERAL.DAT").c_str()) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Found(dos + "\\general.dat"), folder + "/GENERAL.DAT");
    EXPECT_EQ(Matches(dos + "\\*.dat"), "GENERAL.DAT");
    Touch(folder + "/Notes.txt");
    EXPECT_EQ(Found(dos + "\\NOTES.TXT"), folder + "/Notes.txt");
  }
  // The big folder kept its own room: its changes are still seen.
  ASSERT_EQ(mkdir(Linux("loc/Later").c_str(), 0755), 0);
  EXPECT_EQ(Found("C:\\LATER"), "loc/Later");
}

}  // namespace
}  // namespace zd::win32::testing
