/*
 * Compares one client's files in the data location with its copies in a backup location.
 * CompareClient builds two maps keyed by upper-case file name, one per side, and walks each in
 * turn: the first walk finds extra and differing files, the second those missing from the data
 * location. Plain files are compared by SHA-256. Client archives are unpacked into the
 * ScratchFolder and compared entry by entry, so the caller must keep that folder alive during the
 * call. Nothing is compared unless both sides hold the client.
 */
#include "app/ClientComparison.h"

#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <win32/errors.h>
#include <win32/paths.h>

#include "app/ServiceSession.h"
#include "host/clients/cltkey.h"
#include "host/files/cltzip.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace zdhost {

namespace {

namespace fs = std::filesystem;
using vek_core_library::Dirent;
using vek_core_library::Path;

constexpr const char* kInventory = "Inventry";

// Names compare as DOS compares them: ignoring case.
std::string Key(std::string name) {
  // toupper needs a value in the unsigned char range; passing a negative char would be undefined
  // behaviour.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole name comes
// back.
std::string NameOf(const std::string& dosPath) { return dosPath.substr(dosPath.find_last_of('\\') + 1); }

bool EndsWith(const std::string& key, const std::string& tail) {
  return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsArchive(const std::string& name) { return EndsWith(Key(name), ".ZIP"); }

// A depreciation file (its name begins with "D") whose name ends in "MAP".
bool IsAssetMap(const std::string& name) { return !name.empty() && Key(name)[0] == 'D' && EndsWith(Key(name), "MAP"); }

std::string SystemText(DWORD error) {
  const char* text = zd::win32::SystemMessageText(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

// The SHA-256 of a file's bytes; nothing when it cannot be read.
std::optional<std::string> HashOf(const std::string& linuxPath) {
  std::ifstream in(linuxPath, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<char, 1 << 16> buffer{};
  while (in) {
    // The last read usually comes up short and ends the loop, but gcount still gives its bytes: a
    // file of 70000 bytes is hashed as 65536 and then 4464.
    in.read(buffer.data(), buffer.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  // Reaching the end sets only eofbit and failbit; badbit means a real read error, and the hash of
  // part of a file must not be returned.
  if (in.bad()) return std::nullopt;
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  // These are the raw 32 bytes, fit for comparing but not for printing.
  return std::string(digest.begin(), digest.end());
}

std::optional<std::string> HashOfDos(const std::string& dosPath) {
  const std::optional<std::string> path = zd::win32::DosToLinuxPath(dosPath);
  return path ? HashOf(*path) : std::nullopt;
}

// The entries of a client archive by name, with their hashes: the archive is copied unencrypted
// into a folder of the scratch folder and unpacked there, through the host's archive code.
struct ArchiveEntries {
  std::map<std::string, std::string> hashes;  // by entry name (Key)
  std::string error;                          // why it could not be read; empty when it was
};

ArchiveEntries EntriesOf(const std::string& dosArchive, const CTaxCID& id, const ScratchFolder& scratch) {
  static unsigned s_next = 0;
  ArchiveEntries entries;
  // The counter gives each archive a folder of its own (A1, then A2), so the entries of the two
  // sides do not mix.
  const std::string folder = scratch.Dos() + "A" + std::to_string(++s_next) + "\\";
  if (!VEKFile::MkdirAll(folder.c_str())) {
    entries.error = "cannot be unpacked: " + SystemText(GetLastError());
    return entries;
  }
  const std::string copy = folder + NameOf(dosArchive);
  // The copy must succeed before there is anything to unpack; a failure of either step ends in the
  // same error text.
  if (!CTaxCltZip::DeRecompressRemovingEncryption(dosArchive.c_str(), copy.c_str()) ||
      !CTaxCIDZip(folder.c_str(), id, 0).Decompress()) {
    entries.error = "cannot be read: " + SystemText(GetLastError());
  } else if (const std::optional<std::string> unpacked = zd::win32::DosToLinuxPath(folder.substr(0, folder.size() - 1))) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*unpacked)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), *unpacked).string();
      // The copied archive lies in the folder it is unpacked into, so it must not count as an
      // entry.
      if (Key(name) == Key(NameOf(copy))) continue;
      // An empty hash marks an entry that could not be read; ArchiveDifference lists it as
      // differing even when both sides are empty.
      entries.hashes[Key(name)] = HashOf(entry.path().string()).value_or("");
    }
  }
  // This runs after a failure too, so that unpacked client data does not pile up while many
  // clients are compared; a failed removal is ignored.
  if (const std::optional<std::string> unpacked = zd::win32::DosToLinuxPath(folder.substr(0, folder.size() - 1))) {
    std::error_code ignored;
    fs::remove_all(*unpacked, ignored);
  }
  return entries;
}

// What differs between the entries of two archives, in words; empty when nothing does.
std::string ArchiveDifference(const ArchiveEntries& data, const ArchiveEntries& backup) {
  if (!data.error.empty()) return "the data location's archive " + data.error;
  if (!backup.error.empty()) return "the backup's archive " + backup.error;
  std::vector<std::string> differ, missing, extra;
  for (const auto& [name, hash] : backup.hashes) {
    const auto found = data.hashes.find(name);
    if (found == data.hashes.end())
      missing.push_back(name);
    else if (found->second != hash || hash.empty())
      differ.push_back(name);
  }
  for (const auto& [name, hash] : data.hashes)
    if (backup.hashes.count(name) == 0) extra.push_back(name);
  std::string text;
  // Joins the groups that have names into one text, such as "entries that differ: A B; entries
  // only in the data location: C".
  auto add = [&text](const char* what, const std::vector<std::string>& names) {
    if (names.empty()) return;
    text += (text.empty() ? "entries " : "; entries ") + std::string(what) + ":";
    for (const std::string& name : names) text += " " + name;
  };
  add("that differ", differ);
  add("missing from the data location", missing);
  add("only in the data location", extra);
  return text;
}

// The client's files in a folder of the backup: name (Key) to DOS path; inventories as
// "Inventry\sub\name".
std::map<std::string, std::string> BackupFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  // folder must end with a backslash, as the pattern and the file names are appended to it
  // directly.
  for (VEKFile::iterator it = VEKFile::beginFiles((folder + "*").c_str()); it != VEKFile::endFiles(); ++it)
    files[Key((*it).str())] = folder + (*it).str();
  const Path inventory = Path(folder) + Path(kInventory);
  if (!Dirent::exists(inventory)) return files;
  for (Dirent::iterator sub = Dirent::begin(inventory + Path("*"), Dirent::Dirs); sub != Dirent::end(); ++sub)
    for (Dirent::iterator file = Dirent::begin(*sub + Path("*"), Dirent::Files); file != Dirent::end(); ++file)
      files[Key(std::string(kInventory) + "\\" + sub->fnm_ext().str() + "\\" + file->fnm_ext().str())] =
          file->str().str();
  return files;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "zdhost-verify-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so the buffer must be writable and m_linux is
  // taken from it only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw SessionError("no temporary folder can be made in " + fs::temp_directory_path().string());
  m_linux = pattern;
  const std::optional<std::string> dos = zd::win32::LinuxToDosPath(m_linux);
  if (!dos) {
    // The destructor does not run for an object whose constructor throws, so the folder is removed
    // here by hand.
    std::error_code ignored;
    fs::remove_all(m_linux, ignored);
    throw SessionError("the temporary folder " + m_linux + " is on no drive of the profile");
  }
  m_dos = *dos + "\\";
}

ScratchFolder::~ScratchFolder() {
  // With an error_code a failed removal is reported without an exception, which must not leave a
  // destructor.
  std::error_code ignored;
  fs::remove_all(m_linux, ignored);
}

ClientComparison CompareClient(const ServiceSession& session, const CTaxCID& id, const std::string& location,
                               const ScratchFolder& scratch) {
  ClientComparison comparison;
  const std::string clientFolder = id.CreateCltDir().str() + "\\";
  const std::string backupFolder = location + clientFolder;
  comparison.inBackup = VEKFile::IsDir(backupFolder.c_str()) != FALSE;
  CTaxCltKey key;
  comparison.inDataLocation = key.bAttach(id, false) != FALSE;
  // The caller must look at the two flags first: an empty list of differences here does not mean
  // that the sides match.
  if (!comparison.inBackup || !comparison.inDataLocation) return comparison;

  // What a backup of the client copies now: its files, and its inventory in the second data path.
  std::deque<std::string> listed;
  session.Invoke("GetListOfClientFiles", &key, &listed);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  CString secondPath = settings != nullptr ? settings->GetPath(host::kPathSecondData) : CString();
  CString dataPath = settings != nullptr ? settings->GetPath(host::kPathClientData) : CString();
  TermPath(secondPath, 1);
  TermPath(dataPath, 1);
  const std::string depFolder = secondPath.str() + clientFolder;
  // By the name in the backup (Key): the DOS path in the data location and the name below the
  // client's folder.
  struct Place {
    std::string path;
    std::string relative;
  };
  std::map<std::string, Place> data;
  for (const std::string& path : listed) data[Key(NameOf(path))] = {path, NameOf(path)};
  // BackupFiles also returns the plain files of this folder; only the inventories are taken, as
  // the other files come from the service's list.
  for (const auto& [name, path] : BackupFiles(depFolder))
    if (name.rfind(Key(kInventory) + "\\", 0) == 0) data[name] = {path, path.substr(depFolder.size())};
  const std::map<std::string, std::string> backup = BackupFiles(backupFolder);

  for (const auto& [name, place] : data) {
    const std::string& dataFile = place.path;
    const auto stored = backup.find(name);
    if (stored == backup.end()) {
      comparison.differences.push_back({FileDifference::Kind::Extra, dataFile, backupFolder + place.relative, ""});
      continue;
    }
    // Counts the files found on both sides, whether or not they turn out equal.
    ++comparison.files;
    std::string detail;
    bool same = true;
    if (IsArchive(name)) {
      detail = ArchiveDifference(EntriesOf(dataFile, id, scratch), EntriesOf(stored->second, id, scratch));
      same = detail.empty();
    } else {
      const std::optional<std::string> a = HashOfDos(dataFile);
      const std::optional<std::string> b = HashOfDos(stored->second);
      // Two unreadable files must not count as equal, so both hashes have to be there.
      same = a && b && *a == *b;
      if (!a || !b) detail = std::string(!a ? "the data location's copy" : "the backup's copy") + " cannot be read";
    }
    if (!same) comparison.differences.push_back({FileDifference::Kind::Differs, dataFile, stored->second, detail});
  }
  for (const auto& [name, backupFile] : backup) {
    if (data.count(name) != 0) continue;
    const std::string fileName = NameOf(backupFile);
    if (IsAssetMap(fileName)) continue;  // a restore leaves asset maps out
    // Where a restore puts it: inventories and depreciation files in the second data path.
    const bool second = name.rfind(Key(kInventory) + "\\", 0) == 0 || Key(fileName)[0] == 'D';
    // The part below the client's folder is kept, subfolders included: Inventry\S\F goes to the
    // same place below depFolder, while a plain file whose name does not begin with D goes below
    // the client data path.
    const std::string relative = backupFile.substr(backupFolder.size());
    comparison.differences.push_back(
        {FileDifference::Kind::Missing, (second ? depFolder : dataPath.str() + clientFolder) + relative, backupFile, ""});
  }
  return comparison;
}

}  // namespace zdhost
