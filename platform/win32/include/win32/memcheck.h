// Pointer checks: whether an address range is mapped readable or writable in this process,
// from the kernel's map of it; nothing is touched.
#pragma once

#include <win32/types.h>

// TRUE (bad) for null, for a range that wraps around, or when any byte of the range is not
// mapped with read (or write) permission. A size of 0 is never bad.
BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb);
BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb);
