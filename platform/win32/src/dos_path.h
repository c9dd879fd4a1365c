// DOS path syntax: parsing a path into its volume and components, normalised the way Windows
// builds a full path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zd::win32::detail {

struct DosPath {
  std::string volume;               // "X:" or "\\server\share", as given
  std::vector<std::string> parts;   // normalised components
  bool trailingSeparator = false;   // the path ended in a separator (not counted for a root)

  bool IsShare() const { return volume.size() > 2; }
  bool IsRoot() const { return parts.empty(); }
  std::string Root() const { return volume + "\\"; }
  std::string Text() const;         // the full path
  std::string Name() const { return parts.empty() ? std::string() : parts.back(); }
  DosPath Parent() const;           // the folder holding the last component
};

// The full form of `path`, relative paths taken against `currentDirectory` (a full DOS path).
// Sets the last error and returns nothing for a path without a meaning.
std::optional<DosPath> ParseDosPath(std::string_view path, std::string_view currentDirectory);

}  // namespace zd::win32::detail
