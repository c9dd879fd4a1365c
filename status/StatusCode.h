// StatusCode: how the processing of one client ended. Its text is the module's string
// IDS_STATUS_BASE (2520) + code.
#pragma once

#include <cstdint>

#include <afx/string.h>
#include <win32/types.h>

enum class StatusCode : std::int32_t {
  Done = 1,
  DoneNotDeleted = 2,  // never set by the module; its text stays in the table
  AlreadyExists = 3,
  Aborted = 4,
  Failed = 5,
  Locked = 6,
  DiskFull = 7,
  WindowsDataExists = 8,  // never set by the module; its text stays in the table
  SourceMissing = 9,
  DepreciationInUse = 12,
  DrawerCheckedOut = 14,
};

// The string id of the code's text.
UINT StatusTextId(StatusCode code);
// The code's text from the string table (empty when the table has none).
CString StatusText(StatusCode code);
// Whether the code ends the whole run once its row is shown: Aborted, Failed and DiskFull.
bool EndsRun(StatusCode code);
