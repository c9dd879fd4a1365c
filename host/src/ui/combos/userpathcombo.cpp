/*
 * Keeps a combo box of recently used folders, newest on top, backed by one string in the user's
 * settings. The rows are the working copy: initUserPathCombo loads them, AddUserPath edits them
 * and Remember writes them back joined by '|'. A folder enters through the picker or through
 * commitCurrentPath, and both end in AddUserPath. The tag, or a later forceChange, decides which
 * setting a combo works on.
 */
#include "host/ui/combos/userpathcombo.h"

#include "host/profile/tax.h"
#include "host/ui/prompts/folderpick.h"
#include "../typed_location.h"

IMPLEMENT_DYNAMIC(CUserPathCombo, CComboBox)

namespace {

constexpr char kSeparator = '|';

CString LabelOfTag(int nTag) { return nTag == 1 ? CString("Backup location") : CString(); }

}  // namespace

CUserPathCombo::CUserPathCombo(int nTag, int nMaxEntries)
    : m_nTag(nTag), m_nMaxEntries(nMaxEntries), m_strKey(KeyOfTag(nTag)), m_strLabel(LabelOfTag(nTag)) {}

CString CUserPathCombo::KeyOfTag(int nTag) {
  CString name;
  name.Format("userPaths%d", nTag);
  return name;
}

std::vector<CString> CUserPathCombo::RememberedPaths(int nTag) { return RememberedPaths(KeyOfTag(nTag)); }

// Splits the stored string at the separator and drops empty pieces, so "a||b" gives a and b.
// Absent settings or a null key give an empty list.
std::vector<CString> CUserPathCombo::RememberedPaths(LPCTSTR key) {
  std::vector<CString> paths;
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr || key == nullptr) return paths;
  const CString joined = settings->GetFocusOption(key);
  int start = 0;
  while (start < joined.GetLength()) {
    int end = joined.Find(kSeparator, start);
    // The last piece has no separator behind it; it ends with the string, and start then moves
    // past the end and stops the loop.
    if (end < 0) end = joined.GetLength();
    if (end > start) paths.push_back(joined.Mid(start, end - start));
    start = end + 1;
  }
  return paths;
}

void CUserPathCombo::forceChange(LPCTSTR label, LPCTSTR key, int nMaxEntries) {
  m_strLabel = label != nullptr ? label : "";
  // An empty key or a maximum below 1 keeps the current value, whereas a null label clears the
  // label.
  if (key != nullptr && *key != '\0') m_strKey = key;
  if (nMaxEntries > 0) m_nMaxEntries = nMaxEntries;
  if (GetSafeHwnd() != nullptr) initUserPathCombo();
}

void CUserPathCombo::initUserPathCombo() {
  ResetContent();
  for (const CString& path : RememberedPaths(m_strKey)) {
    if (GetCount() >= m_nMaxEntries) break;
    AddString(path);
  }
  if (GetCount() > 0) SetCurSel(0);
}

BOOL CUserPathCombo::RunDirPickDialog() {
  // The picker starts on what the combo shows: the selected folder, or the one the person typed.
  CString start;
  GetWindowText(start);
  start.Trim();
  CString label;
  if (!m_strLabel.IsEmpty()) label.Format("Choose the %s:", m_strLabel.GetString());
  CFolderPickDlg picker(start, GetParent(), label.IsEmpty() ? nullptr : label.GetString());
  if (picker.DoModal() != IDOK) return FALSE;
  AddUserPath(picker.GetFolder());
  return TRUE;
}

BOOL CUserPathCombo::commitCurrentPath() {
  CString typed;
  GetWindowText(typed);
  typed.Trim();
  const CString folder = CFolderPickDlg::ExistingFolder(typed);
  if (folder.IsEmpty()) return FALSE;
  AddUserPath(folder);
  return TRUE;
}

void CUserPathCombo::TakeTypedPath() {
  CString typed;
  GetWindowText(typed);
  typed.Trim();
  // Only text that starts with '/' is converted, and an empty result leaves the text as typed. The
  // empty test has to come before the look at the first character.
  if (typed.IsEmpty() || typed[0] != '/') return;
  const CString location = host::ui::PersonLocation(typed);
  if (!location.IsEmpty()) SetWindowText(location);
}

void CUserPathCombo::OnReflectedCommand(UINT nCode) {
  if (nCode == CBN_KILLFOCUS) TakeTypedPath();
}

void CUserPathCombo::AddUserPath(LPCTSTR path) {
  const CString folder(path != nullptr ? path : "");
  // A path that holds the separator would come back as two entries on the next load.
  if (folder.IsEmpty() || folder.Find(kSeparator) >= 0) return;
  // Runs from the last row up, so that a deletion does not shift the rows still to be compared.
  for (int row = GetCount() - 1; row >= 0; --row) {
    CString listed;
    GetLBText(row, listed);
    if (listed.CompareNoCase(folder) == 0) DeleteString(static_cast<UINT>(row));
  }
  // With the newest on top, trimming from the bottom drops the oldest: with a maximum of 3 and
  // rows a, b, c, adding d leaves d, a, b.
  InsertString(0, folder);
  while (GetCount() > m_nMaxEntries) DeleteString(static_cast<UINT>(GetCount() - 1));
  SetCurSel(0);
  Remember();
}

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
  settings->PutFocusOption(m_strKey, joined);
  settings->FlushUMSC();
}
