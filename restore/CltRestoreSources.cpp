// How the Restore dialog fills its lists: clients or documents, from a folder backup location (a
// received folder in Receive From) or from the cabinet, and the cabinet's version list.
#include <afx/msgbox.h>
#include <afx/waitcursor.h>

#include "engine/ArchCltList.h"
#include "host/app/app.h"
#include "host/clients/taxsys.h"
#include "host/documents/doclist.h"
#include "host/profile/tax.h"
#include "resources/resource.h"
#include "restore/CabinetCalls.h"
#include "restore/ClientRestoreStart.h"
#include "restore/CltRestore.h"
#include "restore/NoCltsFoundDlg.h"

namespace {

// The tax systems a folder backup location is restored for.
bool IsKeptSystem(TaxSys sys) {
  switch (static_cast<int>(sys)) {
    case 0: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 15: return true;
    default: return false;
  }
}

// The filter masks of the client list builder: every system (Receive From), and the nine systems a
// backup location keeps (while the cabinet's clients are listed).
constexpr DWORD kEverySystem = 0xFFFF;
constexpr DWORD kKeptSystems = 0x1FF;
constexpr DWORD kAllDocumentProducts = static_cast<DWORD>(-1);

constexpr const char* kRejectedHeading = "The following clients can't be restored:";

}  // namespace

bool CCltRestore::ScanBackupLocation(CArchCltList& list) {
  bool scanned = false;
  const bool found = ReadBackupLocation(list, &scanned);
  // Only a scan that ran says whether the folders held clients: a list file leaves it as it was.
  if (!found || scanned) m_bLastScanFound = scanned ? 1 : 0;
  return found;
}

void CCltRestore::SetDataPathOption(VEKOleObject& object) { cabinet::UseDataPath(object, GetCabinetDataPath()); }

// ---- clients from a folder

void CCltRestore::LoadClientsFromBackup() {
  m_cltRefs.clear();
  const CString path = GetSourcePath();
  m_nSourceState = SOURCE_BACKUP_LOCATION;
  CArchCltList list(path, FALSE, FALSE, FALSE);  // autosave off: the dialog never writes the list file

  if (!ScanBackupLocation(list)) {
    if (m_nMode == MODE_RECEIVE_FROM) {
      RemoveAllItems();
      return;
    }
    m_backupLocationCombo.commitCurrentPath();
    if (!AskForClients(list)) return;
  }

  m_nSourceState = SOURCE_BACKUP_LOCATION;
  m_strBackupLocation = GetSourcePath();
  UpdateData(FALSE);
  for (const CCltRef& ref : list.GetClients())  // loaded from the list file when nothing was scanned
    if (IsKeptSystem(ref.GetSys())) m_cltRefs.push_back(ref);

  CTaxCID open;
  const bool hasOpen = wtxGetApp()->GetOpenClientID(&open) != FALSE && list.FindClt(open);
  if (m_nMode == MODE_RECEIVE_FROM) m_dwFilterMask = kEverySystem;
  BuildClientLists(hasOpen ? &open : nullptr);
}

bool CCltRestore::AskForClients(CArchCltList& list) {
  for (;;) {
    CNoCltsFoundDlg prompt(IDD_CLIENTS_NOT_FOUND);
    prompt.m_strPath = "";
    prompt.m_bFromCabinet = FALSE;
    prompt.m_nCategory = CATEGORY_CLIENTS;
    if (prompt.DoModal() != IDOK) {
      ShowNoClients();
      return false;
    }
    list.SetPath(prompt.m_strPath);
    list.Clear();
    m_backupLocationCombo.loadPaths();
    SelectBackupLocation(list.GetPath());
    m_strBackupLocation = GetSourcePath();
    UpdateData(FALSE);
    UpdateWindow();

    m_nCategory = prompt.m_nCategory;
    CEnhCombo* categories = m_editMgr.GetEnhCombo(IDC_RESTORE_CATEGORY);
    if (categories != nullptr && categories->GetCurSel() != m_nCategory) {
      categories->SetCurSel(m_nCategory);
      m_categoryText = CategoryName(m_nCategory);
    }
    if (prompt.m_bFromCabinet) {
      CheckDlgButton(IDC_STOWCASE_SOURCE, BST_CHECKED);
      m_nSourceState = SOURCE_CABINET;
      if (CUsrMisc* settings = CTax::inst().UsrMisc()) settings->PutFocusBySW(true);
      SetCabinetMode(true);
      OnSelendokCategory();
      return false;
    }
    if (m_nCategory != CATEGORY_CLIENTS) {
      OnSelendokCategory();
      return false;
    }
    // The location named holds clients when it has a list file or client folders.
    if (ScanBackupLocation(list)) return true;
  }
}

void CCltRestore::SelectBackupLocation(const CString& location) {
  if (location.IsEmpty()) return;
  // The combo shows the location the clients are read from, so that they are restored from it too.
  for (int row = 0; row < m_backupLocationCombo.GetCount(); ++row) {
    CString listed;
    m_backupLocationCombo.GetLBText(row, listed);
    TermPath(listed, 1);
    if (listed.CompareNoCase(location) == 0) {
      m_backupLocationCombo.SetCurSel(row);
      return;
    }
  }
  m_backupLocationCombo.AddUserPath(location);
}

void CCltRestore::ShowNoClients() {
  GetFDLC()->m_leftIdx.RemoveAll();
  if (GetLeftList().GetSafeHwnd() != nullptr) GetLeftList().DeleteAllItems();
  ShowNumLeft(GetAvailCountID(), 0);
  ShowNumLeft(GetHighlightedCountID(), 1);
  ShowNumRight(GetSelectedCountID(), 0);
  EnableIds({OKID()}, false);
  if (m_cltRefs.empty()) BldCltList(&m_cltRefs, nullptr, 1, 0, nullptr, 1, 0, nullptr);
}

void CCltRestore::BuildClientLists(const CTaxCID* pCurClt) {
  std::vector<CString> rejected;
  BldCltList(&m_cltRefs, pCurClt, 1, 0, &rejected, 1, 0, nullptr);
  ReportRejectedClients(rejected);
}

void CCltRestore::ReportRejectedClients(const std::vector<CString>& rejected) {
  if (rejected.empty()) return;
  // A client the host cannot list is named, never left out unsaid (the host's texts are printable).
  CString message = kRejectedHeading;
  for (const CString& text : rejected) message += "\n" + text;
  AfxMessageBox(message);
}

// ---- clients from the cabinet

void CCltRestore::LoadClientsFromCabinet() {
  const CWaitCursor wait;
  const CString savedPrepFilter = m_strPrepFilter;
  m_strPrepFilter.Empty();
  m_cltRefs.clear();
  m_nSourceState = SOURCE_CABINET;

  std::vector<cabinet::ClientRow> rows;
  VEKOleObject application;
  if (CabinetAvailable() && cabinet::Create(application, cabinet::kApplicationObject))
    rows = cabinet::ClientTable(application, GetCabinetDataPath());

  CTaxCID open;
  const bool hasOpen = wtxGetApp()->GetOpenClientID(&open) != FALSE;
  bool openListed = false;
  for (const cabinet::ClientRow& row : rows) {
    const CTaxCID id(row.id);
    const CCltRef* listed = id.bIsValCID() ? CTax::inst().CltList()->GetClt(id) : nullptr;
    if (listed != nullptr) {
      m_cltRefs.push_back(*listed);
      if (hasOpen && id == open) openListed = true;
    } else {
      // A row whose ID is no client ID is handed on too: the list builder names it as it rejects it.
      m_cltRefs.push_back(cabinet::CabinetOnlyClient(row));
    }
  }

  const DWORD mask = m_dwFilterMask;
  m_dwFilterMask = kKeptSystems;
  BuildClientLists(openListed ? &open : nullptr);
  m_dwFilterMask = mask;
  m_strPrepFilter = savedPrepFilter;
  UpdateData(FALSE);
}

// ---- documents and settings

void CCltRestore::RefillDocumentLists() {
  m_pDocList->m_availList.DeleteAllItems();
  const DWORD everyProduct = kAllDocumentProducts;
  m_pDocList->SetFilter(m_nMode == MODE_RECEIVE_FROM ? &everyProduct : nullptr);
  m_pDocList->BldCltList(m_docRefs, m_pDocList->GetProdFilter());
  m_pDocList->ResetView();
  m_pDocList->SetCurSortCol(0);
  m_pDocList->SortColumn(TRUE);
}

void CCltRestore::LoadCategoryFromBackup() {
  m_docRefs.clear();
  m_cltRefs.clear();
  const CWaitCursor wait;
  const CString source = GetSourcePath();
  // Nothing is read relative to wherever the process is.
  if (!source.IsEmpty()) {
    m_sysDataPath = vek_core_library::Path(source) + host::docs::kSysDataFolder;
    const vek_core_library::Path office = vek_core_library::Path(source) + COfficeIO::s_strOfficeDir_;
    const vek_core_library::Path location(m_strBackupLocation);
    CDocList documents;
    if (m_nCategory == CATEGORY_CLIENT_XML) documents.m_bOneFolder = true;
    documents.Rebuild(m_docRefs, false, vek_core_library::Path(""), location, office, office, m_sysDataPath, nullptr,
                      false, false, DocumentKindOf(m_nCategory));
  }
  RefillDocumentLists();
}

void CCltRestore::LoadCategoryFromCabinet() {
  m_docRefs.clear();
  m_cltRefs.clear();
  CString version;
  if (m_versionCombo.GetCurSel() >= 0) m_versionCombo.GetLBText(m_versionCombo.GetCurSel(), version);

  CString folder;
  if (!version.IsEmpty()) {
    const auto extracted = m_extractedVersions.find(version);
    if (extracted != m_extractedVersions.end()) {
      folder = extracted->second;
    } else {
      VEKOleObject reader;
      const CString extractionPath = m_tempFolders.allocate().str();
      if (!extractionPath.IsEmpty() && cabinet::Create(reader, cabinet::kReaderObject)) {
        SetDataPathOption(reader);
        cabinet::UseExtractionPath(reader, extractionPath);
        if (cabinet::InitWithDate(reader, cabinet::kGlobalOwner, cabinet::GlobalDate())) {
          const CWaitCursor wait;
          const CString answer = cabinet::ExtractVersion(reader, version);
          // Only a folder the cabinet made in the folder it was given is read.
          if (cabinet::IsExtractionFolder(answer, extractionPath)) {
            m_extractedVersions[version] = answer;
            folder = answer;
          }
        }
      }
    }
  }

  if (!folder.IsEmpty()) {
    const vek_core_library::Path from(folder);
    CDocList documents;
    documents.m_bOneFolder = true;
    documents.Rebuild(m_docRefs, false, from, from, from, from, from, nullptr, false, false,
                      DocumentKindOf(m_nCategory));
  }
  RefillDocumentLists();
}

// ---- the cabinet's versions

void CCltRestore::FillVersionCombo() {
  if (!CabinetBoxInEffect()) return;
  const CWaitCursor wait;
  m_versionCombo.RemoveAllRowData();

  VEKOleObject application;
  if (cabinet::Create(application, cabinet::kApplicationObject)) {
    SetDataPathOption(application);
    const std::vector<CString> owners = cabinet::OwnersWithVersions(application);
    if (std::find(owners.begin(), owners.end(), CString(cabinet::kGlobalOwner)) == owners.end()) return;
  }

  std::vector<CString> kept;
  VEKOleObject reader;
  if (cabinet::Create(reader, cabinet::kReaderObject)) {
    SetDataPathOption(reader);
    if (cabinet::InitWithDate(reader, cabinet::kGlobalOwner, cabinet::GlobalDate()))
      for (const CString& version : cabinet::VersionList(reader))
        if (version.Find(m_categoryText) >= 0) kept.push_back(version);
  }

  for (const CString& version : kept) m_versionCombo.AddRowData(CVekComboListRowData(1, version));
  m_versionCombo.InitColumns({-1});
  m_versionCombo.SetCurSel(0);
  m_versionCombo.UpdateWindow();
}
