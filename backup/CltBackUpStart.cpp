// OK in the Backup dialog: the password pair and the destination are checked, then the document
// status dialog or the client status dialog does the work. Nothing is copied before the
// destination has passed its checks; a check that fails leaves the dialog open.
#include <filesystem>
#include <optional>
#include <string>

#include <afx/msgbox.h>
#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>
#include <win32/shell.h>

#include "backup/CltBackUp.h"
#include "documents/DocBckupRstrStatus.h"
#include "engine/ArchCltList.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/files/files.h"
#include "host/profile/tax.h"
#include "host/ui/prompts/nodriveaccess.h"
#include "restore/NoCltsFoundDlg.h"
#include "status/CltBRStatus.h"

namespace {

constexpr DWORD kClientDataPathId = 0x82100;
constexpr DWORD kDocumentsPathId = 0x12100;
constexpr const char* kLogChannel = "::import";

// Whether the drive of a location is there. A location that does not begin with a drive or share
// of its own (empty, "BK", "\BK", "E:BK", a Linux path typed into the combo) never is: it would be
// taken relative to wherever the process happens to be.
bool DriveIsThere(const CString& location) {
  CString root = vek_core_library::Path(location).volume().str();
  if (root.IsEmpty()) return false;
  TermPath(root, 1);
  CString given = location;
  TermPath(given, 1);
  if (given.Left(root.GetLength()).CompareNoCase(root) != 0) return false;
  return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;
}

// The folder as the system finds it: its Linux path with links resolved, or its full DOS path in
// upper case when the drive table does not map it; always with a trailing separator.
std::string Resolved(const CString& folder) {
  if (const std::optional<std::string> linux = zd::win32::DosToLinuxPath(folder.str())) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(*linux, error);
    if (!error) return (canonical / "").string();
  }
  CString dos = zd::win32::FullDosPath(folder.str()).value_or(folder.str());
  TermPath(dos, 1);
  return dos.MakeUpper().str();
}

// Whether a folder is the base folder or lies inside it.
bool IsSameOrInside(const CString& folder, const CString& base) {
  if (folder.IsEmpty() || base.IsEmpty()) return false;
  const std::string inner = Resolved(folder);
  const std::string outer = Resolved(base);
  return inner.compare(0, outer.size(), outer) == 0;
}

// Whether nothing at all stands at the path, so that a folder can be made there.
bool IsNothingThere(const CString& path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether a catalogue can be kept in the location: it has a list file, or its client folders can
// be read. The rebuild's answer does not matter, only that it does not fail. A folder that is not
// there yet on a drive that is there is made, as the person who typed a new folder's name expects.
bool LocationIsUsable(CArchCltList& list, const CString& location) {
  if (!DriveIsThere(location)) return false;
  if (IsNothingThere(location) && !VEKFile::MkdirAll(location)) return false;
  if (list.HasListFile()) return true;
  try {
    list.RebuildFromFolders();
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

void CCltBackUp::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strPassword.Compare(m_strVerify) != 0) {
    AfxMessageBox("The passwords do not match", MB_OK);
    FocusControl(IDC_VERIFY);
    return;
  }
  if (CTax::inst().UsrMisc() == nullptr) return;
  if (!PassDriveCheck()) return;
  // Documents are never exported as XML: with the XML radio left ticked from the Clients
  // category, they go to the backup location as in a plain backup.
  const bool toBackupLocation = m_nMode == MODE_BACKUP || (m_nMode == MODE_XML_EXPORT && !IsClients());
  const CString destination = toBackupLocation ? m_strBackupLocation : m_strSendToFolder;
  if (!IsClients())
    StartDocuments(destination);
  else
    StartClients(destination);
}

bool CCltBackUp::PassDriveCheck() {
  const bool check = (m_nMode == MODE_BACKUP && !IsCabinetChosen()) || m_nMode == MODE_SEND_TO_FILE;
  if (!check) return true;
  const CString what = m_nMode == MODE_SEND_TO_FILE
                           ? CString("Send to File")
                           : CString("Backing up ") + (IsClients() ? "clients" : "documents and settings");
  while (!DriveIsThere(m_strBackupLocation)) {
    NoDriveAccessDlg prompt(m_strBackupLocation, what, this);
    if (prompt.DoModal() != IDOK) {
      FocusControl(IDC_MODIFY_BACKUP_LOCATION);
      return false;
    }
    m_strBackupLocation = prompt.Path();
    UpdateData(FALSE);
  }
  return true;
}

// "Cannot Access Drive": another location, or false (with the focus on the location's button) when
// the user cancelled.
bool CCltBackUp::AskForAnotherLocation(CString& location) {
  CNoCltsFoundDlg prompt(IDD_CANNOT_ACCESS_DRIVE);
  prompt.m_strPath = "";
  prompt.m_bFromCabinet = FALSE;
  prompt.m_nCategory = 0;
  if (prompt.DoModal() != IDOK) {
    FocusControl(IDC_MODIFY_BACKUP_LOCATION);
    return false;
  }
  location = prompt.m_strPath;
  return true;
}

// Asks for another location until the destination's drive is there; false when the user cancelled.
bool CCltBackUp::AskForReachableLocation(CString& destination) {
  while (!DriveIsThere(destination)) {
    if (!AskForAnotherLocation(destination)) return false;
    UpdateData(FALSE);
  }
  return true;
}

// ---- documents and settings

void CCltBackUp::StartDocuments(CString destination) {
  m_strDescription = "System Data";
  std::deque<CDocRef> chosen;
  m_pDocList->RetrieveChosenItems(chosen);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  CString source = settings->GetPath(kDocumentsPathId);
  if (!chosen.empty()) {
    const bool cabinet = IsCabinetChosen();
    if (cabinet) {
      source = settings->GetOfficeBasedir();
      destination = GetCabinetDataPath();
    } else if (!AskForReachableLocation(destination)) {
      return;
    }
    TermPath(destination, 1);
    EndDialog(IDOK);  // the window stays until OK has returned
    CDocBckupRstrStatus status(&chosen, source, destination, this, TRUE, cabinet, m_nCategory);
    if (m_nMode != MODE_BACKUP && m_nMode != MODE_XML_EXPORT) status.m_bAutoClose = TRUE;
    status.DoModal();
  }
  NameDocumentSendTo();
  CVekDialog::OnOK();
}

// ---- clients

void CCltBackUp::StartClients(CString destination) {
  std::unique_ptr<CArchCltList> list;
  if (!ChooseClientDestination(destination, list)) return;
  const CString source = CTax::inst().UsrMisc()->GetPath(kClientDataPathId);
  std::deque<CCltRef> clients;
  if (RetrieveChosenItems(clients) == 0) {
    CCltFocusDblLstCtrl::OnOK();
    return;
  }
  if (m_nMode != MODE_BACKUP) NameClientSendTo(clients);

  const bool cabinet = IsCabinetChosen();
  ShowWindow(SW_HIDE);
  CCltBRStatus status(clients, source, destination, list.get(), true, m_nMode, true, GetStatusEventID(), cabinet,
                      m_bCheckOut == 1, m_bEncrypt != 0);
  if (m_nMode != MODE_BACKUP) status.m_bAutoClose = true;
  if (status.DoModal() == IDCANCEL) {
    SendMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  AskForImportUtility();
  CCltFocusDblLstCtrl::OnOK();
}

// The destination of the clients: the cabinet's data path, the XML folder, or a folder whose
// catalogue the status dialog keeps (the list is made for it). False, with the focus on the
// location's button, when the user gave none that can be used.
bool CCltBackUp::ChooseClientDestination(CString& destination, std::unique_ptr<CArchCltList>& list) {
  if (IsCabinetChosen()) {
    destination = GetCabinetDataPath();
    return true;
  }
  if (IsXmlChosen()) {
    destination = CurrentRowText(m_xmlLocationCombo);
    TermPath(destination, 1);
    // An export into no folder, or one that is not there, would write nothing and say nothing.
    if (!destination.IsEmpty() && VEKFile::IsDir(destination)) return true;
    CString text = "Choose the folder for the encrypted XML files with \"Modify XML Location...\".";
    if (!destination.IsEmpty())
      text = "The XML location " + destination + " is not a folder that can be reached.\n\n" + text;
    AfxMessageBox(text, MB_OK);
    FocusControl(IDC_MODIFY_XML_LOCATION);
    return false;
  }
  list = std::make_unique<CArchCltList>(destination, FALSE, FALSE, TRUE);
  for (;;) {
    // Clients are never backed up into the data location they come from.
    const CString dataLocation = CTax::inst().UsrMisc()->GetPath(kClientDataPathId);
    if (IsSameOrInside(destination, dataLocation)) {
      AfxMessageBox("The clients cannot be backed up into their own data location:\n" + destination +
                        "\n\nChoose another backup location.",
                    MB_OK);
      FocusControl(IDC_MODIFY_BACKUP_LOCATION);
      list.reset();
      return false;
    }
    if (LocationIsUsable(*list, destination)) return true;
    if (!AskForAnotherLocation(destination)) {
      list.reset();
      return false;
    }
    list->SetPath(destination);
    list->Clear();
    m_backupLocationCombo.loadPaths();
    m_xmlLocationCombo.loadPaths();
    UpdateData(FALSE);
  }
}

CEventID CCltBackUp::GetStatusEventID() const {
  switch (m_nMode) {
    case MODE_SEND_TO_EMAIL: return CEventIDList::EMail;
    case MODE_SEND_TO_FILE: return CEventIDList::SentClt;
    case MODE_XML_EXPORT: return CEventIDList::BACKUP_ENCRYPTED_XML;
    default: return CEventIDList::Backup;
  }
}

// The maker's own tooling, offered only inside its network in debug mode after an XML export.
void CCltBackUp::AskForImportUtility() {
  if (!IsXmlChosen() || !vek_core_library::dbg::runningFromVEK() || wtxGetApp()->GetDebugMode() == 0) return;
  if (AfxMessageBox("Running from inside Meridale(MD) only. This is a MD internal message only.\n\nDo you want to "
                    "launch the Vantory Import Utility?",
                    MB_YESNOCANCEL) != IDYES)
    return;
  const TaxConfigIO* config = CTax::inst().config(99999, "SU");
  const std::string batch = config != nullptr ? config->get("ImportUtilityBatchPath") : std::string();
  if (batch.empty()) {
    vek_core_library::dbg::log(kLogChannel) << "ImportUtilityBatchPath is not set; nothing is launched";
    return;
  }
  ShellExecuteA(nullptr, "open", batch.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
