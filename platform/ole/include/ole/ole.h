// Everything of the OLE automation layer.
#pragma once

#include <ole/atl.h>
#include <ole/automation_call.h>
#include <ole/bstr.h>
#include <ole/dispatch.h>
#include <ole/dispatch_object.h>
#include <ole/hresult.h>
#include <ole/oledate.h>
#include <ole/registry.h>
#include <ole/safearray.h>
#include <ole/unknown.h>
#include <ole/variant.h>
