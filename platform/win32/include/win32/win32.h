// Everything of the Win32 layer.
#pragma once

#include <win32/codepage.h>
#include <win32/disk.h>
#include <win32/drives.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/find.h>
#include <win32/handles.h>
#include <win32/library.h>
#include <win32/memcheck.h>
#include <win32/paths.h>
#include <win32/shell.h>
#include <win32/sysinfo.h>
#include <win32/types.h>
#include <win32/ui_constants.h>
#include <win32/wintime.h>
