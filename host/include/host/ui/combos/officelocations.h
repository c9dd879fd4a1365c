// ZDOfficeLocationsCombo: the combo of the firm's data locations, by name, as the Backup and
// Restore dialogs show it ("From data location:", "To data location:").
//
// Each row is a data location of the profile (locations.ini): its name as the text and its id as
// the row's item data (a host path id that CSysPath::GetPathInfo takes). Choosing a row changes
// nothing by itself; setSelectionAsFirmPath makes the selected row's location the one the host
// works in.
#pragma once

#include "host/clients/vekdate.h"
#include "host/ui/combos/enhcombo.h"

class ZDOfficeLocationsCombo : public CEnhCombo {
  DECLARE_DYNAMIC(ZDOfficeLocationsCombo)

 public:
  static CEnhCombo* New() { return new ZDOfficeLocationsCombo; }

  // Lists every data location and selects the row of *pLocationId when it is given and known,
  // else (with bSelectCurrent) the current data location's; *pText (when given) receives the
  // selected row's text. TRUE when a row is selected.
  BOOL initDataLocationsCombo(VEKDataType::CVekStr* pText, const DWORD* pLocationId, bool bSelectCurrent);

  // Makes the selected row's data location the current one (CSysPath::SetCurrent, remembered in
  // the profile); the host's client list follows it, and is built from the location's client
  // folders when the location has none listed yet. With option 1 the application's frame title
  // follows too (the host service "UpdateFrameTitle"). Answers 0 when no row is selected or the
  // host knows no such location, and changes nothing then.
  int setSelectionAsFirmPath(int nOption);

  // The data location id of the selected row; 0 for none.
  DWORD GetSelectedLocation() const;
};
