// The whole window model: windows, controls, dialogs, message maps, data exchange, the message
// queue, message boxes, the wait cursor and the UI backend.
#pragma once

#include <afx/backend.h>
#include <afx/commctrl.h>
#include <afx/controls.h>
#include <afx/ddx.h>
#include <afx/dialog.h>
#include <afx/gdi.h>
#include <afx/inspect.h>
#include <afx/messages.h>
#include <afx/msgbox.h>
#include <afx/msgmap.h>
#include <afx/thread.h>
#include <afx/waitcursor.h>
#include <afx/wnd.h>
