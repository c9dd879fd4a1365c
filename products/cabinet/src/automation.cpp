/*
 * Enters the cabinet's two automation objects in the host's registry and takes them out again.
 * Both functions must name the same pairs, or an entry stays registered.
 */
#include "products/cabinet/automation.h"

#include "objects.h"

namespace products::cabinet {

void RegisterAutomation(zd::ole::AutomationRegistry& registry) {
  registry.Register(kApplicationObject, kCabinetApplication, CreateApplicationObject);
  registry.Register(kArchiveReaderObject, kCabinetApplication, CreateArchiveReaderObject);
}

void UnregisterAutomation(zd::ole::AutomationRegistry& registry) {
  registry.Unregister(kApplicationObject, kCabinetApplication);
  registry.Unregister(kArchiveReaderObject, kCabinetApplication);
}

}  // namespace products::cabinet
