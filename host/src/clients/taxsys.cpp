/*
 * Translates between tax systems, entity types, their one-character codes and their display names.
 * Two constant tables hold the facts: systems are looked up by position, entities by a search.
 * Values that are not found give a neutral answer, such as tsNone, teUnknown, a blank or an empty
 * string, so callers have to test for it.
 */
#include "host/clients/taxsys.h"

#include <cctype>

namespace {

struct SysInfo {
  TaxSys sys;
  char ch;
  LPCSTR name;
};

// The characters never include 'D' (depreciation files) or 'C' (client exports), so that a file's
// first character tells whose it is.
constexpr SysInfo kSystems[kTaxSysCount] = {
    {tsIndividual, '4', "1040"},        {tsIndividualLegacy, '0', "1040"},
    {tsCorporation, '1', "1120"},       {tsSCorporation, 'S', "1120S"},
    {tsPartnership, '5', "1065"},       {tsFiduciary, 'F', "1041"},
    {tsExempt, '9', "990"},             {tsEstate, '7', "706"},
    {tsGift, '8', "709"},               {tsPayroll, 'Y', "Payroll"},
    {tsInfoReturns, 'W', "1099"},       {tsPlanner, 'L', "Planner"},
    {tsOrganizer, 'O', "Organizer"},    {tsAmortization, 'A', "Amortization"},
    {tsFixedAssets, 'X', "Fixed Assets"}, {tsEmployeePlan, 'P', "5500"},
    {tsPrivateFoundation, 'N', "990-PF"}, {tsNonresident, 'R', "1040NR"},
    {tsForeignCorporation, 'G', "1120-F"}, {tsStateOnly, 'T', "State Only"},
    {tsCity, 'K', "City"},
};

struct EntInfo {
  TaxEnt ent;
  char ch;
  TaxSys sys;
  LPCSTR form;
};

// Only these entities have a row; for the others tsEntToSys gives tsNone and lpstrAltSysEntToStr
// falls back to the system's name.
constexpr EntInfo kEntities[] = {
    {teIndividual, 'I', tsIndividual, "1040"},   {teCorporation, 'C', tsCorporation, "1120"},
    {teSCorporation, 'S', tsSCorporation, "1120S"}, {tePartnership, 'P', tsPartnership, "1065"},
    {teFiduciary, 'F', tsFiduciary, "1041"},     {teExempt, 'E', tsExempt, "990"},
    {teEstate, 'T', tsEstate, "706"},            {teGift, 'G', tsGift, "709"},
    {teEmployeePlan, 'B', tsEmployeePlan, "5500"},
};

// The enum value is the row's index, so kSystems must stay in the order of the enum. A row out of
// place would give another system's character and name.
const SysInfo* FindSys(TaxSys sys) {
  const int value = static_cast<int>(sys);
  if (value < 0 || value >= kTaxSysCount) return nullptr;
  return &kSystems[value];
}

const EntInfo* FindEnt(TaxEnt ent) {
  for (const EntInfo& info : kEntities)
    if (info.ent == ent) return &info;
  return nullptr;
}

}  // namespace

const TaxSys mptsTaxSys[kTaxSysCount] = {
    tsIndividual,   tsIndividualLegacy, tsCorporation,  tsSCorporation,      tsPartnership,
    tsFiduciary,    tsExempt,           tsEstate,       tsGift,              tsPayroll,
    tsInfoReturns,  tsPlanner,          tsOrganizer,    tsAmortization,      tsFixedAssets,
    tsEmployeePlan, tsPrivateFoundation, tsNonresident, tsForeignCorporation, tsStateOnly,
    tsCity,
};

bool bIsValTaxSys(int value) { return value >= 0 && value < kTaxSysCount; }

TaxSys tsEntToSys(TaxEnt entity) {
  const EntInfo* info = FindEnt(entity);
  return info != nullptr ? info->sys : tsNone;
}

char cSysToSysChar(TaxSys sys) {
  const SysInfo* info = FindSys(sys);
  return info != nullptr ? info->ch : '\0';
}

TaxSys tsSysCharToSys(char ch) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const SysInfo& info : kSystems)
    if (info.ch == upper) return info.sys;
  return tsNone;
}

// The digit is the last one of the enum value, so values 3 and 13 both give '3' and the system
// cannot be recovered from it. An invalid system gives '0', the same as value 0.
char cSysToZipDigit(TaxSys sys) {
  const int value = static_cast<int>(sys);
  return bIsValTaxSys(value) ? static_cast<char>('0' + value % 10) : '0';
}

LPCSTR lpstrSysToStr(TaxSys sys) {
  const SysInfo* info = FindSys(sys);
  return info != nullptr ? info->name : "";
}

LPCSTR lpstrAltSysEntToStr(TaxSys sys, TaxEnt entity) {
  const EntInfo* info = FindEnt(entity);
  return info != nullptr ? info->form : lpstrSysToStr(sys);
}

TaxEnt teFedEntCharToEnt(char ch) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const EntInfo& info : kEntities)
    if (info.ch == upper) return info.ent;
  return teUnknown;
}

char cFedEntToChar(TaxEnt entity) {
  const EntInfo* info = FindEnt(entity);
  return info != nullptr ? info->ch : ' ';
}
