// The module's private window messages: work a dialog posts to itself so that it runs after the
// current handler has returned (and, at start, after the dialog is on screen).
#pragma once

#include <afx/messages.h>

#define WM_DO_BACKUP_RESTORE_PROCESS (WM_USER + 10)
#define WM_RESTORE_INITIAL_LOAD (WM_USER + 11)
#define WM_DO_DOCUMENT_PROCESS (WM_USER + 12)
#define WM_RELOAD_LISTS (WM_USER + 14)
#define WM_DATA_LOCATION_CHANGED (WM_USER + 19)
