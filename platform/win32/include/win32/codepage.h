// Conversions between ANSI or UTF-8 bytes and UTF-16 (WCHAR is char16_t). The ANSI code page
// (CP_ACP) is Windows-1252.
#pragma once

#include <win32/types.h>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define CP_WINDOWS_1252 1252

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

using LPCCH = const char*;
using LPCWCH = const WCHAR*;

// cbMultiByte / cchWideChar -1: the input ends at its zero, which is converted too. An output
// size 0 asks for the size needed. Returns the count written, or 0 with the last error
// (ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION, ERROR_INVALID_PARAMETER).
// Invalid UTF-8 and lone surrogates become U+FFFD unless the *_ERR_INVALID_CHARS flag is given.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
// For the ANSI code page a character it lacks becomes lpDefaultChar (default '?') and sets
// *lpUsedDefaultChar; for CP_UTF8 both must be null.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);

// Null counts as the empty string.
int lstrlenA(LPCSTR lpString);
// Copies at most iMaxLength - 1 characters and a terminating zero; returns lpString1.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
