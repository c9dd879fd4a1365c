/*
 * Answers from the loaded profile's settings which cabinet type is set and whether one is present.
 */
#include "host/app/taxutil.h"

#include "host/profile/profile.h"

namespace TaxUtil {

int getActiveCabinetAppType() {
  return host::Profile::IsLoaded() ? host::Profile::Current().settings.cabinetAppType : 0;
}

bool bStowIsAvailable() { return host::Profile::IsLoaded() && host::Profile::Current().settings.cabinetPresent; }

}  // namespace TaxUtil
