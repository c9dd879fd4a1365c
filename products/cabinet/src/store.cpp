/*
 * Finds the cabinet folder of a data location and gives access to its drawers, which are folders
 * of versions named after their owners. ForDataPath matches a path against the locations of the
 * loaded profile. The queries all rest on Versions, which reads the disk on each call, so their
 * results are snapshots. NewVersion returns a draft that writes into the owner's drawer folder.
 */
#include "products/cabinet/store.h"

#include <win32/paths.h>

#include <algorithm>

#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "tree.h"

namespace products::cabinet {

using vek_core_library::Path;

namespace {

// The full DOS path with one trailing backslash, for comparing folders.
std::optional<CString> FolderKey(std::string_view path) {
  if (path.empty()) return std::nullopt;
  const auto full = zd::win32::FullDosPath(path);
  if (!full) return std::nullopt;
  CString key(full->c_str());
  TermPath(key, 1);
  return key;
}

// Both folders need a key, so two paths that cannot be resolved do not count as equal.
bool SameFolder(const std::optional<CString>& key, const std::string& folder) {
  const auto other = FolderKey(folder);
  return key && other && key->CompareNoCase(*other) == 0;
}

}  // namespace

CabinetStore::CabinetStore(Path root) : m_root(std::move(root)) {}

std::optional<CabinetStore> CabinetStore::ForDataPath(std::string_view path) {
  if (!host::Profile::IsLoaded()) return std::nullopt;
  const auto key = FolderKey(path);
  const CSysPath& locations = *CTax::inst().SysPath();
  for (const DWORD id : locations.GetIDs()) {
    CPathInfo location;
    // A location without a third path has no cabinet folder and is passed over.
    if (!locations.GetPathInfo(id, &location) || location.m_strPath3.IsEmpty()) continue;
    // A caller may name the location by its third or its first path; the store is rooted at the
    // third either way.
    if (SameFolder(key, location.m_strPath3.str()) || SameFolder(key, location.m_strPath1.str()))
      return CabinetStore(Path(location.m_strPath3));
  }
  return std::nullopt;
}

std::vector<Owner> CabinetStore::Owners() const {
  std::vector<Owner> owners;
  const Path pattern = m_root + "*";
  for (auto it = VEKFile::beginDirs(pattern.c_str()); it != VEKFile::endDirs(); ++it) {
    const auto owner = Owner::Parse(it.name().str());
    if (!owner || IsSymbolicLink(it.path())) continue;
    // A folder counts as an owner's drawer only once it holds a readable version.
    if (!Versions(*owner).empty()) owners.push_back(*owner);
  }
  // The layer finds names ignoring case, so two spellings of one owner are one drawer.
  std::sort(owners.begin(), owners.end());
  // unique removes equal neighbours only, which is why the list is sorted first.
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  return owners;
}

std::vector<VersionRecord> CabinetStore::Versions(const Owner& owner) const {
  const Path folder = DrawerFolder(owner);
  if (!VEKFile::IsDir(folder.c_str()) || IsSymbolicLink(folder)) return {};
  return ReadVersions(folder);
}

std::optional<VersionRecord> CabinetStore::FindVersion(const Owner& owner, std::string_view text) const {
  // The text must match exactly, including case and any " (2)" at its end.
  for (VersionRecord& version : Versions(owner))
    if (version.text == text) return version;
  return std::nullopt;
}

std::optional<VersionRecord> CabinetStore::Latest(const Owner& owner) const {
  std::vector<VersionRecord> versions = Versions(owner);
  if (versions.empty()) return std::nullopt;
  return versions.front();
}

VersionDraft CabinetStore::NewVersion(const Owner& owner, std::string category) const {
  return VersionDraft(DrawerFolder(owner), owner, std::move(category));
}

}  // namespace products::cabinet
