// Failing the Win32 way: set the thread's last error, answer FALSE.
#pragma once

#include <win32/errors.h>

#include <cerrno>

namespace zd::win32::detail {

inline BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

inline BOOL FailErrno(ExistsError exists = ExistsError::kFileExists) { return Fail(ErrorFromErrno(errno, exists)); }

}  // namespace zd::win32::detail
