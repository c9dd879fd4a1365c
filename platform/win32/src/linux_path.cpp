/*
 * Works on Linux paths purely as text, without asking the file system, so symbolic links are not
 * followed.
 */
#include "linux_path.h"

#include <vector>

namespace zd::win32::detail {

std::string NormaliseLinuxPath(std::string_view absolutePath) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= absolutePath.size()) {
    std::size_t end = absolutePath.find('/', pos);
    if (end == std::string_view::npos) end = absolutePath.size();
    std::string_view part = absolutePath.substr(pos, end - pos);
    if (part == "..") {
      // At the root there is nothing to drop, so ".." is ignored there. "/a/./b//../c/" becomes
      // "/a/c", and "/.." becomes "/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }
  std::string result;
  for (std::string_view part : parts) result.append("/").append(part);
  return result.empty() ? "/" : result;
}

std::string JoinLinux(std::string_view dir, std::string_view name) {
  std::string result(dir);
  if (result.empty() || result.back() != '/') result.push_back('/');
  result.append(name);
  return result;
}

std::optional<std::string_view> PathBelow(std::string_view folder, std::string_view path) {
  // `path` must not be empty here, as substr(1) would throw.
  if (folder == "/") return path.substr(1);
  if (path.substr(0, folder.size()) != folder) return std::nullopt;
  if (path.size() == folder.size()) return std::string_view{};
  // Keeps "/a/bc" from counting as below "/a/b". The view returned points into `path` and lives no
  // longer than its text.
  if (path[folder.size()] != '/') return std::nullopt;
  return path.substr(folder.size() + 1);
}

std::string ParentOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // The parent of "/a" is "/", and so is that of "/" itself.
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace zd::win32::detail
