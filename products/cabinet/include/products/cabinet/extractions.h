// The folders the cabinet hands out when it extracts a version, and their removal. Only a folder
// that this process's cabinet made can be removed through it: the cleanup service refuses every
// other path.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "host/files/files.h"
#include "products/cabinet/owner.h"
#include "products/cabinet/version.h"

namespace products::cabinet {

class Extractions {
 public:
  static Extractions& Instance();

  // Copies the version's files (writable) into a new folder under base, an existing folder.
  // Answers the folder handed out: for a client's version the client's folder inside the new
  // folder, for "$GLOBAL" the new folder itself. Nothing when the copy fails (and nothing is
  // left behind).
  std::optional<vek_core_library::Path> Extract(const VersionRecord& version, const Owner& owner,
                                                const vek_core_library::Path& base);
  // Removes the extraction the path belongs to — the new folder itself or a folder right inside
  // it (the client's folder, also after it was renamed) — with everything in it, and forgets it.
  // False, touching nothing, for any other path.
  bool Cleanup(const vek_core_library::Path& path);
  bool IsHandedOut(const vek_core_library::Path& path) const;

 private:
  std::optional<std::size_t> Find(const vek_core_library::Path& path) const;

  mutable std::mutex m_lock;
  std::vector<CString> m_folders;  // full DOS paths with one trailing backslash
};

}  // namespace products::cabinet
