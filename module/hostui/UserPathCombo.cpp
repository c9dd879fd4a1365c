/*
 * Keeps a list of folders as one joined text per tag in the user's settings. Loading splits that
 * text into rows; adding a folder changes the rows and then writes them all back, replacing the
 * stored text. So initUserPathCombo has to run before AddUserPath, or the folders remembered
 * earlier are lost.
 */
#include "module/hostui/UserPathCombo.h"

#include "host/profile/tax.h"
#include "module/hostui/FolderPickDlg.h"

namespace {

constexpr char kSeparator = '|';

}  // namespace

CString CUserPathCombo::SettingName(int nTag) {
  CString name;
  name.Format("userPaths%d", nTag);
  return name;
}

std::vector<CString> CUserPathCombo::RememberedPaths(int nTag) {
  std::vector<CString> paths;
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) return paths;
  const CString joined = settings->GetFocusOption(SettingName(nTag));
  int start = 0;
  while (start < joined.GetLength()) {
    int end = joined.Find(kSeparator, start);
    if (end < 0) end = joined.GetLength();
    // Empty pieces are dropped: "A||B" gives A and B.
    if (end > start) paths.push_back(joined.Mid(start, end - start));
    start = end + 1;
  }
  return paths;
}

void CUserPathCombo::initUserPathCombo() {
  ResetContent();
  for (const CString& path : RememberedPaths(m_nTag)) {
    if (GetCount() >= m_nMaxEntries) break;
    AddString(path);
  }
  if (GetCount() > 0) SetCurSel(0);
}

BOOL CUserPathCombo::RunDirPickDialog() {
  CString start;
  if (GetCurSel() >= 0) GetLBText(GetCurSel(), start);
  CFolderPickDlg picker(start, GetParent());
  if (picker.DoModal() != IDOK) return FALSE;
  AddUserPath(picker.GetFolder());
  return TRUE;
}

void CUserPathCombo::AddUserPath(LPCTSTR path) {
  const CString folder(path != nullptr ? path : "");
  if (folder.IsEmpty() || folder.Find(kSeparator) >= 0) return;
  // Runs from the last row up, so that deleting a row does not shift the rows still to be
  // compared.
  for (int row = GetCount() - 1; row >= 0; --row) {
    CString listed;
    GetLBText(row, listed);
    if (listed.CompareNoCase(folder) == 0) DeleteString(static_cast<UINT>(row));
  }
  InsertString(0, folder);
  while (GetCount() > m_nMaxEntries) DeleteString(static_cast<UINT>(GetCount() - 1));
  SetCurSel(0);
  Remember();
}

// Without the user's settings the list lives only in the combo and nothing is stored.
void CUserPathCombo::Remember() const {
  CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) return;
  CString joined;
  for (int row = 0; row < GetCount(); ++row) {
    CString listed;
    GetLBText(row, listed);
    if (row > 0) joined += kSeparator;
    joined += listed;
  }
  settings->PutFocusOption(SettingName(m_nTag), joined);
  settings->FlushUMSC();
}
