// Lexical operations on Linux paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zd::win32::detail {

// An absolute path with "." and ".." resolved lexically and repeated slashes collapsed; no
// trailing slash except for "/" itself.
std::string NormaliseLinuxPath(std::string_view absolutePath);

// dir + "/" + name, without doubling the slash of "/".
std::string JoinLinux(std::string_view dir, std::string_view name);

// The part of `path` below `folder` ("" for the folder itself), when `folder` contains it.
std::optional<std::string_view> PathBelow(std::string_view folder, std::string_view path);

// The folder part of a path ("/" for an entry of the root).
std::string ParentOf(std::string_view path);

}  // namespace zd::win32::detail
