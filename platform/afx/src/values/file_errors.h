// Raising CFileException for the thread's last Win32 error.
#pragma once

#include <afx/file.h>

namespace zd::afx {

// genericException when the last error is 0, so that a failure is never taken for success.
[[noreturn]] void ThrowLastFileError(LPCTSTR fileName);

}  // namespace zd::afx
