// The Backup dialog's construction, first display and way out. The category switch and the lists
// are in CltBackUpLists.cpp, the destinations in CltBackUpDestinations.cpp, OK in CltBackUpStart.cpp.
#include "backup/CltBackUp.h"

#include <afx/controls.h>
#include <afx/ddx.h>
#include <afx/msgmap.h>

#include "host/app/users.h"
#include "host/profile/tax.h"
#include "host/ui/combos/officelocations.h"
#include "status/PrivateMessages.h"

// Pairs with DECLARE_DYNAMIC in the header; the base named here is the next link when the class is
// tested at run time.
IMPLEMENT_DYNAMIC(CCltBackUp, CCltFocusDblLstCtrl)

namespace {

// The attributes of the texts the edit manager binds: a style (trimmed) and a length limit.
constexpr DWORD kTextStyle = 65;
constexpr int kLocationTextLimit = 120;
constexpr int kOfficeTextLimit = 20;
constexpr int kCategoryTextLimit = 16;

constexpr int kDataLocationTiePosition = 2;
constexpr int kCategoryColumnWidth = 20;

}  // namespace

// OnChangeOffice is reached both by picking a row and by leaving the combo, so one change of
// office can run it twice.
BEGIN_MESSAGE_MAP(CCltBackUp, CCltFocusDblLstCtrl)
  ON_BN_CLICKED(IDC_MODIFY_BACKUP_LOCATION, OnModifyBackupLocation)
  ON_BN_CLICKED(IDC_MODIFY_XML_LOCATION, OnModifyXmlLocation)
  ON_BN_CLICKED(IDC_EXCLUDE_UNCHANGED, OnExcludeUnchanged)
  ON_CBN_SELENDOK(IDC_CATEGORY, OnSelendokCategory)
  ON_EN_CHANGE(IDC_PASSWORD, OnPasswordChange)
  ON_EN_CHANGE(IDC_VERIFY, OnVerifyChange)
  ON_BN_CLICKED(IDC_CHECK_OUT, OnCheckOut)
  ON_BN_CLICKED(IDC_ENCRYPT, OnEncrypt)
  ON_BN_CLICKED(IDC_MODIFY_EVENT, OnModifyEvent)
  ON_BN_CLICKED(IDC_BACKUP_LOCATION_RADIO, OnBackupLocationRadio)
  ON_BN_CLICKED(IDC_STOWCASE_RADIO, OnCabinetRadio)
  ON_BN_CLICKED(IDC_XML_RADIO, OnXmlRadio)
  ON_CBN_KILLFOCUS(IDC_OFFICE, OnChangeOffice)
  ON_CBN_SELCHANGE(IDC_OFFICE, OnChangeOffice)
  ON_MESSAGE(WM_RELOAD_LISTS, OnReloadLists)
  ON_MESSAGE(WM_DATA_LOCATION_CHANGED, OnDataLocationChanged)
END_MESSAGE_MAP()

CCltBackUp::CCltBackUp()
    : CCltFocusDblLstCtrl(IDD_BACKUP, nullptr), m_pDocList(std::make_unique<CDocDblList>(this, 1)) {
  // Without host settings the office text stays empty.
  if (const CUsrMisc* settings = CTax::inst().UsrMisc()) m_officeText = settings->DefOffice();
  for (VEKDataType::CVekStr* text : {&m_dataLocationText, &m_cabinetLocText}) {
    text->SetStyle(kTextStyle);
    text->SetMaxLength(kLocationTextLimit);
  }
  m_officeText.SetStyle(kTextStyle);
  m_officeText.SetMaxLength(kOfficeTextLimit);
  m_categoryText.SetMaxLength(kCategoryTextLimit);
  // Agrees with the box OnInitDialog ticks in backup mode; Send To unticks and hides that box.
  m_dwExcludeFlags = kExcludeUnchanged;
}

CCltBackUp::~CCltBackUp() = default;

INT_PTR CCltBackUp::DoModal() {
  // Only backup mode asks for the privilege; the Send To modes go straight to the base. A refusal
  // returns before any window exists, and the caller cannot tell it from a cancelled dialog.
  if (m_nMode == MODE_BACKUP && !g_currentUser.canI_UI(Privilege::BackupClients, PasswordText("Backup")))
    return IDCANCEL;
  return CCltFocusDblLstCtrl::DoModal();
}

void CCltBackUp::DoDataExchange(CDataExchange* pDX) {
  CCltFocusDblLstCtrl::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BACKUP_LOCATION, m_strBackupLocation);
  DDX_Text(pDX, IDC_XML_LOCATION, m_strXmlLocation);
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_VERIFY, m_strVerify);
  DDX_Check(pDX, IDC_CHECK_OUT, m_bCheckOut);
  DDX_Check(pDX, IDC_ENCRYPT, m_bEncrypt);
  // OnInitDialog subclasses this combo itself. DDX_Control attaches a window only to an object
  // that has none, so the exchange leaves that attachment alone.
  DDX_Control(pDX, IDC_STOWCASE_LOCATION, m_cabinetLocCombo);
  DDX_CBString(pDX, IDC_STOWCASE_LOCATION, m_cabinetLocText);
  DDX_CBString(pDX, IDC_DATA_LOCATION, m_dataLocationText);
  DDX_CBString(pDX, IDC_OFFICE, m_officeText);
}

BOOL CCltBackUp::OnInitDialog() {
  // The old value is kept and put back at the end, not simply cleared, so that an initialisation
  // already under way around this one is not marked as finished too early.
  const BYTE wasInitialising = m_bInitialising;
  m_bInitialising = 1;
  SetEventFocus();

  if (m_nMode == MODE_BACKUP) {
    Tick(IDC_EXCLUDE_UNCHANGED, true);
  } else {
    SetHelpID(IDH_SEND_TO);
    Tick(IDC_EXCLUDE_UNCHANGED, false);
    Show(IDC_EXCLUDE_UNCHANGED, false);
    Show(SelectAllID(), false);
  }
  PrepareDocumentList();
  // The dialog opens on the Clients category.
  for (const int id : {IDC_DOCUMENTS_AVAILABLE, IDC_DOCUMENTS_SELECTED, IDC_OFFICE, IDC_FROM_OFFICE_LABEL})
    Show(id, false);
  m_editMgr.InitView(this);

  m_backupLocationCombo.SubclassDlgItem(IDC_BACKUP_LOCATION, this);
  m_xmlLocationCombo.SubclassDlgItem(IDC_XML_LOCATION, this);
  // Sending by e-mail has no file destination to pick, so the folder lists stay unfilled; the
  // combos are attached all the same.
  if (m_nMode != MODE_SEND_TO_EMAIL) {
    m_backupLocationCombo.initUserPathCombo();
    m_xmlLocationCombo.initUserPathCombo();
  }
  m_cabinetLocCombo.SubclassDlgItem(IDC_STOWCASE_LOCATION, this);
  m_editMgr.InitControl(IDC_STOWCASE_LOCATION, &m_cabinetLocText);
  BindOfficeCombo();
  if (m_nMode == MODE_BACKUP)
    InitBackupDestinations();
  else
    InitSendToLayout();

  m_editMgr.InitControl(IDC_CATEGORY, &m_categoryText);
  m_editMgr.SetNewCtrlHandler(&CCltBackUp::OnNewControl, this);
  BindDataLocationCombo();
  CCltFocusDblLstCtrl::OnInitDialog();

  CEnhCombo* locations = m_editMgr.GetEnhCombo(IDC_DATA_LOCATION);
  // The dialog is tied as an observer before the list is filled and its first row selected, so
  // that a change notice from those steps can reach cmbChange.
  if (locations != nullptr && CanObserve(locations)) locations->GetSubject().tieTo(this, kDataLocationTiePosition);
  auto* dataLocations = DYNAMIC_DOWNCAST(ZDOfficeLocationsCombo, locations);
  // DYNAMIC_DOWNCAST gives null for a missing combo or one of another class. Then, or when the
  // list cannot be set up, no row is selected and InitDlgFields is not called here.
  if (dataLocations != nullptr && dataLocations->initDataLocationsCombo(&m_dataLocationText, nullptr, true)) {
    dataLocations->setSelectionAsFirmPath(0);
    InitDlgFields(0);
  }

  m_editMgr.InitRest();
  FillCategoryCombo();
  UpdateLocationTexts();
  DisplayEventDesc();
  UpdateDestinationControls();
  // Called directly because Tick sets the box without a click message, so the handler would not
  // otherwise run for the starting state.
  OnExcludeUnchanged();
  // Comes after the steps that set texts and boxes, so the controls show the members' final
  // values.
  UpdateData(FALSE);

  m_bInitialising = wasInitialising;
  return FALSE;  // the client list has the focus
}

void CCltBackUp::PrepareDocumentList() {
  m_pDocList->InitSystemChecks();
  m_pDocList->SetFilter(nullptr);
  m_pDocList->SetupLists();
}

// The combo is bound to its text before the offices are filled in, and the office is selected
// last, when there are rows to select from.
void CCltBackUp::BindOfficeCombo() {
  m_editMgr.InitControl(IDC_OFFICE, &m_officeText);
  CTax::inst().Offices()->setupOfficeCombo(this, IDC_OFFICE);
  SelectOffice();
}

// The creator decides which class the edit manager makes for a combo. It is swapped for this one
// control and put back at once, or combos bound later would become location combos too; the
// downcast in OnInitDialog relies on the special class here.
void CCltBackUp::BindDataLocationCombo() {
  m_editMgr.SetEnhComboCreator(&ZDOfficeLocationsCombo::New);
  m_editMgr.InitControl(IDC_DATA_LOCATION, &m_dataLocationText);
  m_editMgr.SetEnhComboCreator(&CEnhCombo::New);
}

void CCltBackUp::FillCategoryCombo() {
  CEnhCombo* categories = m_editMgr.GetEnhCombo(IDC_CATEGORY);
  if (categories == nullptr) return;
  categories->InitColumns({kCategoryColumnWidth});
  // Emptied first, so that a second call does not list the categories twice.
  categories->SendMessage(CB_RESETCONTENT);
  categories->AllowEnterOtherItems(FALSE);
  int row = 0;
  // Rows are numbered from 0 in the order of kBackupCategoryTexts, so reordering the texts also
  // changes their row numbers.
  for (const char* text : kBackupCategoryTexts) categories->AddRowData(CVekComboListRowData(row++, text));
}

// When the condition fails the base is not called, and the dialog stays open.
void CCltBackUp::OnCancel() {
  // Out of a document category only while the host's settings are there to come back to.
  if (IsClients() || CTax::inst().UsrMisc() != nullptr) CCltFocusDblLstCtrl::OnCancel();
}

// ---- the controls

void CCltBackUp::Show(int nID, bool bShow) {
  // This helper and the ones below pass over an id that has no control in the dialog, so callers
  // need not check for it.
  if (CWnd* control = GetDlgItem(nID)) control->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CCltBackUp::Enable(int nID, bool bEnable) {
  if (CWnd* control = GetDlgItem(nID)) control->EnableWindow(bEnable ? TRUE : FALSE);
}

// A missing box counts as not ticked, and so does one in the indeterminate state.
bool CCltBackUp::IsTicked(int nID) const {
  return GetDlgItem(nID) != nullptr && IsDlgButtonChecked(nID) == BST_CHECKED;
}

void CCltBackUp::Tick(int nID, bool bTicked) {
  // CheckDlgButton sends no BN_CLICKED, so the box's handler does not run; a caller that needs its
  // effect has to call it.
  if (GetDlgItem(nID) != nullptr) CheckDlgButton(nID, bTicked ? BST_CHECKED : BST_UNCHECKED);
}

void CCltBackUp::FocusControl(int nID) {
  if (CWnd* control = GetDlgItem(nID)) control->SetFocus();
}
