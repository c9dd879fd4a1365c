// A version: an immutable folder of files in an owner's drawer, with its version text.
//
//   <drawer>\V000007\version.ini   number, text, category, created, client name and FYE
//   <drawer>\V000007\data\...      the files; a client's version holds its client folder
//                                  (data\AB12\...) as a backup to a folder writes it
//
// A version is written under a staging name in the drawer and renamed into place when it is
// complete, so a reader never sees a version that is half written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <win32/types.h>

#include "host/files/files.h"
#include "products/cabinet/owner.h"

namespace products::cabinet {

// What a version records besides its files.
struct VersionDetails {
  std::string clientName;   // client versions: the client's name when it was stored
  DWORD fye = 0;            // and its fiscal year end (a host date; 0: none)
  std::string description;  // what the caller said it holds (may be empty)
};

struct VersionRecord {
  int number = 0;
  std::string text;      // "2026-12-22 14:03:11 Clients": unique among the owner's versions
  std::string category;  // "Clients", "System settings", ...
  __time64_t created = 0;
  VersionDetails details;
  vek_core_library::Path folder;

  vek_core_library::Path DataFolder() const { return folder + "data"; }
};

class VersionDraft {
 public:
  // A new version of the owner in the drawer folder (which is made when missing). Check Ok()
  // before adding files.
  VersionDraft(vek_core_library::Path drawerFolder, Owner owner, std::string category);
  VersionDraft(const VersionDraft&) = delete;
  VersionDraft& operator=(const VersionDraft&) = delete;
  // A draft that was not committed leaves nothing behind.
  ~VersionDraft();

  bool Ok() const { return !m_staging.empty(); }
  const Owner& GetOwner() const { return m_owner; }

  // Copies a file (a DOS path) into the version under a relative folder of data ("" or
  // "AB12\Inventry\SUB", every name plain: no "..", no drive, no empty name). False when the
  // source cannot be copied or the name is already in the version.
  bool AddFile(const vek_core_library::Path& source, const std::string& relativeFolder);
  // Copies a folder with everything in it (symbolic links are not followed).
  bool AddTree(const vek_core_library::Path& source, const std::string& relativeFolder);
  int FileCount() const { return m_files; }

  // Publishes the version: its files become read-only and it gets the next number. Its text is
  // "<created, local time YYYY-MM-DD HH:MM:SS> <category>", with " (2)", " (3)" ... added when
  // the owner already has a version of that text. Nothing when it cannot be published.
  std::optional<VersionRecord> Commit(const VersionDetails& details);

 private:
  void Discard();

  vek_core_library::Path m_drawer;
  Owner m_owner;
  std::string m_category;
  vek_core_library::Path m_staging;
  int m_files = 0;
};

// The versions of a drawer folder, newest first.
std::vector<VersionRecord> ReadVersions(const vek_core_library::Path& drawerFolder);

// Whether a relative folder is plain names only ("" is the data folder itself).
bool IsPlainRelativeFolder(const std::string& relativeFolder);

}  // namespace products::cabinet
