// What the host knows about the cabinet product, from the profile.
#pragma once

namespace TaxUtil {
// 0 when the active cabinet application is Stowcase itself (profile [products] cabinetAppType).
int getActiveCabinetAppType();
// Whether the cabinet product is installed (profile [products] cabinet).
bool bStowIsAvailable();
}  // namespace TaxUtil
