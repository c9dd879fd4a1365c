// The MFC-style value classes: arrays, files, archives, times and path helpers.
#pragma once

#include <afx/archive.h>
#include <afx/array.h>
#include <afx/ctime.h>
#include <afx/file.h>
#include <afx/memfile.h>
#include <afx/pathutil.h>
#include <afx/stdiofile.h>
