/*
 * Answers two cabinet questions from the loaded profile, giving 0 and false when none is loaded.
 */
#include "host/taxutil.h"

#include "host/profile.h"

namespace TaxUtil {

int getActiveCabinetAppType() {
  return host::Profile::IsLoaded() ? host::Profile::Current().settings.cabinetAppType : 0;
}

bool bStowIsAvailable() { return host::Profile::IsLoaded() && host::Profile::Current().settings.cabinetPresent; }

}  // namespace TaxUtil
