// The cabinet's host services: "SaveCltFilesToStowcase" (a new version of a client),
// "SaveDocsToStowcase" (a version of the firm's documents and settings, through StoreDocuments in
// documents.h) and "CleanupGetCltFromSW" (removes a folder that "extractData" handed out).
#pragma once

#include "host/app/services.h"
#include "host/stow/clients.h"

namespace products::cabinet {

// The service bodies (each answers 1 or 0).
ULONG SaveClientFiles(const SaveCltFilesRec& record);
ULONG CleanupExtraction(const vek_core_library::Path& folder);

void RegisterServices(CModSvcContainer& services);
void UnregisterServices(CModSvcContainer& services);

}  // namespace products::cabinet
