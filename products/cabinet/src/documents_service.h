// The host service "SaveDocsToStowcase": the module's document references stored as one
// "$GLOBAL" version through StoreDocuments, with the module's hook told of every document and
// file.
#pragma once

#include <win32/types.h>

#include "host/stow/documents.h"

namespace products::cabinet {

// 1 when the version is stored, 0 (and nothing stored) otherwise.
ULONG SaveDocuments(const SaveDocsRec& record);

}  // namespace products::cabinet
