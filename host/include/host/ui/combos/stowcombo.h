// The cabinet's data locations in a combo: each data location of the profile that has a cabinet
// path (locations.ini, "cabinet") is one row "<name> (<cabinet path>)", with the location's id as
// the row's item data. The Backup dialog's "Stowcase:" combo and the Restore dialog's cabinet
// data-location combo are filled this way, and a row's text gives its path back.
#pragma once

#include <afx/controls.h>
#include <afx/string.h>

namespace stow {

// Fills the combo (emptied first) and selects the row whose cabinet path is the data path
// (ignoring case and the trailing backslash), else row 0. TRUE when a row is selected.
BOOL initDataLocationsCombo(CComboBox* pCombo, const CString& strDataPath);

// The cabinet path a row's text names: what stands between its last " (" and the closing ")",
// ending with a backslash. FALSE, and *pPath emptied, for a text that names none.
BOOL getPathFromDataLocsStr(LPCTSTR text, CString* pPath);

// A row's text for a data location name and its cabinet path.
CString DataLocsStr(LPCTSTR name, LPCTSTR path);

}  // namespace stow
