// Tax systems (the kinds of return a client is kept under) and federal entities, with the
// characters and texts the host names them by. The tables are in docs/host.md.
#pragma once

#include <win32/types.h>

// A tax system. The values are stored in client records and in archive names; never renumber.
enum TaxSys : int {
  tsIndividual = 0,        // 1040
  tsIndividualLegacy = 1,  // 1040 data of the old layout; its general record is the 1040 one
  tsCorporation = 2,       // 1120
  tsSCorporation = 3,      // 1120S
  tsPartnership = 4,       // 1065
  tsFiduciary = 5,         // 1041
  tsExempt = 6,            // 990
  tsEstate = 7,            // 706
  tsGift = 8,              // 709
  tsPayroll = 9,
  tsInfoReturns = 10,      // 1099 and W-2
  tsPlanner = 11,
  tsOrganizer = 12,
  tsAmortization = 13,
  tsFixedAssets = 14,
  tsEmployeePlan = 15,     // 5500
  tsPrivateFoundation = 16,  // 990-PF
  tsNonresident = 17,      // 1040NR
  tsForeignCorporation = 18,  // 1120-F
  tsStateOnly = 19,
  tsCity = 20,
  tsNone = 99999,
};

// A federal entity, as the general record stores it in one character.
enum TaxEnt : int {
  teIndividual = 0,
  teCorporation = 1,
  teSCorporation = 2,
  tePartnership = 3,
  teUnknown = 4,  // a character the host does not know
  teFiduciary = 5,
  teExempt = 6,
  teEstate = 7,
  teGift = 8,
  teEmployeePlan = 9,
  teNone = 99999,  // a reference that names no client of the data location
};

// Every tax system in table order (tsIndividual first).
constexpr int kTaxSysCount = 21;
extern const TaxSys mptsTaxSys[kTaxSysCount];

// The tax system an entity files under; tsNone for teUnknown and teNone.
TaxSys tsEntToSys(TaxEnt entity);
// The character that starts the names of the system's standard files; '\0' for tsNone.
char cSysToSysChar(TaxSys sys);
// The system whose files start with the character (any case); tsNone when none does. '0' gives
// tsIndividualLegacy.
TaxSys tsSysCharToSys(char ch);
// The digit that starts the name of a client archive of the system: the value modulo 10.
char cSysToZipDigit(TaxSys sys);
// The system's name ("1040", "1120S" ...); "" for a value outside the table.
LPCSTR lpstrSysToStr(TaxSys sys);
// The return an entity files, as the lists show it ("1120S"); the system's name when the entity
// names none.
LPCSTR lpstrAltSysEntToStr(TaxSys sys, TaxEnt entity);
// The entity of a general-record character (any case); teUnknown for any other character.
TaxEnt teFedEntCharToEnt(char ch);
// The general-record character of an entity; ' ' for teUnknown and teNone.
char cFedEntToChar(TaxEnt entity);
// Whether the value is one of the table's systems.
bool bIsValTaxSys(int value);

namespace zdaxProd {
// The product's name for the same numbering.
using TaxSys = ::TaxSys;
}  // namespace zdaxProd
