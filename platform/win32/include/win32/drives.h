// The drive table: which DOS drive letters and network shares exist, the Linux folder each one
// stands for, its drive type and an optional simulated capacity.
#pragma once

#include <win32/types.h>

#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

namespace zd::win32 {

// One mapped volume. `name` is a drive ("C:") or a share ("\\server\share").
struct Volume {
  std::string name;
  std::string folder;  // absolute Linux folder, lexically normalised
  UINT type = DRIVE_FIXED;
  // When set, the volume holds this many bytes: its free space is the capacity less the bytes
  // stored under the folder (a removable disk of a given size, a nearly full share).
  std::optional<ULONGLONG> capacity;

  bool IsShare() const { return name.size() > 2 && name[0] == '\\'; }
};

// Lets the host (from its profile) and tests say which volumes exist. The table starts with
// Z: mapped to "/". Every change is checked whole before it is made: bad input throws
// std::invalid_argument with a clear message and leaves the table as it was. Reads take a
// shared lock and copy the entry, so a run may read while the table is being configured.
class DriveTable {
 public:
  DriveTable();

  // Maps a drive letter ("C", "c:" or 'C'); replaces an earlier entry of the letter.
  void SetDrive(std::string_view letter, std::string_view folder, UINT type = DRIVE_FIXED,
                std::optional<ULONGLONG> capacity = std::nullopt);
  // Maps "\\server\share" (either slash, any case); replaces an earlier entry of the share.
  void SetShare(std::string_view share, std::string_view folder, UINT type = DRIVE_REMOTE,
                std::optional<ULONGLONG> capacity = std::nullopt);
  // Adds or replaces one entry, a drive or a share by its name.
  void Set(const Volume& volume);
  // Removes a drive ("C:") or a share; false when it was not mapped.
  bool Remove(std::string_view name);
  // Unmaps everything, Z: included.
  void Clear();
  // Back to the starting state: only Z: mapped to "/".
  void Reset();
  // Replaces the whole table: the starting state, then every entry in order (an entry for Z:
  // replaces the default). Nothing changes when an entry is bad.
  void Load(const std::vector<Volume>& volumes);

  std::optional<Volume> FindDrive(char letter) const;
  // `share` is "\\server\share", compared ignoring case.
  std::optional<Volume> FindShare(std::string_view share) const;
  // A drive ("X:", "x") or a share by name.
  std::optional<Volume> Find(std::string_view name) const;
  // Drives by letter, then shares in the order they were added.
  std::vector<Volume> Entries() const;

  // Checks and normalises an entry the way Set does; throws std::invalid_argument.
  static Volume Normalise(const Volume& volume);

 private:
  mutable std::shared_mutex mutex_;
  std::vector<Volume> volumes_;
};

// The one table of the process, shared by the host and the module.
DriveTable& Drives();

}  // namespace zd::win32
