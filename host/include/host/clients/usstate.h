// The states of the United States (and DC) by postal code, as client state returns name them.
#pragma once

#include <afx/string.h>

class CState {
 public:
  // "CA" -> "California" (any case); "" for a code that is not a state's.
  static CString CnvPCToStateName(LPCTSTR postalCode);
  static bool IsPostalCode(LPCTSTR postalCode);
};
