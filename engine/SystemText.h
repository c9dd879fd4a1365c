// The system's text for a Win32 error code, as FormatMessageA gives it (with its line break), for
// the messages that tell a person why a file operation failed.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

CString SystemText(DWORD error);
