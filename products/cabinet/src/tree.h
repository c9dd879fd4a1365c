// Folder trees by DOS path, through the Win32 layer. Symbolic links are never followed: a walk
// skips them, so nothing outside the folder is ever copied or changed.
#pragma once

#include <string>

#include "host/files/files.h"

namespace products::cabinet {

// Copies every file and folder below source into target (made when missing). writable: the
// copies lose the read-only attribute. Stops at the first failure (false); *files counts the
// files copied.
bool CopyTree(const vek_core_library::Path& source, const vek_core_library::Path& target, bool writable, int* files);
// Sets or clears the read-only attribute of every file below the folder.
void SetTreeReadOnly(const vek_core_library::Path& folder, bool readOnly);
bool IsSymbolicLink(const vek_core_library::Path& path);

}  // namespace products::cabinet
