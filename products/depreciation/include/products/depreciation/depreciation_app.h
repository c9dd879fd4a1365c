// The depreciation application as the module meets it: the automation object "Document" of
// application 101, which tells whether a client is open in it ("IsClientOpen") and which one
// ("CurClientID"). What is open is kept in the profile (products.ini, [depreciation]
// openClient), so every process of the installation sees it; the host and zdhost open and close
// clients in it. Its depreciation locks are the host's (IDepApp, wdpGetApp()).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <ole/registry.h>

#include "host/clients/cid.h"

namespace products::depreciation {

inline constexpr int kDepreciationApplication = 101;
inline constexpr char kDocumentObject[] = "Document";

// Opens a client that has depreciation data in the current data location (closing the one that
// was open). False with the reason in *error when the product is not installed, the ID is not
// valid, the client has no depreciation data or the profile cannot be written.
bool OpenClient(const CTaxCID& id, std::string* error);
// Closes the open client; false with the reason when none is open or it cannot be written.
bool CloseClient(std::string* error);
// The client open in the application, if any.
std::optional<CTaxCID> OpenClientID();

void RegisterAutomation(zd::ole::AutomationRegistry& registry);
void UnregisterAutomation(zd::ole::AutomationRegistry& registry);

// `zdhost depreciation open ID | close | status` on the profile in the folder: 0, or 1 with one
// line on err.
int RunCommand(const std::string& profileFolder, const std::string& action, const std::string& id, std::ostream& out,
               std::ostream& err);

}  // namespace products::depreciation
