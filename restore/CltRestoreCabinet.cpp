// The Restore dialog's cabinet source: the box "Clients with backups in Stowca&se" (9132), the
// cabinet data location (9180) and version (9191), the controls they switch, and the choice of the
// cabinet kept among the user's focus options.
#include <afx/waitcursor.h>

#include "host/profile/tax.h"
#include "host/ui/combos/stowcombo.h"
#include "module/CabinetQuery.h"
#include "resources/resource.h"
#include "restore/CltRestore.h"
#include "status/PrivateMessages.h"

namespace {

constexpr const char* kRestoreText = "Res&tore";
constexpr const char* kContinueText = "Con&tinue...";

}  // namespace

// Ids without a control in the dialog are skipped, so a caller can pass a fixed list without
// testing each one.
void CCltRestore::EnableIds(std::initializer_list<int> ids, bool bEnable) {
  for (const int id : ids)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable ? TRUE : FALSE);
}

// The answer is cached for the life of the dialog. The queried flag is set before asking, so a
// "no" is remembered too and the cabinet is not asked again. The first "yes" also fills
// m_strCabinetDataPath from the user's settings.
bool CCltRestore::CabinetAvailable() {
  if (!m_bCabinetQueried) {
    m_bCabinetQueried = 1;
    m_bCabinetAvailable = IsCabinetAvailable() ? 1 : 0;
    if (m_bCabinetAvailable) {
      if (const CUsrMisc* settings = CTax::inst().UsrMisc()) m_strCabinetDataPath = settings->GetPath(0x482000);
    }
  }
  return m_bCabinetAvailable != 0;
}

// A box that is checked but disabled doesn't count, and neither does one asked about before the
// window exists. Callers can therefore use this at any time.
bool CCltRestore::CabinetBoxInEffect() const {
  const CWnd* box = GetSafeHwnd() != nullptr ? GetDlgItem(IDC_STOWCASE_SOURCE) : nullptr;
  return box != nullptr && box->IsWindowEnabled() && IsDlgButtonChecked(IDC_STOWCASE_SOURCE) == BST_CHECKED;
}

// The path is parsed out of the selected row's text, so it follows the combo itself and not
// m_strCabinetDataPath, which FollowDataLocation sets.
CString CCltRestore::GetCabinetDataPath() const {
  CString path;
  if (m_cabinetLocCombo.GetSafeHwnd() == nullptr || m_cabinetLocCombo.GetCurSel() < 0) return path;
  CString row;
  m_cabinetLocCombo.GetLBText(m_cabinetLocCombo.GetCurSel(), row);
  stow::getPathFromDataLocsStr(row, &path);
  return path;
}

void CCltRestore::UpdateCabinetControls() {
  const bool inEffect = CabinetBoxInEffect();
  EnableIds({IDC_STOWCASE_SOURCE}, CabinetAvailable());
  EnableIds({IDC_RESTORE_STOWCASE_LOCATION_LABEL, IDC_RESTORE_STOWCASE_LOCATION}, inEffect);
  // Versions apply to documents and settings; for clients the version combo stays disabled even
  // with the box in effect.
  EnableIds({IDC_STOWCASE_VERSION_LABEL, IDC_STOWCASE_VERSION}, inEffect && m_nCategory != CATEGORY_CLIENTS);
}

// Sets the state common to both sources first, then lets the branches override it, so the order
// matters. bCabinet picks the layout, while the box must also be in effect before the location and
// version controls are enabled.
void CCltRestore::SetCabinetMode(bool bCabinet) {
  const bool inEffect = CabinetBoxInEffect();
  CListCtrl& left = GetLeftList();
  EnableIds({SelectAllID()}, LGetNumItems() > 0);
  SetDlgItemText(OKID(), kRestoreText);
  // ModifyStyle takes the styles to remove first, then those to add. Single selection is cleared
  // here for every case and put back below only for clients from the cabinet.
  if (left.GetSafeHwnd() != nullptr) left.ModifyStyle(LVS_SINGLESEL, 0);
  EnableIds({IDC_STOWCASE_VERSION, IDC_STOWCASE_VERSION_LABEL}, false);

  if (bCabinet) {
    if (m_nCategory == CATEGORY_CLIENTS) {
      EnableIds({SelectAllID()}, false);
      SetDlgItemText(OKID(), kContinueText);
      // The button needs a chosen client here; the other branches leave its enabled state as it
      // was.
      EnableIds({OKID()}, m_restoreFocusList.m_rightIdx.GetSize() > 0);
      if (left.GetSafeHwnd() != nullptr) left.ModifyStyle(0, LVS_SINGLESEL);
    } else {
      EnableIds({IDC_STOWCASE_VERSION, IDC_STOWCASE_VERSION_LABEL}, inEffect);
    }
    EnableIds({IDC_RESTORE_BACKUP_LOCATION, IDC_CHANGE_BACKUP_LOCATION, IDC_REFRESH, IDC_RESTORE_BACKUP_LOCATION_LABEL,
               IDC_RESTORE_BACKUP_DATA_GROUP, IDC_PREPARER_LABEL, IDC_PREPARER},
              false);
    EnableIds({IDC_RESTORE_STOWCASE_LOCATION, IDC_RESTORE_STOWCASE_LOCATION_LABEL}, inEffect);
  } else {
    EnableIds({IDC_RESTORE_BACKUP_LOCATION, IDC_CHANGE_BACKUP_LOCATION, IDC_REFRESH, IDC_RESTORE_BACKUP_LOCATION_LABEL,
               IDC_RESTORE_BACKUP_DATA_GROUP, IDC_PREPARER_LABEL, IDC_PREPARER},
              true);
    EnableIds({IDC_RESTORE_STOWCASE_LOCATION, IDC_RESTORE_STOWCASE_LOCATION_LABEL, IDC_STOWCASE_VERSION,
               IDC_STOWCASE_VERSION_LABEL},
              false);
  }

  // Applies to both sources, hence after the branches. Nothing in this method enables these
  // filters again when the category changes.
  if (m_nCategory == CATEGORY_SYSTEM_SETTINGS)
    EnableIds({IDC_FILTER_1040, IDC_FILTER_1120, IDC_FILTER_1065, IDC_FILTER_1041, IDC_FILTER_OTHER}, false);
}

void CCltRestore::OnCabinetCheck() {
  OnFilterChanged();
  const bool inEffect = CabinetBoxInEffect();
  // Only the setting is changed here; SaveUMSCInfo is what flushes it.
  if (CUsrMisc* settings = CTax::inst().UsrMisc()) settings->PutFocusBySW(inEffect);
  if (inEffect) {
    // Set before the category handler runs, so that anything it loads sees the new source.
    m_nSourceState = SOURCE_CABINET;
    OnSelendokCategory();
    return;
  }
  // Clients chosen from the cabinet must not survive the switch, so the right side is emptied
  // before refiltering and filling the lists.
  GetFDLC()->m_rightIdx.RemoveAll();
  GetFDLC()->Refilter();
  FillLists();
  if (m_nSourceState != SOURCE_BACKUP_LOCATION) {
    m_nSourceState = SOURCE_BACKUP_LOCATION;
    OnSelendokCategory();
  }
}

void CCltRestore::OnSelendokCabinetLocation() {
  if (m_cabinetLocCombo.GetCurSel() < 0) return;
  m_cabinetLocCombo.GetLBText(m_cabinetLocCombo.GetCurSel(), m_cabinetLocText);
  RemoveAllItems();
  FillVersionCombo();
  m_versionCombo.SetCurSel(0);
  UpdateWindow();
  // Posted, not called: the emptied lists are painted by UpdateWindow first, and the reload runs
  // once this handler has returned.
  PostMessage(WM_RELOAD_LISTS, 0, 0);
}

void CCltRestore::OnSelendokVersion() {
  if (m_versionCombo.GetCurSel() >= 0) RefreshLists();
}

// Looks up the data location's cabinet folder through the row's item data, then selects the first
// row of 9180 whose text contains it. Without a folder or a matching row, the current cabinet
// location stays.
void CCltRestore::FollowDataLocation(int nRow) {
  CEnhCombo* locations = m_editMgr.GetEnhCombo(IDC_RESTORE_DATA_LOCATION);
  if (locations == nullptr || nRow < 0 || !CabinetAvailable()) return;
  const CWaitCursor wait;
  CPathInfo info;
  if (!CTax::inst().SysPath()->GetPathInfo(static_cast<DWORD>(locations->GetItemData(nRow)), &info)) return;
  const CString folder = info.m_strPath3;  // the location's cabinet folder, which its row in 9180 names
  if (folder.IsEmpty()) return;
  for (int row = 0; row < m_cabinetLocCombo.GetCount(); ++row) {
    CString text;
    m_cabinetLocCombo.GetLBText(row, text);
    if (text.Find(folder) < 0) continue;
    m_cabinetLocCombo.SetCurSel(row);
    m_strCabinetDataPath = folder;
    m_cabinetLocText = text;
    // With a backup location as the source, only the selection moves and the loaded lists are
    // kept.
    if (m_nSourceState == SOURCE_CABINET) RefreshLists();
    return;
  }
}

// ---- the cabinet among the focus options

void CCltRestore::SaveUMSCInfo() {
  CCltFocusDblLstCtrl::SaveUMSCInfo();
  if (CUsrMisc* settings = CTax::inst().UsrMisc()) {
    settings->PutFocusBySW(CabinetBoxInEffect());
    // Flushed last, so that the cabinet choice is included.
    settings->FlushUMSC();
  }
}

void CCltRestore::ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  if (m_nMode != MODE_RESTORE || m_nCategory != CATEGORY_CLIENTS) return;
  CCltFocusDblLstCtrl::ResetFocusOptions(pOptions);
  // While the dialog initialises, only the base options are reset; the source and lists are left
  // alone.
  if (m_bInitialising) return;
  // The box and m_nSourceState are changed together before the reload, because list code consults
  // either of them.
  CheckDlgButton(IDC_STOWCASE_SOURCE, BST_UNCHECKED);
  m_nSourceState = SOURCE_BACKUP_LOCATION;
  RefreshLists();
  SetCabinetMode(false);
  if (m_cltRefs.empty()) BldCltList(&m_cltRefs, nullptr, 1, 0, nullptr, 1, 0, nullptr);
}

void CCltRestore::RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  if (m_nMode != MODE_RESTORE || m_nCategory != CATEGORY_CLIENTS) return;
  CCltFocusDblLstCtrl::RestoreFocusOptions(pOptions);
  // During initialisation the stored cabinet choice is applied only if the last scan found
  // clients.
  if (m_bInitialising && !m_bLastScanFound) return;
  if (const CUsrMisc* settings = CTax::inst().UsrMisc()) {
    const bool fromCabinet = settings->bGetFocusBySW();
    CheckDlgButton(IDC_STOWCASE_SOURCE, fromCabinet ? BST_CHECKED : BST_UNCHECKED);
    m_nSourceState = fromCabinet ? SOURCE_CABINET : SOURCE_BACKUP_LOCATION;
    // During initialisation only the box and the source state are set here, with no reload.
    if (!m_bInitialising) {
      RefreshLists();
      if (m_nSourceState == SOURCE_BACKUP_LOCATION) SetCabinetMode(false);
    }
  }
  UpdateCabinetControls();
}

BOOL CCltRestore::EnableRevertButton(BOOL bUpdateType) {
  if (m_nMode != MODE_RESTORE || m_nCategory != CATEGORY_CLIENTS) {
    EnableIds({FocusRevertID()}, false);
    return FALSE;
  }
  // The base gets FALSE because the button type is updated at the end, after the cabinet box has
  // been considered too.
  BOOL result = CCltFocusDblLstCtrl::EnableRevertButton(FALSE);
  if (result == FALSE) {
    const bool checked = GetSafeHwnd() != nullptr && IsDlgButtonChecked(IDC_STOWCASE_SOURCE) == BST_CHECKED;
    const CUsrMisc* settings = CTax::inst().UsrMisc();
    // Without stored options the default is an unchecked box, so a checked one is a change. With
    // them, the box is compared to the stored choice: stored as checked and now unchecked gives
    // TRUE.
    if (!m_bStoredFocus)
      result = checked ? TRUE : FALSE;
    else
      result = settings != nullptr && checked != settings->bGetFocusBySW() ? TRUE : FALSE;
    if (result) EnableIds({FocusRevertID()}, true);
  }
  if (bUpdateType) UpdateRevertButtonType();
  return result;
}
