// The cabinet's store of one data location: a folder (the location's cabinet path in the host
// profile) with one drawer per owner, each holding that owner's versions.
//
//   <cabinet path>\AB12\       the drawer of client AB12: drawer.ini, V000001\, V000002\ ...
//   <cabinet path>\$GLOBAL\    the drawer of the firm's documents and settings
//
// Callers never name folders of the store: owners are parsed (client IDs or "$GLOBAL"), versions
// are looked up by their text, and the store itself is chosen among the profile's data locations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "products/cabinet/drawer.h"
#include "products/cabinet/owner.h"
#include "products/cabinet/version.h"

namespace products::cabinet {

class CabinetStore {
 public:
  explicit CabinetStore(vek_core_library::Path root);

  // The store of the current profile's data location whose cabinet path, or data path, the
  // text names (a DOS path; case and trailing separators do not matter). Nothing when it names
  // none, or that location has no cabinet path.
  static std::optional<CabinetStore> ForDataPath(std::string_view path);

  const vek_core_library::Path& Root() const { return m_root; }
  Drawer GetDrawer(const Owner& owner) const { return Drawer(DrawerFolder(owner), owner); }

  // Owners with at least one version, "$GLOBAL" first, then the client IDs in order.
  std::vector<Owner> Owners() const;
  // Newest first.
  std::vector<VersionRecord> Versions(const Owner& owner) const;
  std::optional<VersionRecord> FindVersion(const Owner& owner, std::string_view text) const;
  std::optional<VersionRecord> Latest(const Owner& owner) const;
  VersionDraft NewVersion(const Owner& owner, std::string category) const;

 private:
  vek_core_library::Path DrawerFolder(const Owner& owner) const { return m_root + owner.Name().c_str(); }

  vek_core_library::Path m_root;
};

}  // namespace products::cabinet
