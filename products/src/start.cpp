/*
 * Makes the cabinet and depreciation registrations match the profile's two flags. StartProducts
 * acts on both values of each flag, so a later call with another profile also clears what an
 * earlier one registered; StopProducts clears both without a profile.
 */
#include "products/start.h"

#include <ole/registry.h>

#include "host/app/app.h"
#include "products/cabinet/automation.h"
#include "products/cabinet/services.h"
#include "products/depreciation/depreciation_app.h"

namespace products {

void StartProducts(const host::Profile& profile) {
  zd::ole::AutomationRegistry& registry = zd::ole::AutomationRegistry::Instance();
  // The application object must exist by now, because the service container is reached through it.
  CModSvcContainer& services = *wtxGetApp()->Mods();
  if (profile.settings.cabinetPresent) {
    cabinet::RegisterAutomation(registry);
    cabinet::RegisterServices(services);
  } else {
    cabinet::UnregisterAutomation(registry);
    cabinet::UnregisterServices(services);
  }
  if (profile.settings.depreciationPresent)
    depreciation::RegisterAutomation(registry);
  else
    depreciation::UnregisterAutomation(registry);
}

void StopProducts() {
  zd::ole::AutomationRegistry& registry = zd::ole::AutomationRegistry::Instance();
  cabinet::UnregisterAutomation(registry);
  cabinet::UnregisterServices(*wtxGetApp()->Mods());
  depreciation::UnregisterAutomation(registry);
}

}  // namespace products
