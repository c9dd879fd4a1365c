// The names of a client's standard files (docs/host.md, "Standard file names"):
//   <system character> <five-character ID> <two-letter kind> "." <state> "9"
// where the state is "US" for the federal return and a postal code for a state return.
#pragma once

#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/taxsys.h"
#include "host/clients/vekdate.h"

namespace host {

constexpr char kYearDigit = '9';
constexpr const char* kFederal = "US";
constexpr const char* kGeneralKind = "NG";
constexpr const char* kNotesKind = "NT";
constexpr const char* kReturnKinds[] = {"RT", "WK", "PR"};  // return data, worksheets, forms

// One standard file name.
CString StdFileName(TaxSys sys, const CTaxCID& id, LPCTSTR kind, LPCTSTR state = kFederal);
// "?" + five-character ID + "NG.US9": the client's general file under any system character.
CString GeneralFilePattern(const CTaxCID& id);
// The system a standard file name starts with; '0' names the 1040 record (tsIndividual), and
// 'C' and 'D' (exports, depreciation data) none.
TaxSys SysOfGeneralFileName(const CString& name);
// The state of a standard file name ("US" or a postal code), "" when it is not one.
CString StateOfFileName(const CString& name);

// The client archive: the system's digit (value modulo 10), the ID, ".ZIP".
constexpr const char* kZipExtension = ".ZIP";
CString ZipFileName(TaxSys sys, const CTaxCID& id);
// Whether a name is a client archive's (a digit, a valid ID, ".ZIP"); *id gets the ID.
bool IsZipFileName(const CString& name, CTaxCID* id);
// The client export: the kind character, the five-character ID, "XP", then ".QEL" for the current
// year or ".Q" + two-digit year for a given date's year.
CString ExportFileName(char kind, const CTaxCID& id, const VEKDataType::CVekDate& date);

}  // namespace host
