// The send-to data file: a folder packed and unpacked again comes back whole (content, nested and
// empty folders, the read-only bit), a standard zip tool opens it with and without a password,
// and a data file that is hostile, damaged, too large or locked with another password is refused
// with a clear message before anything is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <win32/win32.h>

#include "host/transfer/datafile.h"
#include "temp_folder.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;
using host::transfer::DataFileError;
using host::transfer::ReceivedFolder;
using Kind = DataFileError::Kind;
using zd::test::WriteZip;
using zd::test::ZipEntry;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& content, bool readOnly = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  if (readOnly) ::chmod(path.c_str(), 0444);
}

// Every entry below a folder: folders, and files with their read-only bit and content.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_symlink())
      entries[name] = "link";
    else if (entry.is_directory())
      entries[name] = "folder";
    else
      entries[name] = ((entry.status().permissions() & fs::perms::owner_write) == fs::perms::none ? "ro " : "rw ") +
                      ReadAll(entry.path());
  }
  return entries;
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zd::win32::Drives().Reset();
    zd::win32::Drives().SetDrive("C:", temp.Path(), DRIVE_FIXED);
    fs::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // A send-to folder as the Backup dialog leaves it: client folders, the list file, documents.
    Write(sendto / "SMITHJ" / "4SMITHJ_.GEN", std::string("general\0record", 14));
    Write(sendto / "SMITHJ" / "4SMITHJ.ZIP", std::string(5000, 'z'), true);
    Write(sendto / "SMITHJ" / "Inventry" / "ITEMS.DAT", "items");
    std::string noise;  // bytes that deflate cannot shrink, which zip tools store as they are
    for (unsigned i = 0, x = 12345; i < 300; ++i) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    Write(sendto / "SMITHJ" / "NOISE.BIN", noise);
    fs::create_directories(sendto / "KLEIN");
    Write(sendto / "CltBKLst.TV9", "list");
    Write(sendto / "LETTERS" / "Engagement letter.doc", "letter");
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
      if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
    zd::win32::Drives().Reset();
  }

  // What is left in the temporary folder where received data files are unpacked.
  std::vector<std::string> TemporaryLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp)) names.push_back(entry.path().filename().string());
    return names;
  }

  zd::test::TempFolder temp{"zddatafile"};
  fs::path sendto = fs::path(temp.Path()) / "SENDTO";
  fs::path tmp = fs::path(temp.Path()) / "tmp";
};

// A modification time to the second, which the two-second DOS time of a zip entry cannot hold.
constexpr std::time_t kOddSecond = 1577872801;  // 2020-01-01 10:00:01 UTC

std::time_t ModificationTime(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtime;
}

TEST_F(DataFileTest, AFolderPackedAndUnpackedComesBackWhole) {
  const mode_t umask = ::umask(022);
  const timespec times[2] = {{kOddSecond, 0}, {kOddSecond, 0}};
  ::utimensat(AT_FDCWD, (sendto / "SMITHJ" / "4SMITHJ_.GEN").c_str(), times, 0);
  const auto before = Snapshot(sendto);
  for (const std::string password : {"", "s3cret pass"}) {
    SCOPED_TRACE("password '" + password + "'");
    const std::string file = password.empty() ? "C:\\PLAIN.zpk" : "C:\\LOCKED.zpk";
    host::transfer::PackDataFile("C:\\SENDTO\\", file, password, "Clients");
    EXPECT_EQ(host::transfer::DataFileIsEncrypted(file), !password.empty());
    std::string linux;
    {
      const ReceivedFolder received = ReceivedFolder::Unpack(file, password);
      linux = received.Linux();
      EXPECT_EQ(fs::path(linux).parent_path(), tmp);
      EXPECT_EQ(received.Dos().back(), '\\');
      EXPECT_EQ(fs::status(linux).permissions() & fs::perms::all, fs::perms::owner_all)
          << "the received folder is the owner's";
      auto after = Snapshot(linux);
      EXPECT_EQ(after["info.dat"], "rw contents-hint:Clients\n");
      after.erase("info.dat");
      EXPECT_EQ(after, before);
      EXPECT_EQ(received.Files(), 7u);  // info.dat and the six files
      EXPECT_EQ(ModificationTime(fs::path(linux) / "SMITHJ" / "4SMITHJ_.GEN"), kOddSecond);
      // Inside the owner's folder the files are made as any file of the user (umask 022 here), so
      // that the data location they are restored into lets the office read them.
      EXPECT_EQ(fs::status(fs::path(linux) / "SMITHJ" / "4SMITHJ_.GEN").permissions(), fs::perms(0644));
      EXPECT_EQ(fs::status(fs::path(linux) / "SMITHJ" / "4SMITHJ.ZIP").permissions(), fs::perms(0444));
    }
    EXPECT_FALSE(fs::exists(linux)) << "the folder goes with its object";
  }
  EXPECT_TRUE(TemporaryLeftovers().empty());
  ::umask(umask);
}

TEST_F(DataFileTest, StandardZipToolsOpenTheDataFile) {
  if (Shell("command -v 7z") != 0) GTEST_SKIP() << "7z (p7zip-full) is not installed: scripts/install-deps.sh";
  const auto before = Snapshot(sendto);
  for (const std::string password : {"", "s3cret"}) {
    SCOPED_TRACE("password '" + password + "'");
    const fs::path file = fs::path(temp.Path()) / ("SEND" + std::to_string(password.size()) + ".zpk");
    host::transfer::PackDataFile("C:\\SENDTO", "C:\\" + file.filename().string(), password, "Documents");
    const fs::path out = fs::path(temp.Path()) / ("out" + std::to_string(password.size()));
    ASSERT_EQ(Shell("7z x -y -p'" + password + "' -o'" + out.string() + "' '" + file.string() + "'"), 0);
    auto after = Snapshot(out);
    EXPECT_EQ(after["info.dat"], "rw contents-hint:Documents\n");
    after.erase("info.dat");
    EXPECT_EQ(after, before);
    if (!password.empty()) {
      EXPECT_NE(Shell("7z t -p'wrong' '" + file.string() + "'"), 0);
      // And back: what 7-Zip packs with AES (its entries carry no CRC) is received whole.
      const fs::path repacked = fs::path(temp.Path()) / "REPACKED.zpk";
      ASSERT_EQ(Shell("cd '" + out.string() + "' && 7z a -tzip -mem=AES256 -p'" + password + "' '" + repacked.string() +
                      "' ."),
                0);
      const ReceivedFolder received = ReceivedFolder::Unpack("C:\\REPACKED.zpk", password);
      auto unpacked = Snapshot(received.Linux());
      unpacked.erase("info.dat");
      EXPECT_EQ(unpacked, before);
    }
  }
}

TEST_F(DataFileTest, PackingNeverReplacesAFileNorSendsALink) {
  Write(fs::path(temp.Path()) / "TAKEN.zpk", "someone else's");
  try {
    host::transfer::PackDataFile("C:\\SENDTO\\", "C:\\TAKEN.zpk", "", "Clients");
    ADD_FAILURE() << "an existing data file was replaced";
  } catch (const DataFileError& e) {
    EXPECT_EQ(e.kind(), Kind::CannotWrite);
  }
  EXPECT_EQ(ReadAll(fs::path(temp.Path()) / "TAKEN.zpk"), "someone else's");
  try {
    host::transfer::PackDataFile("C:\\SENDTO\\", "C:\\NODIR\\NEW.zpk", "", "Clients");
    ADD_FAILURE() << "packed into a folder that is not there";
  } catch (const DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find("a folder on its way does not exist"), std::string::npos) << e.what();
  }

  fs::create_symlink("/etc", sendto / "SMITHJ" / "ETC");
  try {
    host::transfer::PackDataFile("C:\\SENDTO\\", "C:\\LINKED.zpk", "", "Clients");
    ADD_FAILURE() << "a link was packed";
  } catch (const DataFileError& e) {
    EXPECT_EQ(e.kind(), Kind::Unsafe);
    EXPECT_NE(std::string(e.what()).find("SMITHJ/ETC"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "LINKED.zpk"));
  for (const auto& entry : fs::directory_iterator(temp.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".zdpart"), std::string::npos) << "left: " << entry.path();
}

TEST_F(DataFileTest, HostileOrDamagedDataFilesAreRefusedBeforeAnythingIsWritten) {
  const ZipEntry info{"info.dat", "contents-hint:Clients\n"};
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"a name that climbs out", {info, {"../x", "escaped"}}, Kind::Unsafe},
      {"a name that climbs out further in", {info, {"SMITHJ/../../x", "escaped"}}, Kind::Unsafe},
      {"an absolute name", {info, {"/tmp/x", "escaped"}}, Kind::Unsafe},
      {"a drive", {info, {"C:x", "escaped"}}, Kind::Unsafe},
      {"a backslash", {info, {"SMITHJ\\..\\..\\x", "escaped"}}, Kind::Unsafe},
      {"an empty part", {info, {"SMITHJ//x", "x"}}, Kind::Unsafe},
      {"a device name", {info, {"SMITHJ/CON", "x"}}, Kind::Unsafe},
      {"a link to a folder", {info, {"SMITHJ/ETC", "/etc", 0120777}}, Kind::Unsafe},
      {"a named pipe", {info, {"SMITHJ/PIPE", "", 0010644}}, Kind::Unsafe},
      {"one name twice, ignoring case", {info, {"SMITHJ/A.DAT", "1"}, {"smithj/a.dat", "2"}}, Kind::Unsafe},
      {"a file that is also a folder", {info, {"SMITHJ", "file"}, {"SMITHJ/A.DAT", "2"}}, Kind::Unsafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = fs::path(temp.Path()) / "HOSTILE.zpk";
    WriteZip(file.string(), c.entries);
    try {
      ReceivedFolder::Unpack("C:\\HOSTILE.zpk", "");
      ADD_FAILURE() << "unpacked";
    } catch (const DataFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find("nothing was unpacked"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(TemporaryLeftovers().empty());
    EXPECT_FALSE(fs::exists(fs::path(temp.Path()) / "x"));
  }
}

TEST_F(DataFileTest, PasswordsSizesAndDamageAreToldApart) {
  host::transfer::PackDataFile("C:\\SENDTO\\", "C:\\LOCKED.zpk", "right", "Clients");
  Write(fs::path(temp.Path()) / "TEXT.zpk", "this is no zip file");
  WriteZip((fs::path(temp.Path()) / "BIG.zpk").string(), {{"info.dat", "x"}, {"A.DAT", std::string(4096, 'a')}});
  WriteZip((fs::path(temp.Path()) / "PARTLY.zpk").string(), {{"info.dat", "x"}});
  {
    // An encrypted archive with a plain file slipped in beside the encrypted ones.
    int error = 0;
    zip_t* archive = zip_open((fs::path(temp.Path()) / "PARTLY.zpk").c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    zip_file_set_encryption(archive, 0, ZIP_EM_AES_256, "right");
    zip_file_add(archive, "PLAIN.DAT", zip_source_buffer(archive, "plain", 5, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
  }
  host::transfer::UnpackLimits small;
  small.maxEntryBytes = 1000;
  host::transfer::UnpackLimits few;
  few.maxEntries = 1;
  host::transfer::UnpackLimits tight;
  tight.maxTotalBytes = 2000;
  struct Case {
    const char* what;
    const char* file;
    const char* password;
    host::transfer::UnpackLimits limits;
    Kind kind;
    const char* says;
  };
  const Case cases[] = {
      {"no password for an encrypted file",
       "C:\\LOCKED.zpk",
       "",
       {},
       Kind::NeedsPassword,
       "is protected by a password"},
      {"the wrong password", "C:\\LOCKED.zpk", "wrong", {}, Kind::WrongPassword, "the password does not open"},
      {"no zip file", "C:\\TEXT.zpk", "", {}, Kind::Unreadable, "not a zip archive"},
      {"no file at all", "C:\\NONE.zpk", "", {}, Kind::Unreadable, "does not exist"},
      {"no folder of that name", "C:\\NODIR\\NONE.zpk", "", {}, Kind::Unreadable, "a folder on its way does not exist"},
      {"an entry larger than an entry may be", "C:\\BIG.zpk", "", small, Kind::TooLarge, "claims 4096 bytes"},
      {"more entries than a data file may hold", "C:\\BIG.zpk", "", few, Kind::TooLarge, "holds 2 entries"},
      {"more bytes than a data file may hold", "C:\\BIG.zpk", "", tight, Kind::TooLarge, "more than the 2000 bytes"},
      {"partly encrypted", "C:\\PARTLY.zpk", "right", {}, Kind::Unsafe, "only partly encrypted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReceivedFolder::Unpack(c.file, c.password, c.limits);
      ADD_FAILURE() << "unpacked";
    } catch (const DataFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_TRUE(TemporaryLeftovers().empty());
  }
}

TEST_F(DataFileTest, PlainRelativeNames) {
  for (const char* name : {"info.dat", "SMITHJ/", "SMITHJ/Inventry/ITEMS.DAT", "LETTERS/Engagement letter.doc"})
    EXPECT_TRUE(host::transfer::IsPlainRelativeName(name)) << name;
  for (const char* name : {"", "/", "./x", "a/./b", "a//b", "../a", "a/..", "/a", "C:a", "a\\b", "a/b.", "a/b ", "NUL",
                           "a/com1.txt", "a\x01", "a/*", "a?"})
    EXPECT_FALSE(host::transfer::IsPlainRelativeName(name)) << name;
}

}  // namespace
