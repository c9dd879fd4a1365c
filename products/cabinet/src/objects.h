// Factories of the cabinet's automation objects (automation.cpp registers them).
#pragma once

#include <ole/dispatch.h>

namespace products::cabinet {

HRESULT CreateApplicationObject(IDispatch** out);
HRESULT CreateArchiveReaderObject(IDispatch** out);

}  // namespace products::cabinet
