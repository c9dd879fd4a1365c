#include "module/CabinetQuery.h"

#include <string>

#include "host/app/taxutil.h"
#include "host/app/vekole.h"

namespace {

// The cabinet product that cannot serve as a backup source answers this name.
constexpr const char* kLimitedCabinetName = "Tillbox";

}  // namespace

bool IsCabinetAvailable() {
  // Another cabinet application is active: nothing is asked of the cabinet.
  if (TaxUtil::getActiveCabinetAppType() != 0) return false;

  VEKOleObject cabinet;
  if (!cabinet.create("Application", VEKOle::Cabinet, -1)) return false;

  OParamList params;
  params.add(OParam("zd"));
  const std::string name = cabinet.call("applicationName", params).strRep();
  // The connection is released with the object on return.
  return name != kLimitedCabinetName;
}
