/*
 * Turns two-letter postal codes into state names through one constant table, which holds the fifty
 * states and the District of Columbia. The check for a valid code is built on the same lookup, so
 * a row added to the table changes both answers at once.
 */
#include "host/clients/usstate.h"

#include <strings.h>

namespace {

struct StateName {
  const char* code;
  const char* name;
};

constexpr StateName kStates[] = {
    {"AL", "Alabama"},       {"AK", "Alaska"},        {"AZ", "Arizona"},        {"AR", "Arkansas"},
    {"CA", "California"},    {"CO", "Colorado"},      {"CT", "Connecticut"},    {"DE", "Delaware"},
    {"DC", "District of Columbia"}, {"FL", "Florida"}, {"GA", "Georgia"},        {"HI", "Hawaii"},
    {"ID", "Idaho"},         {"IL", "Illinois"},      {"IN", "Indiana"},        {"IA", "Iowa"},
    {"KS", "Kansas"},        {"KY", "Kentucky"},      {"LA", "Louisiana"},      {"ME", "Maine"},
    {"MD", "Maryland"},      {"MA", "Massachusetts"}, {"MI", "Michigan"},       {"MN", "Minnesota"},
    {"MS", "Mississippi"},   {"MO", "Missouri"},      {"MT", "Montana"},        {"NE", "Nebraska"},
    {"NV", "Nevada"},        {"NH", "New Hampshire"}, {"NJ", "New Jersey"},     {"NM", "New Mexico"},
    {"NY", "New York"},      {"NC", "North Carolina"}, {"ND", "North Dakota"},  {"OH", "Ohio"},
    {"OK", "Oklahoma"},      {"OR", "Oregon"},        {"PA", "Pennsylvania"},   {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"}, {"TN", "Tennessee"},      {"TX", "Texas"},
    {"UT", "Utah"},          {"VT", "Vermont"},       {"VA", "Virginia"},       {"WA", "Washington"},
    {"WV", "West Virginia"}, {"WI", "Wisconsin"},     {"WY", "Wyoming"},
};

}  // namespace

CString CState::CnvPCToStateName(LPCTSTR postalCode) {
  if (postalCode == nullptr) return CString();
  // The comparison ignores case, so "ny" and "NY" both give "New York". A code without a row, such
  // as "PR", gives an empty string.
  for (const StateName& state : kStates)
    if (strcasecmp(state.code, postalCode) == 0) return state.name;
  return CString();
}

// Relies on each row having a non-empty name; null is answered with false by way of the empty
// result.
bool CState::IsPostalCode(LPCTSTR postalCode) { return !CnvPCToStateName(postalCode).IsEmpty(); }
