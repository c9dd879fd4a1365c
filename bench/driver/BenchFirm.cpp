/*
 * Makes, locates, empties and measures the firm that the benchmark runs work on. Work on its
 * folders or client list ends by unloading the host's profile, and the DOS folders are turned into
 * Linux paths before that, so callers get plain strings that need no loaded profile. The size and
 * cache helpers take such Linux folders directly.
 */
#include "BenchFirm.h"

#include <win32/paths.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "host/firm/builder.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace zdbench {

namespace fs = std::filesystem;

namespace {

std::string LinuxFolder(const char* dosFolder) {
  // Trailing backslashes go but three characters stay: "E:\BK\" becomes "E:\BK", while the root
  // "E:\" keeps its separator.
  std::string dos = dosFolder;
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  const std::optional<std::string> folder = zd::win32::DosToLinuxPath(dos);
  if (!folder) throw std::runtime_error(std::string("the firm's folder ") + dosFolder + " is on no drive");
  return *folder;
}

FirmFolders CurrentFolders(const std::string& profileFolder) {
  return {profileFolder, LinuxFolder(host::firm::FirmBuilder::kDataPath),
          LinuxFolder(host::firm::FirmBuilder::kSecondPath)};
}

void RemoveTree(const fs::path& folder) {
  // Failed permission changes are passed over; remove_all sets the error afresh, and only its
  // result decides the throw below. Links are skipped because permissions follows them and would
  // change their target.
  std::error_code error;
  // A read-only file of a client must not keep its folder.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error))
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
  fs::remove_all(folder, error);
  if (error) throw std::runtime_error("cannot remove " + folder.string() + ": " + error.message());
}

}  // namespace

FirmFolders BuildFirm(const std::string& profileFolder, int clients) {
  host::firm::FirmOptions options;
  options.folder = profileFolder;
  options.generatedClients = clients;
  host::firm::FirmBuilder(options).Build();
  FirmFolders folders = CurrentFolders(profileFolder);
  host::Profile::Unload();
  return folders;
}

FirmFolders FoldersOf(const std::string& profileFolder) {
  host::Profile::Load(profileFolder);
  FirmFolders folders = CurrentFolders(profileFolder);
  host::Profile::Unload();
  return folders;
}

int EmptyDataLocation(const std::string& profileFolder, bool keepList) {
  host::Profile::Load(profileFolder);
  const FirmFolders folders = CurrentFolders(profileFolder);
  CCltList* list = CTax::inst().CltList();
  int removed = 0;
  for (const CCltRef& client : list->GetAll()) {
    const std::string folder = client.GetCltID().CreateCltDir().str();
    for (const std::string& root : {folders.data, folders.second})
      if (fs::exists(fs::path(root) / folder)) RemoveTree(fs::path(root) / folder);
    if (!keepList) list->RemoveClt(client.GetCltID());
    // Counts list entries, including a client that had no folder under either root.
    ++removed;
  }
  host::Profile::Unload();
  return removed;
}

TreeSize SizeOf(const std::string& folder) {
  TreeSize size;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
    // is_regular_file follows links, so a link to a file needs the second test to stay out of the
    // totals.
    if (!entry.is_regular_file(error) || entry.is_symlink()) continue;
    size.bytes += entry.file_size(error);
    ++size.files;
  }
  return size;
}

void WarmPageCache(const std::vector<std::string>& folders) {
  std::vector<char> buffer(1 << 20);
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
      if (!entry.is_regular_file(error) || entry.is_symlink()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The last, short block makes read fail but leaves gcount above zero. A file of 1.5 MiB
      // takes a full read, a failed one with 512 KiB, and a third with nothing, which ends the
      // loop.
      while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      }
    }
  }
}

}  // namespace zdbench
