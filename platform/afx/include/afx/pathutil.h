// Path helpers of MFC for DOS paths ("X:\dir\name.ext", "\\server\share\dir\name.ext"); both
// '\' and '/' separate components.
#pragma once

#include <afx/string.h>
#include <win32/types.h>

// The root of a path: "X:\" for a drive path, "\\server\share\" for a network path. A path
// without a root separator is given up to and including its first separator (or whole), as MFC
// does; pass a full path.
void AfxGetRoot(LPCTSTR path, CString& root);

// The absolute form of a path (through GetFullPathNameA) in a buffer of MAX_PATH characters,
// with its last component in the case it has on disk. FALSE, and the input copied as far as it
// fits, when the path cannot be made absolute or is too long.
BOOL AfxFullPath(LPTSTR pathOut, LPCTSTR fileIn);

// The name part of a path (after the last '\', '/' or ':'). With a null buffer, answers the size
// needed including the terminator; otherwise copies what fits in maxChars and answers 0.
UINT AfxGetFileName(LPCTSTR pathName, LPTSTR title, UINT maxChars);

// The name part without its extension (the text from the last '.'). With a null buffer, or one too
// small, answers the size needed including the terminator and copies nothing; otherwise 0.
UINT AfxGetFileTitle(LPCTSTR pathName, LPTSTR title, UINT maxChars);
