// The Backup dialog's destination group: a backup location folder, the cabinet Stowcase or an
// encrypted XML export in Backup; a password and a file destination in Send To. The check-out and
// encrypt options, the OK button's text and the help ids.
#include <sstream>
#include <string>

#include <afx/controls.h>

#include "backup/CltBackUp.h"
#include "host/app/app.h"
#include "host/app/taxutil.h"
#include "host/profile/tax.h"
#include "host/ui/combos/stowcombo.h"

namespace {

constexpr DWORD kCabinetPathId = 0x482000;
constexpr const char* kSendToLabel = "Send to location";
constexpr const char* kSendToKey = "UserSendtoPaths";
constexpr int kSendToEntries = 10;

// A configuration switch of the module: only the word "true" (after blanks) counts.
bool ConfigSwitch(const char* key) {
  TaxConfigIO* config = CTax::inst().config(99999, "SU");
  if (config == nullptr) return false;
  std::istringstream text(config->get(key));
  bool value = false;
  text >> std::boolalpha >> value;
  // With boolalpha an empty text, "1" or "True" sets the fail bit, and "false" parses to false, so
  // a missing or misspelt switch counts as off.
  return !text.fail() && value;
}

}  // namespace

void CCltBackUp::SetSendToMode(BRMode mode) {
  m_nMode = mode;
  m_backupLocationCombo.forceChange(kSendToLabel, kSendToKey, kSendToEntries);
  m_xmlLocationCombo.forceChange(kSendToLabel, kSendToKey, kSendToEntries);
}

// The cabinet is asked about once and the answer is kept in m_bCabinetAvailable for later calls.
// The path is read only on that first call, so a path that cmbChange stores later is not
// overwritten here.
bool CCltBackUp::IsCabinetDestinationAvailable() {
  if (m_bCabinetQueried == 0) {
    m_bCabinetQueried = 1;
    // The whole && expression is the condition of ?:, so the field becomes 1 only when the cabinet
    // is available and the active type is 0.
    m_bCabinetAvailable = TaxUtil::bStowIsAvailable() && TaxUtil::getActiveCabinetAppType() == 0 ? 1 : 0;
    const CUsrMisc* settings = CTax::inst().UsrMisc();
    if (m_bCabinetAvailable != 0 && settings != nullptr) m_strCabinetDataPath = settings->GetPath(kCabinetPathId);
  }
  return m_bCabinetAvailable != 0;
}

// forceOn is tested first and wins if both switches are "true". With neither set, the virtual
// office decides. Nothing is cached: the switches are read on every call.
bool CCltBackUp::IsXmlBackupEnabled() const {
  if (ConfigSwitch("backupRestoreXML:forceOn")) return true;
  if (ConfigSwitch("backupRestoreXML:forceOff")) return false;
  return CVekApp::InVirtualOffice() != FALSE;
}

CString CCltBackUp::GetCabinetDataPath() const {
  CString path;
  const CString row = CurrentRowText(m_cabinetLocCombo);
  if (!row.IsEmpty()) stow::getPathFromDataLocsStr(row, &path);
  return path;
}

// The text stays empty when the combo has no window or no current row (GetCurSel gives CB_ERR,
// -1), and callers take the empty text to mean that nothing is chosen.
CString CCltBackUp::CurrentRowText(const CComboBox& combo) const {
  CString text;
  if (combo.GetSafeHwnd() != nullptr && combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
  return text;
}

// A radio can stay ticked after it is disabled, so the tick alone is not enough. The answer
// depends on the enabled state, which must therefore be set before this is called.
bool CCltBackUp::IsCabinetChosen() const {
  const CWnd* cabinet = GetDlgItem(IDC_STOWCASE_RADIO);
  return cabinet != nullptr && cabinet->IsWindowEnabled() && IsTicked(IDC_STOWCASE_RADIO);
}

bool CCltBackUp::IsXmlChosen() const { return IsTicked(IDC_XML_RADIO); }

// ---- first display

void CCltBackUp::InitBackupDestinations() {
  for (const int id : {IDC_PASSWORD, IDC_VERIFY, IDC_PASSWORD_LABEL, IDC_VERIFY_LABEL, IDC_BACKUP_LOCATION_LABEL})
    Show(id, false);
  Tick(IDC_BACKUP_LOCATION_RADIO, true);
  // The order of the two conditions matters: IsCabinetDestinationAvailable fills
  // m_strCabinetDataPath, which the combo is then initialised with.
  if (IsCabinetDestinationAvailable() && stow::initDataLocationsCombo(&m_cabinetLocCombo, m_strCabinetDataPath))
    m_cabinetLocText = CurrentRowText(m_cabinetLocCombo);
  if (IsXmlBackupEnabled()) UpdateLocationTexts();
}

void CCltBackUp::InitSendToLayout() {
  SetDlgItemText(IDOK, "OK");
  for (const int id : {IDC_BACKUP_LOCATION_RADIO, IDC_STOWCASE_RADIO, IDC_XML_RADIO, IDC_STOWCASE_LOCATION,
                       IDC_XML_LOCATION, IDC_MODIFY_XML_LOCATION})
    Show(id, false);
  Enable(IDC_MODIFY_XML_LOCATION, false);
  // Any mode other than e-mail takes the else branch and keeps a folder to choose. An e-mail has
  // no destination folder, so its label, combo and button are all hidden.
  if (m_nMode == MODE_SEND_TO_EMAIL) {
    SetDlgItemText(IDC_BACKUP_DATA_GROUP, "Password protect");
    SetWindowText("Send to Email Recipient");
    Show(IDC_BACKUP_LOCATION_LABEL, false);
    Show(IDC_BACKUP_LOCATION, false);
    Show(IDC_MODIFY_BACKUP_LOCATION, false);
    Enable(IDC_MODIFY_BACKUP_LOCATION, false);
  } else {
    SetDlgItemText(IDC_BACKUP_DATA_GROUP, "Password protect and file destination");
    SetWindowText("Send to File Location");
    SetDlgItemText(IDC_BACKUP_LOCATION_LABEL, "File destination:");
    Show(IDC_BACKUP_LOCATION, true);
    SetDlgItemText(IDC_MODIFY_BACKUP_LOCATION, "&Modify Destination...");
  }
  // The verify edit follows the password (OnPasswordChange).
  Enable(IDC_VERIFY, false);
  Enable(IDC_VERIFY_LABEL, false);
}

// ---- the controls follow the destination

void CCltBackUp::UpdateDestinationControls() {
  // The Send To modes stop here because InitSendToLayout has laid them out. Going on would, for
  // example, enable the modify button again that it disabled for e-mail.
  if (m_nMode != MODE_BACKUP && m_nMode != MODE_XML_EXPORT) return;
  const bool xmlEnabled = IsXmlBackupEnabled();
  // This comes before IsCabinetChosen below, which reads the enabled state set here.
  Enable(IDC_STOWCASE_RADIO, IsCabinetDestinationAvailable());
  Enable(IDC_XML_RADIO, xmlEnabled && IsClients() && !IsTicked(IDC_CHECK_OUT));
  if (!xmlEnabled)
    for (const int id : {IDC_XML_RADIO, IDC_XML_LOCATION, IDC_MODIFY_XML_LOCATION}) Show(id, false);
  const bool cabinet = IsCabinetChosen();
  const bool xml = IsXmlChosen();
  Enable(IDC_STOWCASE_LOCATION, cabinet);
  Enable(IDC_XML_LOCATION, xml && IsClients());
  // With the folder radio ticked, the folder combo and its button are both enabled. With the
  // cabinet ticked the combo stays enabled and only the button goes grey. With XML ticked both go
  // grey.
  Enable(IDC_MODIFY_BACKUP_LOCATION, !cabinet && !xml);
  Enable(IDC_MODIFY_XML_LOCATION, xml && IsClients());
  Enable(IDC_BACKUP_LOCATION, !xml);
  EnableCheckOutAndEncrypt();
  if (TaxUtil::getActiveCabinetAppType() != 0) {
    Show(IDC_STOWCASE_RADIO, false);
    Show(IDC_STOWCASE_LOCATION, false);
  }
}

void CCltBackUp::EnableCheckOutAndEncrypt() {
  // Both apply to clients copied into a folder.
  const bool enable = RGetNumItems() > 0 && !IsCabinetChosen() && !IsXmlChosen();
  Enable(IDC_CHECK_OUT, enable);
  Enable(IDC_ENCRYPT, enable);
}

// The two boxes depend on the number of items, so they are set again each time the base class
// shows a count.
void CCltBackUp::ShowNumLeft(int nID, int nKind) {
  CCltFocusDblLstCtrl::ShowNumLeft(nID, nKind);
  EnableCheckOutAndEncrypt();
}

// UpdateData(FALSE) writes all exchanged members back to the controls. Handlers that run after the
// user has typed call UpdateData(TRUE) first, or the typed values would be replaced by older ones.
// For e-mail the folder is left empty, which makes the data file a bare name without a folder.
void CCltBackUp::UpdateLocationTexts() {
  if (CTax::inst().UsrMisc() == nullptr) return;
  m_strBackupLocation = m_nMode == MODE_SEND_TO_EMAIL ? CString() : CurrentRowText(m_backupLocationCombo);
  m_strXmlLocation = CurrentRowText(m_xmlLocationCombo);
  UpdateData(FALSE);
  Invalidate();
  UpdateWindow();
}

// ---- the radios and boxes

void CCltBackUp::OnBackupLocationRadio() {
  UpdateDestinationControls();
  if (m_nMode == MODE_XML_EXPORT) m_nMode = MODE_BACKUP;
}

void CCltBackUp::OnCabinetRadio() {
  Tick(IDC_CHECK_OUT, false);
  Tick(IDC_ENCRYPT, false);
  // UpdateOkText reads the member, not the box, so the member has to be cleared along with the
  // tick.
  m_bCheckOut = 0;
  m_bEncrypt = 0;
  // The mode leaves the export before UpdateOkText runs, so the button reads "&Backup" and not
  // "OK".
  if (m_nMode == MODE_XML_EXPORT) m_nMode = MODE_BACKUP;
  Enable(IDC_XML_RADIO, true);
  UpdateOkText();
  UpdateDestinationControls();
}

void CCltBackUp::OnXmlRadio() {
  Tick(IDC_CHECK_OUT, false);
  Tick(IDC_ENCRYPT, false);
  UpdateDestinationControls();
  SetSendToMode(MODE_XML_EXPORT);
}

void CCltBackUp::OnCheckOut() {
  UpdateData(TRUE);
  UpdateOkText();
}

// Checking out and the XML export exclude each other: while m_bCheckOut is set the XML radio is
// disabled. OnCheckOut has to fetch the box into the member before calling this.
void CCltBackUp::UpdateOkText() {
  Enable(IDC_XML_RADIO, m_bCheckOut == 0);
  if (m_bCheckOut != 0)
    SetDlgItemText(IDOK, "&Check Out");
  else
    SetDlgItemText(IDOK, m_nMode == MODE_BACKUP ? "&Backup" : "OK");
}

// The box only sets what the client status dialog is given; it changes no other control.
void CCltBackUp::OnEncrypt() { UpdateData(TRUE); }

void CCltBackUp::OnPasswordChange() {
  // The typed texts are kept at once, so that controls shown again from the members keep them.
  GetDlgItemText(IDC_PASSWORD, m_strPassword);
  Enable(IDC_VERIFY, !m_strPassword.IsEmpty());
  Enable(IDC_VERIFY_LABEL, !m_strPassword.IsEmpty());
}

void CCltBackUp::OnVerifyChange() { GetDlgItemText(IDC_VERIFY, m_strVerify); }

// ---- the location buttons

void CCltBackUp::OnModifyBackupLocation() {
  // Typed values are saved into the members first, since UpdateLocationTexts writes the members
  // back over the controls.
  UpdateData(TRUE);
  m_backupLocationCombo.RunDirPickDialog();
  FocusControl(IsClients() ? IDC_CLIENTS_AVAILABLE : IDC_DOCUMENTS_AVAILABLE);
  UpdateLocationTexts();
}

void CCltBackUp::OnModifyXmlLocation() {
  UpdateData(TRUE);
  m_xmlLocationCombo.RunDirPickDialog();
  FocusControl(IsClients() ? IDC_CLIENTS_AVAILABLE : IDC_DOCUMENTS_AVAILABLE);
  UpdateLocationTexts();
  // As in EnableCheckOutAndEncrypt, neither box applies to an XML export.
  Enable(IDC_CHECK_OUT, false);
  Enable(IDC_ENCRYPT, false);
}

// ---- help

UINT CCltBackUp::GetHelpID(UINT nCtrlID) const {
  // In Backup the control's id serves as the help id, except that the document list answers for
  // the client list while clients are shown. The other modes, the XML export among them, use the
  // table below, and ids not listed there pass through unchanged.
  if (m_nMode == MODE_BACKUP)
    return nCtrlID == IDC_DOCUMENTS_AVAILABLE && IsClients() ? IDC_CLIENTS_AVAILABLE : nCtrlID;
  switch (nCtrlID) {
    case IDC_CATEGORY: return IDH_SEND_TO_CATEGORY;
    case IDC_CLIENTS_AVAILABLE: return IDH_SEND_TO_AVAILABLE;
    case IDC_DOCUMENTS_AVAILABLE: return IsClients() ? IDH_SEND_TO_AVAILABLE : IDH_SEND_TO_DOCUMENTS_AVAILABLE;
    case IDC_CLIENTS_SELECTED: return IDH_SEND_TO_SELECTED;
    case IDC_AVAILABLE_COUNT: return IDH_SEND_TO_AVAILABLE_COUNT;
    case IDC_HIGHLIGHTED_COUNT: return IDH_SEND_TO_HIGHLIGHTED_COUNT;
    case IDC_SELECTED_COUNT: return IDH_SEND_TO_SELECTED_COUNT;
    case IDC_BACKUP_LOCATION: return IDH_SEND_TO_DESTINATION;
    case IDC_MODIFY_BACKUP_LOCATION:
    case IDC_MODIFY_XML_LOCATION: return IDH_SEND_TO_MODIFY_DESTINATION;
    case IDC_DOCUMENTS_SELECTED: return IDH_SEND_TO_DOCUMENTS_SELECTED;
    default: return nCtrlID;
  }
}
