// Whole-file reads and writes by DOS path, and the Linux path behind a DOS path, for the host's
// own files (libzip and atomic replacement need the Linux path the drive table resolves to).
#pragma once

#include <optional>
#include <string>

#include <win32/types.h>

namespace host {

// The Linux path a DOS path resolves to (the Win32 layer's mapping); nothing, with the last error
// set, when it cannot be mapped.
std::optional<std::string> LinuxPathOf(LPCTSTR dosPath);
// A name for a temporary file next to the given one (same folder, so a rename stays on one file
// system).
std::string TempSibling(LPCTSTR dosPath);
// Moves a finished temporary file over its destination in one step; false with the last error
// set (the temporary file is removed).
bool ReplaceWith(LPCTSTR tempDosPath, LPCTSTR dosPath);

}  // namespace host
