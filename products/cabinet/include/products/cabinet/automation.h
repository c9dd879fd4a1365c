// The cabinet's automation objects, application 201 of the OLE registry:
//
//   "Application"            applicationName, setMiscOption, isClientCheckedOut,
//                            getArchiveCltListWVersion, getArchiveCltListForDisplay_pth
//   "ArchiveInterface_Read"  setMiscOption, initWDate, getVersionList, extractData,
//                            verifyClientPassword
//
// docs/products.md gives every method's arguments and answers.
#pragma once

#include <ole/registry.h>

namespace products::cabinet {

inline constexpr int kCabinetApplication = 201;
inline constexpr char kApplicationObject[] = "Application";
inline constexpr char kArchiveReaderObject[] = "ArchiveInterface_Read";

void RegisterAutomation(zd::ole::AutomationRegistry& registry);
void UnregisterAutomation(zd::ole::AutomationRegistry& registry);

}  // namespace products::cabinet
