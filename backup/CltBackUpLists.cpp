// The Backup dialog's categories and lists: the category switch, the routing of the shared
// buttons, boxes and list notifications to the pair of lists that is shown, the client list's
// office, data location and focus panel, and the document rows of the current category.
#include <iterator>

#include <afx/controls.h>
#include <afx/waitcursor.h>

#include "backup/CltBackUp.h"
#include "host/app/app.h"
#include "host/documents/doclist.h"
#include "host/documents/taxsysio.h"
#include "host/profile/tax.h"
#include "host/ui/combos/officelocations.h"
#include "host/ui/prompts/officeselection.h"
#include "status/PrivateMessages.h"

namespace {

// The product boxes and the bits they stand for in a document list's filter.
DWORD ProductBoxMask(int nID) {
  // The masks share no bits, so they can be combined: 1040 and 1065 together give 0x01 | 0x02 =
  // 0x03. The result 0 means "not a product box", and callers use it as that test.
  switch (nID) {
    case IDC_FILTER_1040: return 0x01;
    case IDC_FILTER_1120: return 0x04;
    case IDC_FILTER_1065: return 0x02;
    case IDC_FILTER_1041: return 0x08;
    case IDC_FILTER_OTHER: return 0xF0;
    default: return 0;
  }
}

bool IsDocumentList(int nID) { return nID == IDC_DOCUMENTS_AVAILABLE || nID == IDC_DOCUMENTS_SELECTED; }

// The base folders of the documents and settings, as the host gives them to the module.
constexpr int kDocumentsBase = 2;
constexpr int kOfficeBase = 3;
constexpr int kSysDataBase = 6;
constexpr int kModuleSystem = 99999;
constexpr const char* kModuleState = "SU";

}  // namespace

// ---- the category

void CCltBackUp::OnNewControl(CWnd* pGained, CWnd* pLost, void* pValue) {
  // pValue must be the dialog itself, because static_cast checks nothing at run time.
  auto* dialog = static_cast<CCltBackUp*>(pValue);
  const HWND category = ::GetDlgItem(dialog->GetSafeHwnd(), IDC_CATEGORY);
  const HWND cancel = ::GetDlgItem(dialog->GetSafeHwnd(), IDCANCEL);
  if (category == nullptr || pLost == nullptr || pLost->GetSafeHwnd() != category) return;
  const HWND gained = pGained != nullptr ? pGained->GetSafeHwnd() : nullptr;
  // Moving to Cancel must not switch the category, since that would empty the lists just before
  // the dialog is left.
  if (gained == category || gained == cancel) return;
  dialog->UpdateData(TRUE);
  const int current = dialog->m_nCategory;
  // The text is compared with that of the current category, so a category that was typed or picked
  // without its own notification is still applied when the focus leaves the combo. The index is
  // checked first because it is used to read the table.
  if (current >= 0 && current < static_cast<int>(std::size(kBackupCategoryTexts)) &&
      dialog->m_categoryText != kBackupCategoryTexts[current])
    dialog->OnSelendokCategory();
}

// The switch clears the lists, takes over the new category, adapts the controls and leaves the
// refilling to a posted message. Without a selected row nothing changes. A row beyond the text
// table clears the lists but keeps the old category.
void CCltBackUp::OnSelendokCategory() {
  CEnhCombo* categories = m_editMgr.GetEnhCombo(IDC_CATEGORY);
  const int row = categories != nullptr ? categories->GetCurSel() : CB_ERR;
  if (row < 0) return;
  RemoveAllItems();
  m_pDocList->InitSystemChecks();
  if (row >= static_cast<int>(std::size(kBackupCategoryTexts))) return;
  m_nCategory = static_cast<std::int8_t>(row);
  m_categoryText = kBackupCategoryTexts[row];

  ShowCategoryControls();
  if (const CUsrMisc* settings = CTax::inst().UsrMisc()) m_officeText = settings->DefOffice();
  SelectOffice();
  // ShowCategoryControls enables the XML controls by category alone. This call must follow it to
  // narrow them by the configuration and the ticked destination.
  UpdateDestinationControls();
  Enable(FocusRevertID(), IsClients());

  UpdateData(FALSE);  // 9179 and 9206 show their members again
  Invalidate();
  UpdateWindow();
  // The message is posted, not sent, so the lists are filled after this handler has returned and
  // the new layout has been painted.
  PostMessage(WM_RELOAD_LISTS);
}

void CCltBackUp::ShowCategoryControls() {
  const bool clients = IsClients();
  for (const int id : {IDC_PREPARER, IDC_MODIFY_EVENT, IDC_EVENT_DESCRIPTION, IDC_EXCLUDE_UNCHANGED})
    Enable(id, clients);
  for (const int id : {IDC_DATA_LOCATION, IDC_FROM_DATA_LOCATION_LABEL}) {
    Show(id, clients);
    Enable(id, clients);
  }
  for (const int id : {IDC_OFFICE, IDC_FROM_OFFICE_LABEL}) {
    Show(id, !clients);
    Enable(id, !clients);
  }
  for (const int id : {IDC_XML_LOCATION, IDC_XML_RADIO, IDC_MODIFY_XML_LOCATION}) Enable(id, clients);
  // Encrypt is hidden for every category first and shown again only in the clients branch below.
  Show(IDC_ENCRYPT, false);

  Show(IDC_CLIENTS_AVAILABLE, clients);
  Show(IDC_CLIENTS_SELECTED, clients);
  Show(IDC_DOCUMENTS_AVAILABLE, !clients);
  Show(IDC_DOCUMENTS_SELECTED, !clients);
  if (clients) {
    Show(IDC_CHECK_OUT, true);
    Show(IDC_ENCRYPT, true);
    return;
  }
  // System settings belong to no product.
  if (m_nCategory == CATEGORY_SYSTEM_SETTINGS)
    for (const int id : {IDC_FILTER_1040, IDC_FILTER_1120, IDC_FILTER_1065, IDC_FILTER_1041, IDC_FILTER_OTHER})
      Enable(id, false);
  // Documents are never checked out.
  m_bCheckOut = 0;
  // The member is cleared as well as the box hidden, because the OK button's text and the
  // UpdateData(FALSE) in OnSelendokCategory go by the member.
  Show(IDC_CHECK_OUT, false);
}

// An office that no longer exists falls back to the first row, so the combo does not show a name
// that cannot be used.
void CCltBackUp::SelectOffice() {
  CEnhCombo* offices = m_editMgr.GetEnhCombo(IDC_OFFICE);
  if (offices == nullptr) return;
  if (CTax::inst().Offices()->officeExists(m_officeText))
    offices->SetContents(m_officeText);
  else
    offices->SetCurSel(0);
}

// ---- the lists

LRESULT CCltBackUp::OnReloadLists(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  RemoveAllItems();
  UpdateLocationTexts();
  // Both steps concern only the client list and run before RefreshLists builds it, so that its
  // rows are built with the product filter already in step.
  if (IsClients()) {
    SynchProdFilter();
    EnableRevertButton(TRUE);
  }
  RefreshLists();
  OnListsReloaded(TRUE);
  Invalidate();
  return 0;
}

int CCltBackUp::GetEncryptID() const { return IDC_ENCRYPT; }

void CCltBackUp::OnListsReloaded(BOOL /*bReloaded*/) {}

// Only the available list of the current pair is shown and filled. UpdateData(FALSE) at the end
// writes the members to the controls, so unsaved typing must have been fetched before.
void CCltBackUp::RefreshLists() {
  if (!IsClients()) {
    Show(IDC_CLIENTS_AVAILABLE, false);
    Show(IDC_DOCUMENTS_AVAILABLE, true);
    FocusControl(IDC_DOCUMENTS_AVAILABLE);
    RebuildDocRefs();
  } else {
    Show(IDC_DOCUMENTS_AVAILABLE, false);
    Show(IDC_CLIENTS_AVAILABLE, true);
    FocusControl(IDC_CLIENTS_AVAILABLE);
    BuildClientList();
  }
  UpdateData(FALSE);
}

void CCltBackUp::BuildClientList() {
  CTaxCID open;
  const bool hasOpen = wtxGetApp()->GetOpenClientID(&open) != FALSE;
  // The id is passed on only if a client is open. Otherwise nullptr goes in, so the unset id is
  // not mistaken for an open client.
  BldCltList(nullptr, hasOpen ? &open : nullptr, 1, 0, nullptr, 0, 0, nullptr);
}

void CCltBackUp::RebuildDocRefs() {
  // A category outside the document range gives kinds = 0.
  const bool documentCategory = m_nCategory >= CATEGORY_DOCUMENTS && m_nCategory <= CATEGORY_DATA_MINING;
  const DWORD kinds = documentCategory ? DocumentKindOf(m_nCategory) : 0;
  // The rows name documents by their index: they go before the documents they name.
  m_pDocList->RemoveAllItems();
  m_docRefs.clear();
  const CWaitCursor wait;
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  const CString officeBase = settings != nullptr ? settings->GetOfficeBasedir() : CString();
  CDocList().Rebuild(m_docRefs, false, vek_core_library::Path(""),
                     CTaxSysIO::GetBaseDir(kDocumentsBase, kModuleSystem, kModuleState),
                     CTaxSysIO::GetBaseDir(kOfficeBase, kModuleSystem, kModuleState), officeBase,
                     CTaxSysIO::GetBaseDir(kSysDataBase, kModuleSystem, kModuleState), nullptr, false, false, kinds);

  m_pDocList->m_availList.DeleteAllItems();
  // One value of the filter is used for both calls below, so the list's own filter and the rows
  // built from m_docRefs agree.
  const DWORD filter = m_pDocList->GetProdFilter();
  m_pDocList->SetFilter(&filter);
  // From here on the rows refer to m_docRefs by index. Reordering or shortening it without
  // rebuilding the rows would make them name other documents.
  m_pDocList->BldCltList(m_docRefs, filter);
  m_pDocList->SetCurSortCol(CDocFocusSingleLstCtrl::kColProduct);
  // Sorting comes last because it needs the rows in place.
  m_pDocList->SortColumn(TRUE);
}

// ---- commands and notifications

BOOL CCltBackUp::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A high word of 0 covers button clicks and menu commands. Other control notifications, such as
  // edit changes, go straight to the base class.
  if (HIWORD(wParam) == 0) {
    const int id = LOWORD(wParam);
    // A command handled for the documents must not reach the base class too, which would apply it
    // to the client lists as well.
    if (!IsClients() && RouteDocumentCommand(id)) return TRUE;
    // The hidden document lists follow the product boxes too, so that both pairs stay in step.
    if (const DWORD mask = ProductBoxMask(id)) m_pDocList->OnSystemCheck(id, mask);
  }
  return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
}

// TRUE means the document lists have dealt with the command, and FALSE hands it back to OnCommand.
// A product box is dealt with here while documents are shown, so the mask step in OnCommand does
// not apply it a second time.
BOOL CCltBackUp::RouteDocumentCommand(int nID) {
  if (nID == IDC_SELECT) {
    m_pDocList->OnSelect();
    return TRUE;
  }
  if (nID == IDC_REMOVE) {
    m_pDocList->OnRemove();
    return TRUE;
  }
  if (nID == SelectAllID()) {
    SelectAllDocuments();
    return TRUE;
  }
  if (const DWORD mask = ProductBoxMask(nID)) {
    m_pDocList->OnSystemCheck(nID, mask);
    return TRUE;
  }
  return FALSE;
}

// All rows are highlighted and then the highlighted ones are moved. The counts and buttons are set
// by hand afterwards: with 12 rows available and 3 chosen, moving all of them leaves 0 and 15, so
// Select goes grey and Remove is enabled.
void CCltBackUp::SelectAllDocuments() {
  m_pDocList->SelectAllItems(FALSE);
  m_pDocList->MoveToChosen();
  m_pDocList->UpdateCount(m_pDocList->m_availList, IDC_AVAILABLE_COUNT, FALSE);
  m_pDocList->UpdateCount(m_pDocList->m_chosenList, IDC_SELECTED_COUNT, FALSE);
  Enable(IDC_SELECT, m_pDocList->m_availList.GetItemCount() > 0);
  Enable(IDC_REMOVE, m_pDocList->m_chosenList.GetItemCount() > 0);
  Enable(SelectAllID(), false);
}

BOOL CCltBackUp::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const int id = static_cast<int>(wParam);
  if (header != nullptr && IsDocumentList(id)) {
    // The document lists' texts are asked for whatever is shown: the lists compare their rows'
    // texts even while they are hidden.
    if (header->code == LVN_GETDISPINFO) {
      m_pDocList->DispCtrlInfo(reinterpret_cast<LVDISPINFO*>(header));
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
    // While clients are shown, the notifications of the hidden document lists skip the routing and
    // go to the base class.
    if (!IsClients() && RouteDocumentNotify(id, header, pResult)) return TRUE;
  }
  return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CCltBackUp::RouteDocumentNotify(int nID, NMHDR* pHeader, LRESULT* pResult) {
  const bool left = nID == IDC_DOCUMENTS_AVAILABLE;
  switch (pHeader->code) {
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<NMLISTVIEW*>(pHeader)->iSubItem;
      // A click on the column already sorted by changes nothing, yet it counts as handled. There
      // is no switch to descending order.
      if (column != m_pDocList->GetCurSortCol()) {
        m_pDocList->SetCurSortCol(column);
        m_pDocList->SortColumn(TRUE);
      }
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
    case LVN_ITEMCHANGED:
      // Only the available list has a highlighted count here; changes in the chosen list are left
      // to the base class.
      if (!left) return FALSE;
      m_pDocList->UpdateCount(m_pDocList->m_availList, IDC_HIGHLIGHTED_COUNT, TRUE);
      Enable(IDC_SELECT, m_pDocList->m_availList.GetItemCount() > 0);
      return TRUE;
    case NM_DBLCLK:
      if (left)
        m_pDocList->OnSelect();
      else
        m_pDocList->OnRemove();
      return TRUE;
    default: return FALSE;
  }
}

// ---- the office and the data location

void CCltBackUp::OnChangeOffice() {
  CEnhCombo* offices = m_editMgr.GetEnhCombo(IDC_OFFICE);
  CString office;
  if (offices != nullptr && offices->GetCurSel() >= 0) offices->GetLBText(offices->GetCurSel(), office);
  m_officeText = office;
  // The office chosen here becomes the application's default office.
  CUsrMisc* settings = CTax::inst().UsrMisc();
  // If ChgDefOffice returns 0, nothing is saved or reloaded, and only the office text is shown.
  if (settings != nullptr && settings->ChgDefOffice(m_officeText)) {
    settings->SyncDefOfficeConfigWithDefOffice();
    settings->FlushUMSC();
    // The paths must change before RefreshLists, because RebuildDocRefs asks for the office's base
    // folders again.
    CTax::inst().changeOfficePath();
    wtxGetApp()->Mods()->InvokeService("UpdateFrameTitle", nullptr, nullptr);
    ResetFocusOptions(nullptr);
    RefreshLists();
  }
  UpdateData(FALSE);
}

// Only the data location combo is handled here. A row of -1 means that no listed location was
// chosen, so the text is not taken over. The message is posted so that its handler runs after the
// combo's notification has returned.
void CCltBackUp::cmbChangeCommit(CEnhCombo* pCombo, LPCTSTR text, int nRow) {
  if (pCombo != m_editMgr.GetEnhCombo(IDC_DATA_LOCATION)) {
    CCltFocusDblLstCtrl::cmbChangeCommit(pCombo, text, nRow);
    return;
  }
  if (nRow == -1) return;
  m_dataLocationText = text;
  UpdateData(FALSE);
  PostMessage(WM_DATA_LOCATION_CHANGED);
}

void CCltBackUp::cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) {
  // The cast gives nullptr if the combo is missing or of another class. The comparison below then
  // fails and the change goes to the base class.
  auto* locations = DYNAMIC_DOWNCAST(ZDOfficeLocationsCombo, m_editMgr.GetEnhCombo(IDC_DATA_LOCATION));
  if (pCombo == nullptr || pCombo != locations) {
    CCltFocusDblLstCtrl::cmbChange(pCombo, text, nRow);
    return;
  }
  if (nRow == -1) return;
  m_dataLocationText = text;
  UpdateData(FALSE);
  const CWaitCursor wait;
  // A location the host cannot work in leaves the lists as they were.
  if (locations->setSelectionAsFirmPath(0) == 0) return;
  InitDlgFields(0);
  ResetFocusOptions(nullptr);
  const auto locationId = static_cast<DWORD>(locations->GetItemData(nRow));
  // The steps above apply to any data location; the rest only matters when there is a cabinet to
  // follow it.
  if (!IsCabinetDestinationAvailable()) return;
  CPathInfo info;
  // The test for an empty path is needed because Find would report an empty text at position 0 and
  // so match the first row.
  if (!CTax::inst().SysPath()->GetPathInfo(locationId, &info) || info.m_strPath3.IsEmpty()) return;
  // The cabinet follows the data location (one without a cabinet path keeps the one chosen).
  for (int row = 0; row < m_cabinetLocCombo.GetCount(); ++row) {
    CString listed;
    m_cabinetLocCombo.GetLBText(row, listed);
    // The row's text contains more than the path, so the path is searched for within it, with case
    // respected. The first row that contains it wins.
    if (listed.Find(info.m_strPath3) < 0) continue;
    m_cabinetLocCombo.SetCurSel(row);
    // SetCurSel sends no selection notification, so the stored path has to be updated here.
    m_strCabinetDataPath = info.m_strPath3;
    RefreshLists();
    return;
  }
}

LRESULT CCltBackUp::OnDataLocationChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings != nullptr && settings->GetWinMiscOpts().bPromptOfficeSelectionDlg) {
    COfficeSelectionDlg prompt(this);
    prompt.DoModal();
    // The preparers of another office: the base lists them anew.
    if (prompt.m_bChanged) m_preparerCombo.RemoveAllRowData();
  }
  UpdateData(FALSE);
  return 0;
}

// The flags are ignored and the base class is given 0. The client list is built after the base
// class has set its fields.
void CCltBackUp::InitDlgFields(int /*nFlags*/) {
  CCltFocusDblLstCtrl::InitDlgFields(0);
  BuildClientList();
  FocusControl(IDC_CLIENTS_AVAILABLE);
}

// ---- the focus panel and the exclusion of unchanged clients

bool CCltBackUp::ExcludeBoxTicked() const { return IsTicked(IDC_EXCLUDE_UNCHANGED); }

// While the dialog is initialising, the exclusion is applied but neither reported as a filter
// change nor saved, so setting up the box does not overwrite the user's stored option.
void CCltBackUp::OnExcludeUnchanged() {
  if (m_bInitialising == 0) OnFilterChanged();
  ChkExcludes(ExcludeBoxTicked() ? kExcludeUnchanged : 0);
  if (m_bInitialising != 0) return;
  if (CUsrMisc* settings = CTax::inst().UsrMisc()) settings->PutExcludeUnchangedClients(ExcludeBoxTicked());
}

// Ticking a box from code sends no click, so the exclusion is passed to ChkExcludes directly. The
// default, to exclude unchanged clients, holds only for Backup with clients shown.
void CCltBackUp::ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  CCltFocusDblLstCtrl::ResetFocusOptions(pOptions);
  if (m_nMode == MODE_BACKUP && IsClients()) {
    Tick(IDC_EXCLUDE_UNCHANGED, true);
    ChkExcludes(kExcludeUnchanged);
  } else {
    Tick(IDC_EXCLUDE_UNCHANGED, false);
  }
}

void CCltBackUp::RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  CCltFocusDblLstCtrl::RestoreFocusOptions(pOptions);
  if (m_nMode != MODE_BACKUP || !IsClients()) return;
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  // Without settings the box is left unticked, unlike the default in ResetFocusOptions.
  const bool exclude = settings != nullptr && settings->GetExcludeUnchangedClients() != FALSE;
  Tick(IDC_EXCLUDE_UNCHANGED, exclude);
  ChkExcludes(exclude ? kExcludeUnchanged : 0);
}

void CCltBackUp::SaveUMSCInfo() {
  CCltFocusDblLstCtrl::SaveUMSCInfo();
  // Only the Backup command shows the box: Send To, where it is hidden, leaves the option alone.
  CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr || m_nMode != MODE_BACKUP) return;
  settings->PutExcludeUnchangedClients(ExcludeBoxTicked());
  // The flush comes after the Put call, so the box's new value is part of what is written.
  settings->FlushUMSC();
}

// The base class is called with FALSE so that the button's type is updated once, at the end, when
// the result is complete. The box is compared only if the base class found no difference: with no
// stored focus an unticked box counts as a difference, and with a stored one the saved option is
// the measure.
BOOL CCltBackUp::EnableRevertButton(BOOL bUpdateType) {
  BOOL differs = CCltFocusDblLstCtrl::EnableRevertButton(FALSE);
  if (!differs && m_nMode == MODE_BACKUP && IsClients()) {
    const bool ticked = ExcludeBoxTicked();
    if (!m_bStoredFocus) {
      differs = ticked ? FALSE : TRUE;  // the default is to exclude them
    } else {
      const CUsrMisc* settings = CTax::inst().UsrMisc();
      differs = settings != nullptr && ticked != (settings->GetExcludeUnchangedClients() != FALSE) ? TRUE : FALSE;
    }
  }
  // This only ever enables the button; when nothing differs, its state is left as the base class
  // set it.
  if (differs) Enable(FocusRevertID(), true);
  if (bUpdateType) UpdateRevertButtonType();
  return differs;
}

void CCltBackUp::DisplayEventDesc() { SetDlgItemText(IDC_EVENT_DESCRIPTION, GetEventNameDesc()); }

void CCltBackUp::OnModifyEvent() { RebuildCltLst(-1); }
