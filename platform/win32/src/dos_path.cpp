#include "dos_path.h"

#include <win32/errors.h>

#include "text.h"

namespace zd::win32::detail {
namespace {

std::vector<std::string_view> SplitComponents(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > pos) result.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return result;
}

bool AllDots(std::string_view part) { return part.find_first_not_of('.') == std::string_view::npos; }

// Adds components to `parts`: "." is dropped, ".." goes up but never above the root, and a
// component ending in a single dot loses it.
void AppendComponents(std::vector<std::string>& parts, std::string_view text) {
  for (std::string_view part : SplitComponents(text)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    std::string name(part);
    if (!AllDots(name) && name.size() >= 2 && name.back() == '.' && name[name.size() - 2] != '.') name.pop_back();
    parts.push_back(std::move(name));
  }
}

// The last component of a path that does not end in a separator loses its trailing dots and
// blanks, as Windows trims it; a component left empty goes.
void TrimLastComponent(std::vector<std::string>& parts) {
  if (parts.empty()) return;
  std::string& last = parts.back();
  if (AllDots(last) && last.size() >= 3) return;
  while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  if (last.empty()) parts.pop_back();
}

std::optional<DosPath> Invalid(unsigned long code) {
  SetLastError(static_cast<DWORD>(code));
  return std::nullopt;
}

// Splits "\\server\share\rest" into the volume and the rest; nothing without both names.
bool SplitShare(std::string_view text, std::string& volume, std::string_view& rest) {
  std::size_t pos = 2;
  std::size_t serverEnd = pos;
  while (serverEnd < text.size() && !IsSeparator(text[serverEnd])) ++serverEnd;
  if (serverEnd == pos || serverEnd >= text.size()) return false;
  std::size_t shareEnd = serverEnd + 1;
  while (shareEnd < text.size() && !IsSeparator(text[shareEnd])) ++shareEnd;
  if (shareEnd == serverEnd + 1) return false;
  volume = "\\\\";
  volume.append(text.substr(pos, serverEnd - pos)).append("\\").append(text.substr(serverEnd + 1, shareEnd - serverEnd - 1));
  rest = shareEnd < text.size() ? text.substr(shareEnd) : std::string_view{};
  return true;
}

}  // namespace

std::string DosPath::Text() const {
  std::string result = Root();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result.push_back('\\');
    result.append(parts[i]);
  }
  if (trailingSeparator && !parts.empty()) result.push_back('\\');
  return result;
}

DosPath DosPath::Parent() const {
  DosPath parent = *this;
  if (!parent.parts.empty()) parent.parts.pop_back();
  parent.trailingSeparator = false;
  return parent;
}

std::optional<DosPath> ParseDosPath(std::string_view path, std::string_view currentDirectory) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return Invalid(ERROR_INVALID_NAME);

  DosPath result;
  std::string_view rest;
  const bool uncPath = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
  const bool drivePath = path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
  if (uncPath) {
    if (!SplitShare(path, result.volume, rest)) return Invalid(ERROR_INVALID_NAME);
  } else {
    // Relative forms start from the current directory, or from its volume's root.
    std::optional<DosPath> base;
    if (!currentDirectory.empty() && !(drivePath && path.size() >= 3 && IsSeparator(path[2]))) {
      base = ParseDosPath(currentDirectory, {});
      if (!base) return std::nullopt;
    }
    if (drivePath) {
      result.volume = std::string(path.substr(0, 2));
      rest = path.substr(2);
      // "C:name" is relative to the current directory when that is on C:, else to C:\.
      if ((rest.empty() || !IsSeparator(rest[0])) && base && EqualsNoCase(base->volume, result.volume))
        result.parts = base->parts;
    } else {
      if (!base) return Invalid(ERROR_PATH_NOT_FOUND);
      result.volume = base->volume;
      rest = path;
      if (!IsSeparator(path[0])) result.parts = base->parts;
    }
  }
  AppendComponents(result.parts, rest);
  result.trailingSeparator = !rest.empty() && IsSeparator(rest.back());
  if (!result.trailingSeparator) TrimLastComponent(result.parts);
  return result;
}

}  // namespace zd::win32::detail
