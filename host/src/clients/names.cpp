/*
 * Builds and takes apart client file names: a system character, the ID's base name, a kind, then a
 * dot, a state and the year digit. Building and parsing both fold the legacy individual system
 * into the current one, so the two directions agree. ZIP and export names follow patterns of their
 * own.
 */
#include "host/clients/names.h"

#include "host/files/files.h"

namespace host {

CString StdFileName(TaxSys sys, const CTaxCID& id, LPCTSTR kind, LPCTSTR state) {
  CString name;
  name += cSysToSysChar(sys == tsIndividualLegacy ? tsIndividual : sys);
  name += id.GetCltFNmBase();
  name += kind;
  name += '.';
  name += state;
  name += kYearDigit;
  return name;
}

CString GeneralFilePattern(const CTaxCID& id) {
  return CString("?") + id.GetCltFNmBase() + kGeneralKind + "." + kFederal + kYearDigit;
}

TaxSys SysOfGeneralFileName(const CString& name) {
  if (name.IsEmpty()) return tsNone;
  const TaxSys sys = tsSysCharToSys(name[0]);
  return sys == tsIndividualLegacy ? tsIndividual : sys;
}

CString StateOfFileName(const CString& name) {
  // The extension counts with its dot, so ".CA" plus the year digit has length 4 and Mid(1, 2)
  // gives "CA".
  const CString ext = vek_core_library::Path(name).extension();
  if (ext.GetLength() != 4 || ext[3] != kYearDigit) return CString();
  return ext.Mid(1, 2);
}

CString ZipFileName(TaxSys sys, const CTaxCID& id) {
  return CString(cSysToZipDigit(sys)) + id.GetString() + kZipExtension;
}

bool IsZipFileName(const CString& name, CTaxCID* id) {
  const vek_core_library::Path path(name);
  if (name.IsEmpty() || name[0] < '0' || name[0] > '9' || path.extension().CompareNoCase(kZipExtension) != 0)
    return false;
  // The leading digit is skipped, not decoded, because several systems share one digit.
  const CString stem = path.fnm().Mid(1);
  if (!CTaxCID::bIsValCID(stem)) return false;
  if (id != nullptr) id->SetData(stem);
  return true;
}

CString ExportFileName(char kind, const CTaxCID& id, const VEKDataType::CVekDate& date) {
  CString name;
  name += kind;
  name += id.GetCltFNmBase();
  name += "XP.";
  if (date.IsValid()) {
    CString year;
    year.Format("Q%02d", date.GetYear() % 100);
    name += year;
  } else {
    name += "QEL";
  }
  return name;
}

}  // namespace host
