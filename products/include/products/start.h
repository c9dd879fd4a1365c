// Brings the outside products up for a loaded host profile: each product that the profile says
// is installed ([products] in zandrel.ini) registers its automation objects in the OLE registry
// and its host services; one that is not installed is taken out of both, so it cannot be
// created. The encryption component is not among them: it is a file in the application folder
// that the host loads when it needs it.
#pragma once

#include "host/profile/profile.h"

namespace products {

void StartProducts(const host::Profile& profile);
// Takes every product out again.
void StopProducts();

}  // namespace products
