/*
 * Maps a tax system to a product bit and tests it against a filter mask.
 */
#include "host/ui/lists/productfilter.h"

namespace host::prod {

DWORD ProductBit(TaxSys sys) {
  switch (sys) {
    case tsIndividual:
    case tsIndividualLegacy:
      return k1040;
    case tsPartnership:
      return k1065;
    case tsCorporation:
      return k1120;
    case tsFiduciary:
      return k1041;
    case tsSCorporation:
      return 0x010;
    case tsExempt:
      return 0x020;
    case tsEstate:
      return 0x040;
    case tsGift:
      return 0x080;
    case tsEmployeePlan:
      return 0x100;
    default:
      return kBeyond;
  }
}

bool ClientPasses(TaxSys sys, DWORD filter) {
  const DWORD bit = ProductBit(sys);
  // Clients whose product has no box of its own share kOtherBox, whereas DocumentPasses tests
  // their own bit and keeps kOtherSystems for kBeyond.
  if ((bit & kBoxProducts) != 0) return (bit & filter) != 0;
  return (filter & kOtherBox) != 0;
}

bool DocumentPasses(TaxSys sys, DWORD filter) {
  // A document without a system passes even a filter of 0.
  if (sys == tsNone) return true;
  const DWORD bit = ProductBit(sys);
  if (bit == kBeyond) return (filter & kOtherSystems) != 0;
  return (bit & filter) != 0;
}

}  // namespace host::prod
