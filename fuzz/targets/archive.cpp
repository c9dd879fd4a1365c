// Bytes as a client's archive (0AB.ZIP of client AB in a backup location), through the host's
// archive code as a backup and a restore use it: converted without and with encryption, unpacked,
// its general file made available to a catalogue, and repacked with new files. Whatever the bytes,
// nothing is written outside the client's folder, and a conversion that succeeds gives an archive
// of the same entries with the same data, in the form asked for, that converts again.
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include <win32/paths.h>

#include "environment.h"
#include "host/files/cltzip.h"
#include "host/profile/profile.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;
  zip_uint16_t encryption = 0;
  std::string data;
  friend bool operator==(const Entry& a, const Entry& b) { return a.name == b.name && a.data == b.data; }
};

// Every entry of an archive that a conversion accepted (so its sizes are known to be true), read
// with libzip itself; nothing when one cannot be read.
std::optional<std::vector<Entry>> Contents(const std::string& path, const std::string& password) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) return std::nullopt;
  zip_set_default_password(archive, password.empty() ? nullptr : password.c_str());
  std::vector<Entry> entries;
  bool whole = true;
  for (zip_int64_t i = 0; whole && i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* file = zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0
                           ? zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)
                           : nullptr;
    if (file == nullptr) {
      whole = false;
      break;
    }
    Entry entry{stat.name != nullptr ? stat.name : "", stat.encryption_method, {}};
    char buffer[65536];
    for (zip_int64_t got = 0; (got = zip_fread(file, buffer, sizeof buffer)) != 0;) {
      if (got < 0 || entry.data.size() + static_cast<std::size_t>(got) > stat.size) {
        whole = false;
        break;
      }
      entry.data.append(buffer, static_cast<std::size_t>(got));
    }
    whole = zip_fclose(file) == 0 && whole;
    entries.push_back(std::move(entry));
  }
  zip_discard(archive);
  if (!whole) return std::nullopt;
  return entries;
}

std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    files[fs::relative(it->path(), folder).string()] = it->is_regular_file() ? ReadFile(it->path().string()) : "(folder)";
  return files;
}

// What a step wrote: the files that are new or changed against before.
std::vector<std::string> Written(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> written;
  for (const auto& [path, content] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != content) written.push_back(path);
  }
  return written;
}

bool OnlyIn(const std::vector<std::string>& paths, const std::string& folder) {
  return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
    const fs::path relative(path);
    return relative.parent_path() == folder || relative == folder;
  });
}

void CheckConversions(const std::string& root, const std::string& source, const std::string& key) {
  // The source is read directly only once a conversion has accepted it: libzip's own reading of
  // hostile bytes is not what is under test.
  std::optional<std::optional<std::vector<Entry>>> original;
  auto Original = [&]() -> const std::optional<std::vector<Entry>>& {
    if (!original) original = Contents(source, key);
    return *original;
  };
  if (CTaxCltZip::DeRecompressRemovingEncryption("E:\\FZ\\AB\\0AB.ZIP", "E:\\FZ\\OUT\\0AB.ZIP")) {
    Require(CTaxCltZip::IsUnencryptedZipFile("E:\\FZ\\OUT\\0AB.ZIP") != FALSE, "encryption removed is none left");
    const auto converted = Contents(root + "/OUT/0AB.ZIP", "");
    Require(Original() && converted && *Original() == *converted, "encryption removed keeps every entry and its data");
    Require(CTaxCltZip::DeRecompressAddingEncryption("E:\\FZ\\OUT\\0AB.ZIP", "E:\\FZ\\OUT\\again.ZIP") != FALSE,
            "an archive the host converted converts again");
  }
  if (CTaxCltZip::DeRecompressAddingEncryption("E:\\FZ\\AB\\0AB.ZIP", "E:\\FZ\\ENC\\0AB.ZIP")) {
    const auto converted = Contents(root + "/ENC/0AB.ZIP", key);
    Require(Original() && converted && *Original() == *converted, "encryption added keeps every entry and its data");
    for (const Entry& entry : *converted) Require(entry.encryption == ZIP_EM_AES_256, "encryption added is AES-256");
    Require(CTaxCltZip::DeRecompressRemovingEncryption("E:\\FZ\\ENC\\0AB.ZIP", "E:\\FZ\\ENC\\again.ZIP") != FALSE,
            "an archive the host converted converts again");
  }
}

}  // namespace

void ClientArchive(const std::uint8_t* data, std::size_t size) {
  UseDemoFirm();
  const std::string key = host::Profile::Current().secrets.archiveKey;
  const std::optional<std::string> drive = zd::win32::DosToLinuxPath("E:\\");
  Require(drive.has_value(), "the demo firm has its backup drive");
  const std::string root = (fs::path(*drive) / "FZ").string();
  std::error_code error;
  fs::remove_all(root, error);
  for (const char* folder : {"AB", "OUT", "ENC", "LOCAL"}) fs::create_directories(fs::path(root) / folder);
  const std::string source = root + "/AB/0AB.ZIP";
  WriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));

  (void)CTaxCltZip::IsUnencryptedZipFile("E:\\FZ\\AB\\0AB.ZIP");
  CheckConversions(root, source, key);

  // Unpacking writes plain file names into the client's folder, and nowhere else.
  auto before = Tree(root);
  CTaxCIDZip zip("E:\\FZ\\AB", CTaxCID("AB"), 0);
  (void)zip.Decompress();
  Require(OnlyIn(Written(before, Tree(root)), "AB"), "unpacking writes into the client's folder only");
  Require(ReadFile(source) == std::string_view(reinterpret_cast<const char*>(data), size),
          "unpacking never replaces the archive itself");

  // A catalogue's look for the general file extracts what is missing into the folder it names.
  before = Tree(root);
  (void)zip.AssureLocalPattern("E:\\FZ\\LOCAL\\?AB___NG.US9");
  Require(OnlyIn(Written(before, Tree(root)), "LOCAL"), "a missing general file is extracted where it is asked for");

  // New files are packed in beside the archive's entries.
  before = Tree(root);
  WriteFile(root + "/AB/4AB___NT.US9", "notes\n");
  if (zip.CompressPattern("E:\\FZ\\AB\\?AB___NT.US9", tsIndividual, 0)) {
    const auto packed = Contents(root + "/AB/0AB.ZIP", key);
    Require(packed.has_value(), "a repacked archive reads");
    Require(std::any_of(packed->begin(), packed->end(), [](const Entry& entry) { return entry.name == "4AB___NT.US9"; }),
            "a repacked archive holds the new file");
  }
  Require(OnlyIn(Written(before, Tree(root)), "AB"), "repacking writes the client's archive only");

  VEKCompress compress;
  if (compress.Attach("E:\\FZ\\AB\\0AB.ZIP")) (void)compress.GetCount();
}

}  // namespace zd::fuzz
