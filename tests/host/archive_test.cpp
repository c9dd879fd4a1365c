// Client archives on libzip: the encrypted form really is encrypted, the plain form is a zip file
// that unzip accepts, conversions keep every byte, and hostile archives change nothing outside.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "firm_fixture.h"
#include "host/clients/genrec.h"
#include "host/files/cltzip.h"
#include "host/files/files.h"
#include "host/profile/profile.h"

namespace host::test {
namespace {

struct Entry {
  std::string name;
  zip_uint16_t encryption = 0;
  std::string data;
};

// The archive's entries read directly with libzip (password: for encrypted entries).
std::vector<Entry> ReadZip(const std::string& linuxPath, const char* password) {
  std::vector<Entry> entries;
  int error = 0;
  zip_t* archive = zip_open(linuxPath.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return entries;
  if (password != nullptr) zip_set_default_password(archive, password);
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    Entry entry{stat.name, stat.encryption_method, {}};
    if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      entry.data.resize(stat.size);
      zip_fread(file, entry.data.data(), stat.size);
      zip_fclose(file);
    }
    entries.push_back(entry);
  }
  zip_discard(archive);
  return entries;
}

std::string Linux(const char* dos) { return zd::win32::DosToLinuxPath(dos).value_or(""); }

class ArchiveTest : public FirmTest {};

TEST_F(ArchiveTest, EncryptionComesOffAndGoesBackOn) {
  const char* encrypted = "C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP";
  const std::string key = Profile::Current().secrets.archiveKey;
  const std::vector<Entry> original = ReadZip(Linux(encrypted), key.c_str());
  ASSERT_EQ(original.size(), 8u);  // the general and notes files, three federal and three CA return files
  for (const Entry& entry : original) {
    EXPECT_EQ(entry.encryption, ZIP_EM_AES_256) << entry.name;
    EXPECT_EQ(entry.data, ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/SMITHJ/" + entry.name))) << entry.name;
  }
  EXPECT_FALSE(CTaxCltZip::IsUnencryptedZipFile(encrypted));
  for (const Entry& entry : ReadZip(Linux(encrypted), nullptr)) EXPECT_TRUE(entry.data.empty()) << entry.name;

  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK\\SMITHJ"));
  const char* plain = "E:\\BK\\SMITHJ\\0SMITHJ.ZIP";
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(encrypted, plain));
  EXPECT_TRUE(CTaxCltZip::IsUnencryptedZipFile(plain));
  const std::vector<Entry> unencrypted = ReadZip(Linux(plain), nullptr);
  ASSERT_EQ(unencrypted.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(unencrypted[i].name, original[i].name);
    EXPECT_EQ(unencrypted[i].encryption, ZIP_EM_NONE);
    EXPECT_EQ(unencrypted[i].data, original[i].data);
  }
  const std::string command = "unzip -tq '" + Linux(plain) + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);

  // A stretch of return data that deflate keeps as it is appears in the plain archive and nowhere
  // in the encrypted one.
  const std::string returns = ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/SMITHJ/4SMITHRT.US9"));
  const std::string plainBytes = ReadLinuxFile(Linux(plain));
  const std::string encryptedBytes = ReadLinuxFile(Linux(encrypted));
  std::string window;
  for (std::size_t offset = 0; offset + 48 <= returns.size() && window.empty(); offset += 16)
    if (plainBytes.find(returns.substr(offset, 48)) != std::string::npos) window = returns.substr(offset, 48);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(encryptedBytes.find(window), std::string::npos);

  const char* again = "E:\\BK\\SMITHJ\\again.ZIP";
  ASSERT_TRUE(CTaxCltZip::DeRecompressAddingEncryption(plain, again));
  const std::vector<Entry> reencrypted = ReadZip(Linux(again), key.c_str());
  ASSERT_EQ(reencrypted.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(reencrypted[i].encryption, ZIP_EM_AES_256);
    EXPECT_EQ(reencrypted[i].data, original[i].data);
  }
  EXPECT_EQ(ReadLinuxFile(Linux(again)).find(window), std::string::npos);
  // Every encryption draws new salts: the same archive encrypted twice shares no entry's bytes.
  const char* twice = "E:\\BK\\SMITHJ\\twice.ZIP";
  ASSERT_TRUE(CTaxCltZip::DeRecompressAddingEncryption(plain, twice));
  EXPECT_EQ(ReadZip(Linux(twice), key.c_str())[0].data, original[0].data);
  const std::string first = ReadLinuxFile(Linux(again));
  const std::string second = ReadLinuxFile(Linux(twice));
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(second.find(first.substr(first.size() / 4, 32)), std::string::npos);
}

// A conversion that finds its archive read ahead writes what it writes without; a reading of an
// archive that was replaced or written since is never used.
TEST_F(ArchiveTest, AConversionReadAheadIsTheSameAndAChangedArchiveIsReadAgain) {
  const char* smith = "C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP";
  const char* klein = "C:\\ZANDREL\\DATA\\KLEIN\\8KLEIN.ZIP";
  const std::string key = Profile::Current().secrets.archiveKey;
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK"));
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(smith, "E:\\BK\\plain.ZIP"));
  CTaxCltZip::ConvertAhead(smith, false);
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(smith, "E:\\BK\\ahead.ZIP"));
  EXPECT_EQ(ReadLinuxFile(Linux("E:\\BK\\ahead.ZIP")), ReadLinuxFile(Linux("E:\\BK\\plain.ZIP")));
  CTaxCltZip::ConvertAhead("E:\\BK\\plain.ZIP", true);
  ASSERT_TRUE(CTaxCltZip::DeRecompressAddingEncryption("E:\\BK\\plain.ZIP", "E:\\BK\\again.ZIP"));
  const std::vector<Entry> again = ReadZip(Linux("E:\\BK\\again.ZIP"), key.c_str());
  const std::vector<Entry> original = ReadZip(Linux(smith), key.c_str());
  ASSERT_EQ(again.size(), original.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].encryption, ZIP_EM_AES_256) << again[i].name;
    EXPECT_EQ(again[i].data, original[i].data) << again[i].name;
  }

  // Replaced by another archive after its reading: the conversion gives the other one.
  const char* source = "E:\\BK\\source.ZIP";
  ASSERT_TRUE(CopyFileA(smith, source, FALSE));
  CTaxCltZip::ConvertAhead(source, false);
  ASSERT_TRUE(CopyFileA(klein, source, FALSE));
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(source, "E:\\BK\\out.ZIP"));
  std::vector<std::string> names;
  for (const Entry& entry : ReadZip(Linux("E:\\BK\\out.ZIP"), nullptr)) names.push_back(entry.name);
  std::vector<std::string> kleins;
  for (const Entry& entry : ReadZip(Linux(klein), key.c_str())) kleins.push_back(entry.name);
  EXPECT_EQ(names, kleins);

  // Damaged in place, its size kept: the conversion reads it again and refuses it.
  ASSERT_TRUE(CopyFileA(smith, source, FALSE));
  CTaxCltZip::ConvertAhead(source, false);
  {
    std::fstream file(Linux(source), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(200);
    file.write("damaged in place", 16);
  }
  const auto changed = std::filesystem::last_write_time(Linux(source)) + std::chrono::seconds(1);
  std::filesystem::last_write_time(Linux(source), changed);  // past the file system's tick
  EXPECT_FALSE(CTaxCltZip::DeRecompressRemovingEncryption(source, "E:\\BK\\damaged.ZIP"));
  EXPECT_FALSE(VEKFile::Exist("E:\\BK\\damaged.ZIP"));

  // The same, by a program that sets the modification time back to what it was.
  ASSERT_TRUE(CopyFileA(smith, source, FALSE));
  const auto writtenAt = std::filesystem::last_write_time(Linux(source));
  CTaxCltZip::ConvertAhead(source, false);
  // Time for the reading to end before the write; one that ends after it reads the damage itself.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  {
    std::fstream file(Linux(source), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(200);
    file.write("damaged in place", 16);
  }
  std::filesystem::last_write_time(Linux(source), writtenAt);
  EXPECT_FALSE(CTaxCltZip::DeRecompressRemovingEncryption(source, "E:\\BK\\damaged.ZIP"));
  EXPECT_FALSE(VEKFile::Exist("E:\\BK\\damaged.ZIP"));
  CTaxCltZip::DropConversionsAhead();
}

// An archive from elsewhere may use any of the three AES key lengths; each comes off intact.
TEST_F(ArchiveTest, EveryAesKeyLengthComesOff) {
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK"));
  const std::string key = Profile::Current().secrets.archiveKey;
  const std::string source = Linux("E:\\BK\\mixed.ZIP");
  struct Made {
    const char* name;
    zip_uint16_t method;
    std::string data;
  };
  std::vector<Made> made = {{"short.US9", ZIP_EM_AES_128, "x"},
                            {"middle.US9", ZIP_EM_AES_192, std::string(5000, 'm') + "end"},
                            {"long.US9", ZIP_EM_AES_256, {}},
                            {"empty.US9", ZIP_EM_AES_128, {}}};
  for (int i = 0; i < 70000; ++i) made[2].data += static_cast<char>('a' + (i * 7919) % 26);  // several key-stream batches
  int error = 0;
  zip_t* archive = zip_open(source.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Made& entry : made) {
    zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name, data, 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), entry.method, key.c_str()), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);

  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption("E:\\BK\\mixed.ZIP", "E:\\BK\\plain.ZIP"));
  const std::vector<Entry> plain = ReadZip(Linux("E:\\BK\\plain.ZIP"), nullptr);
  ASSERT_EQ(plain.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(plain[i].name, made[i].name);
    EXPECT_EQ(plain[i].encryption, ZIP_EM_NONE) << made[i].name;
    EXPECT_EQ(plain[i].data, made[i].data) << made[i].name;
  }
}

TEST_F(ArchiveTest, ConversionFailuresSayWhyAndWriteNothing) {
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK"));
  ASSERT_TRUE(WriteWholeFile("E:\\BK\\junk.ZIP", "not a zip file", 14));
  struct Case {
    const char* src;
    const char* key;
    DWORD error;
  };
  const std::string firmKey = Profile::Current().secrets.archiveKey;
  const Case cases[] = {
      {"C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP", "some other key", ERROR_INVALID_PASSWORD},
      {"C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP", "", ERROR_INVALID_PASSWORD},
      {"E:\\BK\\junk.ZIP", nullptr, ERROR_FILE_CORRUPT},
      {"E:\\BK\\missing.ZIP", nullptr, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    Profile::Current().secrets.archiveKey = c.key != nullptr ? c.key : firmKey;
    SetLastError(0);
    EXPECT_FALSE(CTaxCltZip::DeRecompressRemovingEncryption(c.src, "E:\\BK\\out.ZIP")) << c.src;
    EXPECT_EQ(GetLastError(), c.error) << c.src;
    EXPECT_FALSE(VEKFile::Exist("E:\\BK\\out.ZIP"));
  }
  Profile::Current().secrets.archiveKey = "";
  EXPECT_FALSE(CTaxCltZip::DeRecompressAddingEncryption("C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP", "E:\\BK\\out.ZIP"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PASSWORD));
  EXPECT_FALSE(VEKFile::Exist("E:\\BK\\out.ZIP"));
}

// In a folder no one reads yet (a client's staging folder) the converted archive is written under
// its own name: the same bytes, and a write that fails leaves nothing there either.
TEST_F(ArchiveTest, AConvertedArchiveIsTheSameWhereverItIsWrittenAndAFailedWriteLeavesNothing) {
  const char* source = "C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP";
  std::string written[2];
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  void (*const previous)(int) = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
  for (const bool unpublished : {false, true}) {
    SCOPED_TRACE(unpublished ? "unpublished" : "published");
    const char* folder = unpublished ? "E:\\NEW" : "E:\\OUT";
    ASSERT_TRUE(VEKFile::MkdirAll(folder));
    if (unpublished) zd::win32::BeginUnpublishedFolder(Linux(folder));
    const std::string target = std::string(folder) + "\\0SMITHJ.ZIP";
    struct rlimit limited = before;
    limited.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    SetLastError(0);
    const BOOL converted = CTaxCltZip::DeRecompressRemovingEncryption(source, target.c_str());
    const DWORD error = GetLastError();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_FALSE(converted);
    EXPECT_EQ(error, DWORD{ERROR_WRITE_FAULT});
    EXPECT_TRUE(std::filesystem::is_empty(Linux(folder)));

    ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(source, target.c_str()));
    if (unpublished) zd::win32::EndUnpublishedFolder(Linux(folder));
    std::ifstream in(Linux(target.c_str()), std::ios::binary);
    written[unpublished ? 1 : 0].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::filesystem::status(Linux(target.c_str())).permissions(),
              std::filesystem::status(Linux("E:\\OUT\\0SMITHJ.ZIP")).permissions());
  }
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(written[0].empty());
  EXPECT_EQ(written[0], written[1]);
}

// A conversion keeps each entry's deflate stream, so it must still notice a stream that was
// damaged on disk: by the authentication code of an encrypted entry, by the CRC of a plain one.
TEST_F(ArchiveTest, ADamagedArchiveIsNotConverted) {
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK\\SMITHJ"));
  const char* encrypted = "E:\\BK\\SMITHJ\\encrypted.ZIP";
  const char* plain = "E:\\BK\\SMITHJ\\plain.ZIP";
  ASSERT_TRUE(CopyFileA("C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP", encrypted, FALSE));
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(encrypted, plain));
  // One byte inside the first entry's stored data (behind its local header) is changed.
  auto damage = [](const char* dos) {
    const std::string path = Linux(dos);
    std::string bytes = ReadLinuxFile(path);
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    const auto word = [&bytes](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const std::size_t data = 30 + word(26) + word(28);
    ASSERT_LT(data + 200, bytes.size());
    bytes[data + 200] = static_cast<char>(bytes[data + 200] ^ 0x5A);
    ASSERT_TRUE(WriteWholeFile(dos, bytes.data(), bytes.size()));
  };
  damage(encrypted);
  damage(plain);

  SetLastError(0);
  EXPECT_FALSE(CTaxCltZip::DeRecompressRemovingEncryption(encrypted, "E:\\BK\\out.ZIP"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  SetLastError(0);
  EXPECT_FALSE(CTaxCltZip::DeRecompressAddingEncryption(plain, "E:\\BK\\out.ZIP"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  SetLastError(0);
  EXPECT_FALSE(CTaxCltZip::DeRecompressRemovingEncryption(plain, "E:\\BK\\out.ZIP"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  EXPECT_FALSE(VEKFile::Exist("E:\\BK\\out.ZIP"));
}

// Sets a 32-bit field of the first entry in its local header and in the central directory.
void SetFirstEntryField(std::string& bytes, std::size_t localOffset, std::size_t centralOffset, std::uint32_t value) {
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  for (const std::size_t at : {localOffset, central + centralOffset})
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t FirstEntryField(const std::string& bytes, std::size_t localOffset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[localOffset + i]);
  return value;
}

// The directory's CRC and sizes of an entry whose stream is kept are checked against the data:
// a conversion that wrote them on would make a damaged archive. A size that the file cannot hold
// is never set aside in memory.
TEST_F(ArchiveTest, AnArchiveWhoseDirectoryLiesIsNotConverted) {
  constexpr std::size_t kCrc = 14, kCompressed = 18, kSize = 22;  // in the local header
  constexpr std::size_t kCentralShift = 2;                          // the same fields in the central directory
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK"));
  const char* encrypted = "C:\\ZANDREL\\DATA\\SMITHJ\\0SMITHJ.ZIP";
  ASSERT_TRUE(CTaxCltZip::DeRecompressRemovingEncryption(encrypted, "E:\\BK\\plain.ZIP"));
  struct Case {
    const char* what;
    std::size_t field;
    std::function<std::uint32_t(std::uint32_t)> change;
  };
  const Case cases[] = {
      {"a zeroed CRC", kCrc, [](std::uint32_t) { return 0u; }},
      {"a CRC with one bit flipped", kCrc, [](std::uint32_t crc) { return crc ^ 0x00010000u; }},
      {"a size one byte short", kSize, [](std::uint32_t size) { return size - 1; }},
      {"a size of 4 GiB", kSize, [](std::uint32_t) { return 0xFFFFFFF0u; }},
      {"a stored length past the end of the file", kCompressed, [](std::uint32_t) { return 0x7FFFFFF0u; }},
  };
  for (const char* source : {encrypted, "E:\\BK\\plain.ZIP"}) {
    std::string bytes = ReadLinuxFile(Linux(source));
    for (const Case& c : cases) {
      std::string damaged = bytes;
      SetFirstEntryField(damaged, c.field, c.field + kCentralShift, c.change(FirstEntryField(bytes, c.field)));
      ASSERT_TRUE(WriteWholeFile("E:\\BK\\lies.ZIP", damaged.data(), damaged.size()));
      for (const bool adding : {false, true}) {
        SetLastError(0);
        const BOOL converted = adding ? CTaxCltZip::DeRecompressAddingEncryption("E:\\BK\\lies.ZIP", "E:\\BK\\out.ZIP")
                                      : CTaxCltZip::DeRecompressRemovingEncryption("E:\\BK\\lies.ZIP", "E:\\BK\\out.ZIP");
        EXPECT_FALSE(converted) << c.what << " in " << source << (adding ? ", adding" : ", removing") << " encryption";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT)) << c.what << " in " << source;
        EXPECT_FALSE(VEKFile::Exist("E:\\BK\\out.ZIP"));
      }
      // Unpacking stops at the damaged entry too.
      ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK\\SMITHJ"));
      ASSERT_TRUE(WriteWholeFile("E:\\BK\\SMITHJ\\0SMITHJ.ZIP", damaged.data(), damaged.size()));
      SetLastError(0);
      EXPECT_FALSE(CTaxCIDZip("E:\\BK\\SMITHJ", CTaxCID("SMITHJ"), 0).Decompress()) << c.what << " in " << source;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT)) << c.what << " in " << source;
      ASSERT_TRUE(VEKFile::RemoveTree("E:\\BK\\SMITHJ"));
    }
  }
}

TEST_F(ArchiveTest, AssureLocalPatternNeverReplacesOrCreates) {
  // A backup copy of GREENE's archive, and the local client with one file changed, one missing.
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\BK\\GREENE"));
  ASSERT_TRUE(CopyFileA("C:\\ZANDREL\\DATA\\GREENE\\5GREENE.ZIP", "E:\\BK\\GREENE\\5GREENE.ZIP", FALSE));
  const char* changed = "C:\\ZANDREL\\DATA\\GREENE\\FGREENRT.US9";
  ASSERT_TRUE(WriteWholeFile(changed, "local", 5));
  ASSERT_TRUE(VEKFile::Remove("C:\\ZANDREL\\DATA\\GREENE\\FGREENWK.US9"));

  CTaxCIDZip zip("E:\\BK\\GREENE", CTaxCID("GREENE"), 0);
  EXPECT_EQ(zip.GetZipName(), "5GREENE.ZIP");
  EXPECT_TRUE(zip.AssureLocalPattern("C:\\ZANDREL\\DATA\\GREENE\\?GREEN??.US9"));
  EXPECT_EQ(ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/GREENE/FGREENRT.US9")), "local");  // never replaced
  EXPECT_TRUE(VEKFile::Exist("C:\\ZANDREL\\DATA\\GREENE\\FGREENWK.US9"));           // the missing one is back
  // A client folder that does not exist is not made.
  CTaxCIDZip stranger("E:\\BK\\GREENE", CTaxCID("GREENE"), 0);
  EXPECT_FALSE(stranger.AssureLocalPattern("C:\\ZANDREL\\DATA\\NEWONE\\?GREEN??.US9"));
  EXPECT_FALSE(VEKFile::Exist("C:\\ZANDREL\\DATA\\NEWONE"));
}

TEST_F(ArchiveTest, PackingAndUnpackingPatterns) {
  const char* folder = "C:\\ZANDREL\\DATA\\OLDTIMER\\";
  CTaxCIDZip zip(folder, CTaxCID("OLDTIMER"), 0);
  // A long ID's archive matches the client's pattern; it is never packed into itself.
  ASSERT_TRUE(zip.CompressPattern("C:\\ZANDREL\\DATA\\OLDTIMER\\?OLDTI??.*", tsIndividual, 1));
  const std::string key = Profile::Current().secrets.archiveKey;
  std::vector<std::string> names;
  for (const Entry& entry : ReadZip(Linux("C:\\ZANDREL\\DATA\\OLDTIMER\\0OLDTIMER.ZIP"), key.c_str()))
    names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"0OLDTING.US9", "0OLDTIRT.US9", "4OLDTING.US9", "4OLDTINT.US9",
                                             "4OLDTIPR.US9", "4OLDTIRT.US9", "4OLDTIWK.US9"}));
  ASSERT_TRUE(zip.CompressPattern("C:\\ZANDREL\\DATA\\OLDTIMER\\?OLDTINT.US9", tsIndividual, 1));
  EXPECT_EQ(ReadZip(Linux("C:\\ZANDREL\\DATA\\OLDTIMER\\0OLDTIMER.ZIP"), key.c_str()).size(), 1u);
  ASSERT_TRUE(zip.CompressPattern("C:\\ZANDREL\\DATA\\OLDTIMER\\?OLDTING.US9", tsIndividual, 0));
  EXPECT_EQ(ReadZip(Linux("C:\\ZANDREL\\DATA\\OLDTIMER\\0OLDTIMER.ZIP"), key.c_str()).size(), 3u);

  // Unpacking replaces what is there; option 1 takes the folder as a data location.
  ASSERT_TRUE(WriteWholeFile("C:\\ZANDREL\\DATA\\OLDTIMER\\4OLDTING.US9", "damaged", 7));
  CTaxCIDZip byLocation("C:\\ZANDREL\\DATA", CTaxCID("oldtimer"), 1);
  EXPECT_EQ(byLocation.GetDir(), folder);
  ASSERT_TRUE(byLocation.Decompress());
  EXPECT_EQ(ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/OLDTIMER/4OLDTING.US9")).size(),
            static_cast<std::size_t>(GeneralRecord::kSize));
}

TEST_F(ArchiveTest, HostileEntryNamesAreNeverExtracted) {
  ASSERT_TRUE(VEKFile::MkdirAll("E:\\H\\AB"));
  const std::string zipPath = Linux("E:\\H\\AB\\0AB.ZIP");
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const char* name : {"../evil.txt", "sub/inner.txt", "CON", "4AB___NG.US9"}) {
    static const char kData[] = "payload";
    zip_source_t* source = zip_source_buffer(archive, kData, sizeof kData - 1, 0);
    ASSERT_GE(zip_file_add(archive, name, source, 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);

  CTaxCIDZip zip("E:\\H\\AB", CTaxCID("AB"), 0);
  ASSERT_TRUE(zip.Decompress());
  EXPECT_TRUE(VEKFile::Exist("E:\\H\\AB\\4AB___NG.US9"));
  EXPECT_FALSE(VEKFile::Exist("E:\\H\\evil.txt"));
  EXPECT_FALSE(VEKFile::Exist("E:\\H\\AB\\sub"));
  EXPECT_FALSE(VEKFile::Exist("E:\\H\\AB\\CON"));
}

TEST_F(ArchiveTest, EmptyingADepreciationArchiveKeepsTheFile) {
  const char* packed = "C:\\ZANDREL\\DEPDATA\\SMITHJ\\DSMITHZP.DEP";
  VEKCompress compress;
  ASSERT_TRUE(compress.Attach(packed));
  EXPECT_EQ(compress.GetCount(), 1);
  ASSERT_TRUE(compress.RemoveAll());
  EXPECT_EQ(compress.GetCount(), 0);
  EXPECT_TRUE(VEKFile::Exist(packed));
  int error = 0;
  zip_t* archive = zip_open(Linux(packed).c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
  zip_discard(archive);
  EXPECT_FALSE(compress.Attach("C:\\ZANDREL\\DEPDATA\\SMITHJ\\DSMITHGT.DEP"));  // not a zip file
}

}  // namespace
}  // namespace host::test
