// The folders this process is putting together where no one else looks (see
// BeginUnpublishedFolder in win32/files.h), as the rest of the layer asks about them.
#pragma once

#include <string>

namespace zd::win32::detail {

// Whether `linuxPath` is such a folder or lies below one.
bool IsAtOrBelowUnpublishedFolder(const std::string& linuxPath);

}  // namespace zd::win32::detail
