// The host's combos of offices, data locations and cabinet data locations.
#include <afx/controls.h>
#include <afx/wnd.h>

#include "host/app/app.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "host/ui/combos/enhcombo.h"
#include "host/ui/combos/officelocations.h"
#include "host/ui/combos/stowcombo.h"

IMPLEMENT_DYNAMIC(ZDOfficeLocationsCombo, CEnhCombo)

namespace {

// Adds a row: through the enhanced combo when it is one, so that it can select its bound value.
int AddRow(CComboBox& combo, const CString& text, DWORD data) {
  if (auto* enhanced = DYNAMIC_DOWNCAST(CEnhCombo, &combo))
    return enhanced->AddRowData(CVekComboListRowData(static_cast<int>(data), text));
  const int row = combo.AddString(text);
  if (row >= 0) combo.SetItemData(row, data);
  return row;
}

// Takes the path by value, so the caller's text stays unchanged.
CString Terminated(CString path) {
  TermPath(path, 1);
  return path;
}

}  // namespace

// ---- offices

BOOL COfficeIO::setupOfficeCombo(CComboBox& combo) const {
  if (combo.GetSafeHwnd() == nullptr) return FALSE;
  combo.ResetContent();
  // The item data is the name's position in GetNames, which stays right when a sorted combo shows
  // the names in another order.
  DWORD index = 0;
  for (const CString& name : GetNames()) AddRow(combo, name, index++);
  return TRUE;
}

BOOL COfficeIO::setupOfficeCombo(CWnd* pDialog, int nID) const {
  if (pDialog == nullptr) return FALSE;
  // Gives null for a missing control as well as for one that is no combo box, and both end in
  // FALSE.
  auto* combo = DYNAMIC_DOWNCAST(CComboBox, pDialog->GetDlgItem(nID));
  return combo != nullptr ? setupOfficeCombo(*combo) : FALSE;
}

// ---- data locations

BOOL ZDOfficeLocationsCombo::initDataLocationsCombo(VEKDataType::CVekStr* pText, const DWORD* pLocationId,
                                                    bool bSelectCurrent) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  RemoveAllRowData();
  CSysPath* paths = CTax::inst().SysPath();
  for (const DWORD id : paths->GetIDs()) {
    CPathInfo info;
    // A location whose details cannot be fetched gets no row.
    if (paths->GetPathInfo(id, &info)) AddRow(*this, info.m_strName, id);
  }
  // 0 stands for no location, so the first search below is skipped for it.
  DWORD wanted = 0;
  if (pLocationId != nullptr) wanted = *pLocationId;
  int row = -1;
  for (int i = 0; wanted != 0 && i < GetCount(); ++i)
    if (GetItemData(i) == wanted) row = i;
  // The current location is tried only when the wanted one has no row and the caller allows it.
  for (int i = 0; row < 0 && bSelectCurrent && i < GetCount(); ++i)
    if (GetItemData(i) == paths->GetCurrentID()) row = i;
  // With row still -1 this clears the selection, and pText then receives an empty text.
  SetCurSel(row);
  if (pText != nullptr) {
    CString text;
    if (row >= 0) GetLBText(row, text);
    *pText = text;
  }
  return row >= 0 ? TRUE : FALSE;
}

// Answers the location id and not the row; 0 means that there is no window or no selection.
DWORD ZDOfficeLocationsCombo::GetSelectedLocation() const {
  const int row = GetSafeHwnd() != nullptr ? GetCurSel() : -1;
  return row >= 0 ? static_cast<DWORD>(GetItemData(row)) : 0;
}

// Returns 1 once the selected location is current, and 0 when nothing is selected or the switch is
// refused.
int ZDOfficeLocationsCombo::setSelectionAsFirmPath(int nOption) {
  const DWORD id = GetSelectedLocation();
  CSysPath* paths = CTax::inst().SysPath();
  if (id == 0) return 0;
  // SetCurrent is called only for a location that is not current already.
  if (paths->GetCurrentID() != id && !paths->SetCurrent(id)) return 0;
  // A location the host has not listed yet is listed from its client folders.
  CCltList* clients = CTax::inst().CltList();
  if (clients->GetCount() == 0) clients->Rebuild();
  if (nOption == 1) wtxGetApp()->Mods()->InvokeService("UpdateFrameTitle", nullptr, nullptr);
  return 1;
}

// ---- cabinet data locations

namespace stow {

// Builds the row text that getPathFromDataLocsStr takes apart, so the two must change together.
// Null parts count as empty.
CString DataLocsStr(LPCTSTR name, LPCTSTR path) {
  CString text;
  text.Format("%s (%s)", name != nullptr ? name : "", path != nullptr ? path : "");
  return text;
}

// Takes the path from the last bracket on: "Main (C:\data)" has its '(' at 5 and length 14, so 7
// characters from 6 give "C:\data", which is then terminated. A name with brackets of its own, as
// in "Old (2) (D:\x)", does no harm. On failure *pPath is left empty.
BOOL getPathFromDataLocsStr(LPCTSTR text, CString* pPath) {
  if (pPath == nullptr) return FALSE;
  pPath->Empty();
  const CString row(text != nullptr ? text : "");
  const int open = row.ReverseFind('(');
  // open < 1 covers both a missing bracket and one without a name before it; the length check asks
  // for at least one character between the brackets.
  if (open < 1 || row[open - 1] != ' ' || row.GetLength() < open + 3 || row[row.GetLength() - 1] != ')') return FALSE;
  CString path = row.Mid(open + 1, row.GetLength() - open - 2);
  path.Trim();
  if (path.IsEmpty()) return FALSE;
  *pPath = Terminated(path);
  return TRUE;
}

// Returns TRUE when a row is selected at the end, even if strDataPath matched none.
BOOL initDataLocationsCombo(CComboBox* pCombo, const CString& strDataPath) {
  if (pCombo == nullptr || pCombo->GetSafeHwnd() == nullptr) return FALSE;
  pCombo->ResetContent();
  CSysPath* paths = CTax::inst().SysPath();
  // Both sides of the comparison get the same ending, so a path given without its terminator still
  // matches.
  const CString wanted = strDataPath.IsEmpty() ? CString() : Terminated(strDataPath);
  DWORD wantedId = 0;
  for (const DWORD id : paths->GetIDs()) {
    CPathInfo info;
    // Locations without this path are left out of the list.
    if (!paths->GetPathInfo(id, &info) || info.m_strPath3.IsEmpty()) continue;
    AddRow(*pCombo, DataLocsStr(info.m_strName, Terminated(info.m_strPath3)), id);
    // The first matching location wins when several share a path.
    if (wantedId == 0 && !wanted.IsEmpty() && Terminated(info.m_strPath3).CompareNoCase(wanted) == 0) wantedId = id;
  }
  // Rows are found by their location id: a sorted combo places them by text.
  int selected = pCombo->GetCount() > 0 ? 0 : -1;
  // Without a match the first row stays selected; an empty combo gets -1.
  for (int row = 0; wantedId != 0 && row < pCombo->GetCount(); ++row)
    if (pCombo->GetItemData(row) == wantedId) selected = row;
  pCombo->SetCurSel(selected);
  return selected >= 0 ? TRUE : FALSE;
}

}  // namespace stow
