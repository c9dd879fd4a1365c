/*
 * Maps DOS drive letters and share names to Linux folders, each with a type and an optional
 * capacity. Set and Load pass each volume through Normalise before storing it, so stored names
 * have one canonical form and a lookup only has to canonicalise its key. Writers take mutex_
 * exclusively and readers share it, while parsing and validation happen before the lock. Lookups
 * return copies, so a caller's result is unaffected by later changes to the table.
 */
#include <win32/drives.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "linux_path.h"
#include "text.h"

namespace zd::win32 {
namespace {

using detail::EqualsNoCase;
using detail::IsSeparator;

Volume DefaultZ() { return Volume{"Z:", "/", DRIVE_FIXED, std::nullopt}; }

// "C", "c:", "C:\" → "C:"; anything else is not a drive name.
std::optional<std::string> DriveName(std::string_view name) {
  if (name.empty() || !detail::IsDriveLetter(name[0])) return std::nullopt;
  std::string_view rest = name.substr(1);
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  // Only a lone separator is dropped: "C:\" passes, while "C:\dir" keeps a rest and is refused.
  if (!rest.empty() && IsSeparator(rest[0]) && rest.size() == 1) rest.remove_prefix(1);
  if (!rest.empty()) return std::nullopt;
  return std::string{detail::FoldCase(name[0]), ':'};
}

// "\\server\share" (either slash, a trailing one allowed) → "\\server\share" as given.
std::optional<std::string> ShareName(std::string_view name) {
  // Five characters is the shortest possible share name, as in "\\a\b".
  if (name.size() < 5 || !IsSeparator(name[0]) || !IsSeparator(name[1])) return std::nullopt;
  std::string result = "\\\\";
  std::string_view rest = name.substr(2);
  const std::size_t cut = rest.find_first_of("\\/");
  if (cut == 0 || cut == std::string_view::npos) return std::nullopt;
  std::string_view server = rest.substr(0, cut);
  std::string_view share = rest.substr(cut + 1);
  if (!share.empty() && IsSeparator(share.back())) share.remove_suffix(1);
  if (share.empty() || share.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  // The explicit length of 8 keeps the NUL in the set of refused characters; a view built from the
  // literal alone would end before it.
  for (std::string_view part : {server, share})
    if (part.find_first_of(std::string_view("<>:\"|?*\0", 8)) != std::string_view::npos) return std::nullopt;
  result.append(server).append("\\").append(share);
  return result;
}

bool SameName(const Volume& a, std::string_view name) { return EqualsNoCase(a.name, name); }

}  // namespace

DriveTable::DriveTable() : volumes_{DefaultZ()} {}

// Gives the canonical form of a volume or throws std::invalid_argument; it touches no table state,
// so callers run it before locking.
Volume DriveTable::Normalise(const Volume& volume) {
  Volume result = volume;
  if (auto drive = DriveName(volume.name)) {
    result.name = *drive;
  } else if (auto share = ShareName(volume.name)) {
    result.name = *share;
  } else {
    throw std::invalid_argument("not a drive letter or a \\\\server\\share name: \"" + volume.name + "\"");
  }
  if (volume.folder.empty() || volume.folder[0] != '/' || volume.folder.find('\0') != std::string::npos)
    throw std::invalid_argument("the folder of " + result.name + " is not an absolute Linux path: \"" +
                                volume.folder + "\"");
  result.folder = detail::NormaliseLinuxPath(volume.folder);
  // DRIVE_RAMDISK is the highest Win32 drive type, so one comparison refuses the unknown ones.
  if (volume.type > DRIVE_RAMDISK)
    throw std::invalid_argument("unknown drive type " + std::to_string(volume.type) + " for " + result.name);
  if (volume.type == DRIVE_NO_ROOT_DIR)
    throw std::invalid_argument("a mapped volume cannot have the type DRIVE_NO_ROOT_DIR: " + result.name);
  return result;
}

void DriveTable::SetDrive(std::string_view letter, std::string_view folder, UINT type,
                          std::optional<ULONGLONG> capacity) {
  Set(Volume{std::string(letter), std::string(folder), type, capacity});
}

void DriveTable::SetShare(std::string_view share, std::string_view folder, UINT type,
                          std::optional<ULONGLONG> capacity) {
  Set(Volume{std::string(share), std::string(folder), type, capacity});
}

// A volume that fails Normalise throws before the table is touched. Replacing in place keeps the
// entry's position, which is what orders shares in Entries.
void DriveTable::Set(const Volume& volume) {
  Volume checked = Normalise(volume);
  std::unique_lock lock(mutex_);
  auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const Volume& v) { return SameName(v, checked.name); });
  if (it != volumes_.end())
    *it = std::move(checked);
  else
    volumes_.push_back(std::move(checked));
}

bool DriveTable::Remove(std::string_view name) {
  // Text that is neither a drive nor a share name is looked up as it stands; it equals no
  // canonical name, so the result is false rather than an exception.
  const std::string key = DriveName(name).value_or(ShareName(name).value_or(std::string(name)));
  std::unique_lock lock(mutex_);
  auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const Volume& v) { return SameName(v, key); });
  if (it == volumes_.end()) return false;
  volumes_.erase(it);
  return true;
}

// Unlike Reset, this drops Z: as well, so no path has a volume until one is set.
void DriveTable::Clear() {
  std::unique_lock lock(mutex_);
  volumes_.clear();
}

void DriveTable::Reset() {
  std::unique_lock lock(mutex_);
  volumes_ = {DefaultZ()};
}

// The new table is built aside and swapped in whole, so a bad entry throws with the old table
// still in force. Z: is present unless the list remaps it, and later duplicates win: "c:" on /a
// followed by "C:\" on /b leaves one C: on /b.
void DriveTable::Load(const std::vector<Volume>& volumes) {
  std::vector<Volume> fresh{DefaultZ()};
  for (const Volume& volume : volumes) {
    Volume checked = Normalise(volume);
    auto it = std::find_if(fresh.begin(), fresh.end(), [&](const Volume& v) { return SameName(v, checked.name); });
    if (it != fresh.end())
      *it = std::move(checked);
    else
      fresh.push_back(std::move(checked));
  }
  std::unique_lock lock(mutex_);
  volumes_ = std::move(fresh);
}

std::optional<Volume> DriveTable::FindDrive(char letter) const {
  if (!detail::IsDriveLetter(letter)) return std::nullopt;
  return Find(std::string{letter, ':'});
}

std::optional<Volume> DriveTable::FindShare(std::string_view share) const {
  auto name = ShareName(share);
  if (!name) return std::nullopt;
  return Find(*name);
}

std::optional<Volume> DriveTable::Find(std::string_view name) const {
  auto key = DriveName(name);
  if (!key) key = ShareName(name);
  if (!key) return std::nullopt;
  std::shared_lock lock(mutex_);
  for (const Volume& volume : volumes_)
    if (SameName(volume, *key)) return volume;
  return std::nullopt;
}

std::vector<Volume> DriveTable::Entries() const {
  std::vector<Volume> result;
  {
    std::shared_lock lock(mutex_);
    result = volumes_;
  }
  // Drives come first by letter. Two shares compare as equal, so the stable sort leaves them in
  // table order: a share, Z:, C: becomes C:, Z:, the share.
  std::stable_sort(result.begin(), result.end(), [](const Volume& a, const Volume& b) {
    if (a.IsShare() != b.IsShare()) return !a.IsShare();
    return !a.IsShare() && a.name < b.name;
  });
  return result;
}

DriveTable& Drives() {
  // A function-local static is built on first use, once even with several threads, so static
  // initialisers elsewhere can call this too.
  static DriveTable table;
  return table;
}

}  // namespace zd::win32
