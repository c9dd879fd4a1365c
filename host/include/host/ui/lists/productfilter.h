// The product filter: which tax systems the client and document lists show, as the check boxes
// "10&40", "11&20", "10&65", "104&1" and "Ot&her" of the focus panel set it.
//
// Every tax system has one bit. The four boxes name four products; the five other systems that a
// backup location keeps have a bit each under "Ot&her"; every system beyond them (payroll, 1099,
// ...) and the reference of no system share one last bit:
//
//   0x001 1040 (tsIndividual, and tsIndividualLegacy)   0x010 1120S (tsSCorporation)
//   0x002 1065 (tsPartnership)                          0x020 990 (tsExempt)
//   0x004 1120 (tsCorporation)                          0x040 706 (tsEstate)
//   0x008 1041 (tsFiduciary)                            0x080 709 (tsGift)
//                                                       0x100 5500 (tsEmployeePlan)
//                                                       0x200 any other system, and tsNone
//
// A client list's filter takes "Ot&her" as one choice (the box sets or clears 0xF0): a client of a
// system beyond the four boxes is shown when any of the bits 0xF0 is set. A document list keeps one
// bit per other system (the document lists decide which of them "Ot&her" sets): a document of one
// of the nine systems is shown when its own bit is set, one of any other system when any of the
// five other bits is, and the firm's own documents (no system) always.
#pragma once

#include <win32/types.h>

#include "host/clients/taxsys.h"

namespace host::prod {

inline constexpr DWORD k1040 = 0x001;
inline constexpr DWORD k1065 = 0x002;
inline constexpr DWORD k1120 = 0x004;
inline constexpr DWORD k1041 = 0x008;
inline constexpr DWORD kBoxProducts = 0x00F;   // the four named products
inline constexpr DWORD kOtherBox = 0x0F0;      // what "Ot&her" sets in a client filter
inline constexpr DWORD kOtherSystems = 0x1F0;  // the five other systems' bits
inline constexpr DWORD kBeyond = 0x200;        // every other system, and no system
inline constexpr DWORD kKeptSystems = 0x1FF;   // the nine systems a backup location keeps
inline constexpr DWORD kEverything = 0xFFFF;

DWORD ProductBit(TaxSys sys);
bool ClientPasses(TaxSys sys, DWORD filter);
bool DocumentPasses(TaxSys sys, DWORD filter);

}  // namespace host::prod
