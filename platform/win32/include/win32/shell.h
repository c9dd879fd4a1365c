// ShellExecuteA: opens a file with the desktop's opener program (xdg-open unless configured).
#pragma once

#include <win32/types.h>

#include <string>

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

// Verb null or "open". The opener runs directly (never through a shell) as
// `opener <Linux path of lpFile> [lpParameters]`, in the folder lpDirectory when given, and the
// call returns when the opener has returned. The result is greater than 32 on success; an
// SE_ERR_* code (or ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND) otherwise.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);

namespace zd::win32 {

// The opener program: a path or a name searched in PATH. Empty: the environment variable
// ZD_SHELL_OPENER when set, else "xdg-open".
void SetShellOpener(std::string program);
std::string ShellOpener();

}  // namespace zd::win32
