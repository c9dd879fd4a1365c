// The folders this process puts together before anyone reads them (zd::win32::BeginUnpublishedFolder).
#pragma once

#include <string>

namespace zd::win32::detail {

// Whether `linuxPath` lies below a folder announced as unpublished and not yet ended.
bool IsBelowUnpublishedFolder(const std::string& linuxPath);

}  // namespace zd::win32::detail
