/*
 * Runs the Restore dialog, in which the user picks a category, a source (backup folder or cabinet)
 * and a destination, and moves entries from an available to a selected list. OnInitDialog prepares
 * the controls and posts a first load; later changes of category or location lead to RefreshLists,
 * which chooses a loader from m_nCategory and m_nSourceState. Slow work is mostly posted as a
 * private message so that the window can be drawn first. Texts live both in members and in
 * controls, and UpdateData copies all of them at once, so a member must be current before
 * UpdateData(FALSE).
 */
#include "restore/CltRestore.h"

#include <afx/ddx.h>
#include <afx/msgmap.h>
#include <afx/waitcursor.h>

#include "host/app/app.h"
#include "host/app/users.h"
#include "host/profile/tax.h"
#include "host/ui/combos/officelocations.h"
#include "host/ui/combos/stowcombo.h"
#include "host/ui/prompts/officeselection.h"
#include "resources/resource.h"
#include "restore/ContentHint.h"
#include "status/PrivateMessages.h"

IMPLEMENT_DYNAMIC(CCltRestore, CCltFocusDblLstCtrl)

namespace {

// The host's attributes of the texts the edit manager binds: a style and a length limit.
constexpr DWORD kLocationStyle = 65;
constexpr int kLocationLimit = 120;
constexpr int kOfficeLimit = 20;
constexpr int kCategoryLimit = 16;
// Where the dialog hears the data-location combo among that combo's observers.
constexpr int kDataLocationTiePosition = 2;
constexpr int kCategoryColumnWidth = 20;
// Sets every bit of the product mask; receive-from mode passes it to the document lists.
constexpr DWORD kAllDocumentProducts = static_cast<DWORD>(-1);

void SetAttributes(VEKDataType::CVekStr& text, DWORD style, int limit) {
  text.SetStyle(style);
  text.SetMaxLength(limit);
}

// A truth word of the host's configuration: "true" counts, anything else is false.
bool ConfigSwitch(const char* key) { return CTax::inst().config(99999, "SU")->get(key) == "true"; }

}  // namespace

// The office combo reports both typing and picking to one handler, while the combos mapped with
// SELENDOK react to a confirmed row and not to each row the user moves across.
BEGIN_MESSAGE_MAP(CCltRestore, CCltFocusDblLstCtrl)
  ON_BN_CLICKED(IDC_CHANGE_BACKUP_LOCATION, OnChangeBackupLocation)
  ON_BN_CLICKED(IDC_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_RESTORE, OnRestore)
  ON_BN_CLICKED(IDC_STOWCASE_SOURCE, OnCabinetCheck)
  ON_CBN_SELENDOK(IDC_RESTORE_CATEGORY, OnSelendokCategory)
  ON_CBN_SELENDOK(IDC_RESTORE_STOWCASE_LOCATION, OnSelendokCabinetLocation)
  ON_CBN_SELENDOK(IDC_STOWCASE_VERSION, OnSelendokVersion)
  ON_CBN_SELENDOK(IDC_RESTORE_BACKUP_LOCATION, OnSelendokBackupLocation)
  ON_CBN_EDITCHANGE(IDC_RESTORE_OFFICE, OnChangeOffice)
  ON_CBN_SELCHANGE(IDC_RESTORE_OFFICE, OnChangeOffice)
  ON_MESSAGE(WM_RESTORE_INITIAL_LOAD, OnInitialLoad)
  ON_MESSAGE(WM_RELOAD_LISTS, OnReloadLists)
  ON_MESSAGE(WM_DATA_LOCATION_CHANGED, OnDataLocationChanged)
END_MESSAGE_MAP()

bool CCltRestore::CRestoreFocusDoubleLstCtrl::CltRefPassesFilter(const CCltRef& ref) const {
  // A client that exists only in the cabinet has no record in the data location, so it passes
  // before the focus filter is asked about it.
  if (ref.GetFedEnt() == kCabinetOnlyEntity) return true;
  return CFocusDoubleLstCtrl::CltRefPassesFilter(ref);
}

// The dialog owns the document lists and hands them itself as their parent. Without user settings
// the office text stays empty, and SelectDefaultOffice then decides what is shown.
CCltRestore::CCltRestore(CWnd* pParentWnd)
    : CCltFocusDblLstCtrl(IDD_RESTORE, pParentWnd), m_pDocList(new CDocDblList(this, 0)) {
  if (const CUsrMisc* settings = CTax::inst().UsrMisc()) m_officeText = settings->DefOffice();
}

CCltRestore::~CCltRestore() { delete m_pDocList; }

INT_PTR CCltRestore::DoModal() {
  // A refused privilege returns IDCANCEL, the same result as a user's cancel, so a caller cannot
  // tell the two apart.
  if (m_nMode == MODE_RESTORE && !g_currentUser.canI_UI(Privilege::RestoreClients, PasswordText("")))
    return IDCANCEL;
  return CCltFocusDblLstCtrl::DoModal();
}

void CCltRestore::DoDataExchange(CDataExchange* pDX) {
  CCltFocusDblLstCtrl::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RESTORE_BACKUP_LOCATION, m_strBackupLocation);
  DDX_Control(pDX, IDC_RESTORE_STOWCASE_LOCATION, m_cabinetLocCombo);
  // The exact variant compares whole texts, so a stored "Main" does not select a row "Main 2" as a
  // prefix match could.
  DDX_CBStringExact(pDX, IDC_RESTORE_STOWCASE_LOCATION, m_cabinetLocText);
  DDX_CBStringExact(pDX, IDC_RESTORE_DATA_LOCATION, m_dataLocationText);
  DDX_CBStringExact(pDX, IDC_RESTORE_OFFICE, m_officeText);
}

BOOL CCltRestore::OnInitDialog() {
  // An empty location makes DetermineOfficeFilterText evaluate the general filter, which may set
  // m_nOfficeFilterValue. The data-location combo further down depends on that value.
  ApplyOfficeFilter(DetermineOfficeFilterText(CString()));

  // Attached here, ahead of the base class's initialisation. DDX_Control attaches only an object
  // that has no window yet, so it leaves this combo alone in every later data exchange.
  m_cabinetLocCombo.SubclassDlgItem(IDC_RESTORE_STOWCASE_LOCATION, this);
  m_versionCombo.SubclassDlgItem(IDC_STOWCASE_VERSION, this);
  m_backupLocationCombo.SubclassDlgItem(IDC_RESTORE_BACKUP_LOCATION, this);
  m_backupLocationCombo.initUserPathCombo();

  CCltFocusDblLstCtrl::OnInitDialog();

  m_pDocList->InitSystemChecks();
  const DWORD everyProduct = kAllDocumentProducts;
  // Receive-from mode lets documents of every product through; otherwise no filter is given.
  m_pDocList->SetFilter(m_nMode == MODE_RECEIVE_FROM ? &everyProduct : nullptr);
  m_pDocList->SetupLists();

  // The template creates both pairs of lists visible, and the office controls as well. The dialog
  // opens with the client view; OnSelendokCategory swaps the pairs later.
  for (const int id : {IDC_RESTORE_DOCUMENTS_AVAILABLE, IDC_RESTORE_DOCUMENTS_SELECTED, IDC_RESTORE_OFFICE,
                       IDC_TO_OFFICE_LABEL})
    GetDlgItem(id)->ShowWindow(SW_HIDE);

  m_editMgr.InitView(this);
  SetAttributes(m_categoryText, 0, kCategoryLimit);
  m_editMgr.InitControl(IDC_RESTORE_CATEGORY, &m_categoryText);
  // The dialog passes itself as the value, which OnNewControl casts back to CCltRestore.
  m_editMgr.SetNewCtrlHandler(&CCltRestore::OnNewControl, this);
  SetAttributes(m_cabinetLocText, kLocationStyle, kLocationLimit);
  m_editMgr.InitControl(IDC_RESTORE_STOWCASE_LOCATION, &m_cabinetLocText);
  m_editMgr.InitRest();
  SetAttributes(m_officeText, kLocationStyle, kOfficeLimit);
  m_editMgr.InitControl(IDC_RESTORE_OFFICE, &m_officeText);

  CTax::inst().Offices()->setupOfficeCombo(this, IDC_RESTORE_OFFICE);
  SelectDefaultOffice();

  // The rows must exist before a content hint is read, because the hint's text is matched against
  // them.
  FillCategoryCombo();

  if (m_nMode == MODE_RECEIVE_FROM && m_nSourceState == SOURCE_BACKUP_LOCATION) ReadContentHintCategory();

  m_versionCombo.InitColumns({-1});
  m_versionCombo.AllowEnterOtherItems(FALSE);
  UpdateCabinetControls();

  if (m_nSourceState == SOURCE_CABINET) {
    CheckDlgButton(IDC_STOWCASE_SOURCE, BST_CHECKED);
    SetCabinetMode(true);
  }

  if (CabinetAvailable()) {
    stow::initDataLocationsCombo(&m_cabinetLocCombo, m_strCabinetDataPath);
    // The chosen row is copied into the member because UpdateData(FALSE) at the end writes the
    // member back into the combo and would otherwise replace the selection with an old text.
    if (m_cabinetLocCombo.GetCurSel() >= 0) m_cabinetLocCombo.GetLBText(m_cabinetLocCombo.GetCurSel(), m_cabinetLocText);
  }

  // In receive-from mode the source is the fixed folder that GetSourcePath returns, so there is
  // nothing to change or refresh.
  if (m_nMode == MODE_RECEIVE_FROM) EnableIds({IDC_CHANGE_BACKUP_LOCATION, IDC_REFRESH}, false);

  CEnhCombo* dataLocations = m_editMgr.GetEnhCombo(IDC_RESTORE_DATA_LOCATION);
  if (CanObserve(dataLocations)) dataLocations->GetSubject().tieTo(this, kDataLocationTiePosition);

  if (auto* locations = DYNAMIC_DOWNCAST(ZDOfficeLocationsCombo, dataLocations)) {
    const BOOL selected = locations->initDataLocationsCombo(
        &m_dataLocationText, m_nOfficeFilterValue != 0 ? &m_nOfficeFilterValue : nullptr, true);
    // The fields are filled again when an office filter applies or a location was selected, with
    // the result of making that selection the firm path.
    if (m_nOfficeFilterValue != 0 || selected) InitDlgFields(locations->setSelectionAsFirmPath(0));
  }

  UpdateData(FALSE);
  // Posted rather than called, so the load starts after OnInitDialog has returned and the message
  // loop runs.
  PostMessage(WM_RESTORE_INITIAL_LOAD, 0, 0);
  return TRUE;
}

void CCltRestore::OnCancel() { CCltFocusDblLstCtrl::OnCancel(); }

CString CCltRestore::GetSourcePath() const {
  if (m_nMode == MODE_RECEIVE_FROM) return CString(m_pszSourceFolder != nullptr ? m_pszSourceFolder : "");
  CString path;
  // Asking for the selection needs a window, so before the combo is attached, or with no row
  // selected, the path comes back empty.
  const int row = m_backupLocationCombo.GetSafeHwnd() != nullptr ? m_backupLocationCombo.GetCurSel() : CB_ERR;
  if (row >= 0) m_backupLocationCombo.GetLBText(row, path);
  return path;
}

// ---- categories

void CCltRestore::FillCategoryCombo() {
  CEnhCombo* combo = m_editMgr.GetEnhCombo(IDC_RESTORE_CATEGORY);
  if (combo == nullptr) return;
  combo->RemoveAllRowData();
  combo->InitColumns({kCategoryColumnWidth});
  combo->AllowEnterOtherItems(FALSE);
  // Rows must follow the order of the category constants without gaps, because OnSelendokCategory
  // takes the row number as the category.
  for (int category = CATEGORY_CLIENTS; category <= CATEGORY_DATA_MINING; ++category)
    combo->AddRowData(CVekComboListRowData(1, CategoryName(category)));
  const bool forceOn = ConfigSwitch("backupRestoreXML:forceOn");
  const bool forceOff = ConfigSwitch("backupRestoreXML:forceOff");
  // The XML row comes last. forceOn wins when both switches are true; when neither is, the row
  // appears only in a virtual office.
  if (forceOn || (!forceOff && CVekApp::InVirtualOffice()))
    combo->AddRowData(CVekComboListRowData(1, CategoryName(CATEGORY_CLIENT_XML)));
}

void CCltRestore::ReadContentHintCategory() {
  const std::optional<CString> hint = ReadContentHint(GetSourcePath());
  if (!hint) return;
  m_categoryText = *hint;
  CEnhCombo* combo = m_editMgr.GetEnhCombo(IDC_RESTORE_CATEGORY);
  if (combo != nullptr) combo->SetContents(m_categoryText);
  UpdateData(FALSE);
  // The hint takes the same way as a text typed by the user: it is read back from the controls
  // and, when it differs from the present category, handled as a selection.
  CommitCategoryText();
  // A hint that names no row leaves the category as it was, and the combo shows that category.
  if (combo != nullptr && combo->GetCurSel() < 0) {
    m_categoryText = CategoryName(m_nCategory);
    combo->SetContents(m_categoryText);
  }
}

void CCltRestore::CommitCategoryText() {
  UpdateData(TRUE);
  // An unchanged text must stop here, since OnSelendokCategory empties the lists and would discard
  // what the user has already selected.
  if (m_categoryText == CategoryName(m_nCategory)) return;
  OnSelendokCategory();
}

void CCltRestore::OnNewControl(CWnd* pGained, CWnd* pLost, void* pValue) {
  auto* dialog = static_cast<CCltRestore*>(pValue);
  if (dialog == nullptr || pLost == nullptr || pLost->GetDlgCtrlID() != IDC_RESTORE_CATEGORY) return;
  // Nothing is committed when the focus leaves for no known control, stays in the combo or goes to
  // Cancel; cancelling should not start a reload first.
  if (pGained == nullptr || pGained->GetDlgCtrlID() == IDC_RESTORE_CATEGORY || pGained->GetDlgCtrlID() == IDCANCEL)
    return;
  dialog->CommitCategoryText();
}

void CCltRestore::OnSelendokCategory() {
  CEnhCombo* combo = m_editMgr.GetEnhCombo(IDC_RESTORE_CATEGORY);
  // Without a selected row the function returns before anything is emptied, so an unknown text
  // costs the user no selections.
  if (combo == nullptr || combo->GetCurSel() < 0) return;

  RemoveAllItems();
  m_pDocList->RemoveAllItems();
  m_pDocList->ResetView();

  const int row = combo->GetCurSel();
  // The row number is used directly as the category, so a row outside the known constants must not
  // reach m_nCategory.
  if (row < CATEGORY_CLIENTS || row > CATEGORY_CLIENT_XML) return;
  m_nCategory = row;
  combo->GetLBText(row, m_categoryText);

  // Clients are restored to a data location and the other categories to an office, so the two
  // pairs of controls replace each other and the hidden pair is disabled as well.
  const bool clients = m_nCategory == CATEGORY_CLIENTS;
  EnableIds({IDC_PREPARER}, clients);
  for (const int id : {IDC_RESTORE_DATA_LOCATION, IDC_TO_DATA_LOCATION_LABEL}) {
    GetDlgItem(id)->ShowWindow(clients ? SW_SHOW : SW_HIDE);
    GetDlgItem(id)->EnableWindow(clients ? TRUE : FALSE);
  }
  for (const int id : {IDC_RESTORE_OFFICE, IDC_TO_OFFICE_LABEL}) {
    GetDlgItem(id)->ShowWindow(clients ? SW_HIDE : SW_SHOW);
    GetDlgItem(id)->EnableWindow(clients ? FALSE : TRUE);
  }
  if (const CUsrMisc* settings = CTax::inst().UsrMisc()) m_officeText = settings->DefOffice();
  SelectDefaultOffice();

  UpdateCabinetControls();

  const bool fromCabinet = m_nSourceState == SOURCE_CABINET;
  if (!clients) {
    SetDlgItemText(IDC_STOWCASE_SOURCE, "System backups in Stowca&se");
    SetCabinetMode(fromCabinet);
    EnableIds({IDC_PREPARER_LABEL, IDC_PREPARER}, false);
    for (const int id : {IDC_RESTORE_CLIENTS_AVAILABLE, IDC_RESTORE_CLIENTS_SELECTED}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (const int id : {IDC_RESTORE_DOCUMENTS_AVAILABLE, IDC_RESTORE_DOCUMENTS_SELECTED})
      GetDlgItem(id)->ShowWindow(SW_SHOW);
  } else {
    for (const int id : {IDC_RESTORE_CLIENTS_AVAILABLE, IDC_RESTORE_CLIENTS_SELECTED}) GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (const int id : {IDC_RESTORE_DOCUMENTS_AVAILABLE, IDC_RESTORE_DOCUMENTS_SELECTED})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_STOWCASE_SOURCE, "Clients with backups in Stowca&se");
    CheckDlgButton(IDC_STOWCASE_SOURCE, fromCabinet ? BST_CHECKED : BST_UNCHECKED);
    SetCabinetMode(fromCabinet);
    EnableIds({IDC_PREPARER_LABEL, IDC_PREPARER}, true);
  }

  // The button that reverts the focus options has a meaning for clients only, like the preparer
  // fields.
  EnableIds({FocusRevertID()}, clients);

  UpdateData(FALSE);
  UpdateWindow();
  // The switched controls are drawn by UpdateWindow before the load starts; OnReloadLists then
  // does the work.
  PostMessage(WM_RELOAD_LISTS, 0, 0);
}

// ---- loading and refreshing

LRESULT CCltRestore::OnInitialLoad(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  UpdateWindow();
  InitDlgFields(0);
  if (m_nMode == MODE_RECEIVE_FROM) {
    const DWORD everyProduct = kAllDocumentProducts;
    m_pDocList->SetFilter(&everyProduct);
  }
  // The member is renewed first because UpdateData(FALSE) writes it into the location combo; an
  // old value would replace the text shown there.
  m_strBackupLocation = GetSourcePath();
  UpdateData(FALSE);
  UpdateWindow();
  FillVersionCombo();
  RefreshLists();
  // Everything found in a received folder is chosen at once.
  if (m_nMode == MODE_RECEIVE_FROM) PostMessage(WM_COMMAND, MAKEWPARAM(SelectAllID(), BN_CLICKED), 0);
  return 0;
}

LRESULT CCltRestore::OnReloadLists(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  // Entries chosen under the former category or location must go before the new source is read.
  RemoveAllItems();
  m_strBackupLocation = GetSourcePath();
  UpdateData(FALSE);
  UpdateWindow();
  FillVersionCombo();
  // The focus filter and its revert button concern client lists; document categories skip them.
  if (m_nCategory == CATEGORY_CLIENTS) {
    SynchProdFilter();
    EnableRevertButton(TRUE);
  }
  RefreshLists();
  UpdateWindow();
  return 0;
}

void CCltRestore::RefreshLists() {
  UpdateCabinetControls();
  const bool fromCabinet = m_nSourceState == SOURCE_CABINET;
  if (m_nCategory != CATEGORY_CLIENTS) {
    GetDlgItem(IDC_RESTORE_CLIENTS_AVAILABLE)->ShowWindow(SW_HIDE);
    CWnd* documents = GetDlgItem(IDC_RESTORE_DOCUMENTS_AVAILABLE);
    documents->ShowWindow(SW_SHOW);
    documents->SetFocus();
    // Client XML lies beyond CATEGORY_DATA_MINING, so it is loaded from the backup location even
    // while the cabinet is the source.
    if (m_nCategory >= CATEGORY_DOCUMENTS && m_nCategory <= CATEGORY_DATA_MINING && fromCabinet) {
      SetCabinetMode(true);
      LoadCategoryFromCabinet();
    } else {
      LoadCategoryFromBackup();
    }
  } else {
    GetDlgItem(IDC_RESTORE_DOCUMENTS_AVAILABLE)->ShowWindow(SW_HIDE);
    CWnd* clients = GetDlgItem(IDC_RESTORE_CLIENTS_AVAILABLE);
    clients->ShowWindow(SW_SHOW);
    if (fromCabinet) {
      SetCabinetMode(true);
      LoadClientsFromCabinet();
    } else {
      LoadClientsFromBackup();
    }
    clients->SetFocus();
  }
  UpdateData(FALSE);
}

void CCltRestore::OnChangeBackupLocation() {
  m_backupLocationCombo.RunDirPickDialog();
  GetLeftList().SetFocus();
  m_strBackupLocation = GetSourcePath();
  UpdateData(FALSE);
  UpdateWindow();
  // Has to come before RefreshLists, which would otherwise load from the cabinet again if that was
  // the source.
  m_nSourceState = SOURCE_BACKUP_LOCATION;
  RefreshLists();
}

void CCltRestore::OnRefresh() {
  // Clears the selected entries too, so a refresh starts the choice over.
  RemoveAllItems();
  RefreshLists();
}

void CCltRestore::OnSelendokBackupLocation() {
  m_strBackupLocation = GetSourcePath();
  UpdateData(FALSE);
  UpdateWindow();
  RefreshLists();
}

// ---- office and data location

void CCltRestore::SelectDefaultOffice() {
  CEnhCombo* offices = m_editMgr.GetEnhCombo(IDC_RESTORE_OFFICE);
  if (offices == nullptr) return;
  // A default office that no longer exists falls back to the first row.
  if (CTax::inst().Offices()->officeExists(m_officeText))
    offices->SetContents(m_officeText);
  else
    offices->SetCurSel(0);
}

void CCltRestore::OnChangeOffice() {
  CEnhCombo* offices = m_editMgr.GetEnhCombo(IDC_RESTORE_OFFICE);
  m_officeText.Empty();
  if (offices != nullptr && offices->GetCurSel() >= 0) offices->GetLBText(offices->GetCurSel(), m_officeText);
  CUsrMisc* settings = CTax::inst().UsrMisc();
  // A choice made here outlives the dialog: when the default office really changes, the settings
  // are saved, and the office path, the frame title and the focus options follow. An unchanged
  // office skips all of it.
  if (settings != nullptr && settings->ChgDefOffice(m_officeText)) {
    settings->SyncDefOfficeConfigWithDefOffice();
    settings->FlushUMSC();
    CTax::inst().changeOfficePath();
    wtxGetApp()->Mods()->InvokeService("UpdateFrameTitle", nullptr, nullptr);
    ResetFocusOptions(nullptr);
  }
  UpdateData(FALSE);
}

void CCltRestore::InitAnyOthers() {
  SetAttributes(m_dataLocationText, kLocationStyle, kLocationLimit);
  // The creator decides which class the next InitControl builds. It is switched for this one combo
  // and put back afterwards, so later combos are plain again; OnInitDialog and cmbChange rely on
  // the special class in their downcasts.
  m_editMgr.SetEnhComboCreator(&ZDOfficeLocationsCombo::New);
  m_editMgr.InitControl(IDC_RESTORE_DATA_LOCATION, &m_dataLocationText);
  m_editMgr.SetEnhComboCreator(&CEnhCombo::New);
}

void CCltRestore::cmbChangeCommit(CEnhCombo* pCombo, LPCTSTR text, int nRow) {
  // The null test is needed on its own: if the edit manager had no such combo, a null argument
  // would compare equal to it. Other combos belong to the base class.
  if (pCombo == nullptr || pCombo != m_editMgr.GetEnhCombo(IDC_RESTORE_DATA_LOCATION)) {
    CCltFocusDblLstCtrl::cmbChangeCommit(pCombo, text, nRow);
    return;
  }
  if (pCombo->GetCurSel() < 0) return;
  pCombo->GetLBText(pCombo->GetCurSel(), m_dataLocationText);
  UpdateData(FALSE);
  // Posted so that the combo finishes its own notification before an office prompt may open.
  PostMessage(WM_DATA_LOCATION_CHANGED, 0, 0);
}

void CCltRestore::cmbChange(CEnhCombo* pCombo, LPCTSTR text, int nRow) {
  auto* locations = DYNAMIC_DOWNCAST(ZDOfficeLocationsCombo, pCombo);
  if (pCombo == nullptr || pCombo != m_editMgr.GetEnhCombo(IDC_RESTORE_DATA_LOCATION) || locations == nullptr) {
    CCltFocusDblLstCtrl::cmbChange(pCombo, text, nRow);
    return;
  }
  UpdateData(TRUE);
  // Keeps the preparer text from before the switch; OnDataLocationChanged hands it to SetPrepInfo.
  GetDlgItemText(IDC_PREPARER, m_strPrepInfo);
  if (pCombo->GetCurSel() >= 0) {
    pCombo->GetLBText(pCombo->GetCurSel(), m_dataLocationText);
    UpdateData(FALSE);
  }
  const CWaitCursor wait;
  // The lists follow only when the new firm path was accepted; a zero result leaves the fields as
  // they are.
  if (locations->setSelectionAsFirmPath(0) != 0) {
    InitDlgFields(0);
    FollowDataLocation(pCombo->GetCurSel());
  }
}

LRESULT CCltRestore::OnDataLocationChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings != nullptr && settings->GetWinMiscOpts().bPromptOfficeSelectionDlg) {
    COfficeSelectionDlg offices(this);
    offices.DoModal();
    // Other offices mean other preparers, so the kept name and the combo's rows are dropped before
    // the lists are reloaded.
    if (offices.m_bChanged) {
      m_strPrepInfo.Empty();
      if (CWnd* preparers = GetDlgItem(IDC_PREPARER)) preparers->SendMessage(CB_RESETCONTENT, 0, 0);
      PostMessage(WM_RELOAD_LISTS, 0, 0);
    }
  }
  // The preparer list is rebuilt only when the office filter has changed; an empty name is passed
  // as null.
  if (ApplyOfficeFilter(DetermineOfficeFilterText(m_dataLocationText)))
    SetPrepInfo(m_strPrepInfo.IsEmpty() ? nullptr : m_strPrepInfo.GetString(), m_listOptions);
  UpdateData(FALSE);
  return 0;
}

CString CCltRestore::DetermineOfficeFilterText(const CString& dataLocation) {
  Office_filtering::DetermineOfficeFilter filter;
  // A given location is evaluated for its text alone. Without one, m_nOfficeFilterValue is set if
  // the evaluation returns 1 and otherwise keeps its value.
  if (!dataLocation.IsEmpty()) {
    filter.setDataLocation(dataLocation);
    filter.evaluate(3);
  } else if (filter.evaluate(0) == 1) {
    m_nOfficeFilterValue = filter.GetOfficeValue();
  }
  return filter.GetFilterText();
}

bool CCltRestore::ApplyOfficeFilter(const CString& filterText) {
  const Office_filtering::ListBuilderOptions options(filterText, 0, false);
  // Returning false for equal options lets the caller skip the rebuild.
  if (options == m_listOptions) return false;
  m_listOptions = options;
  return true;
}
