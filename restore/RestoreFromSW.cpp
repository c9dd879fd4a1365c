#include "restore/RestoreFromSW.h"

#include <algorithm>

#include <afx/exception.h>
#include <afx/gdi.h>
#include <afx/messages.h>
#include <afx/msgbox.h>
#include <afx/msgmap.h>
#include <afx/waitcursor.h>
#include <win32/files.h>
#include <win32/sysinfo.h>

#include "host/app/app.h"
#include "host/depreciation/dep.h"
#include "host/files/cltfiles.h"
#include "host/files/cltzip.h"
#include "module/CabinetQuery.h"
#include "resources/resource.h"
#include "restore/CabinetCalls.h"

using vek_core_library::Dirent;
using vek_core_library::Path;

namespace {

constexpr char kCleanupService[] = "CleanupGetCltFromSW";
// The depreciation archive whose entries are emptied when a client is given a new ID.
constexpr char kDepreciationArchiveKind[] = "ZP";
// The client's files by their five-character ID form: one character, the five, two, an extension.
constexpr char kClientFilesTemplate[] = "?_____??.*";
constexpr int kIdFormStart = 1;
constexpr int kIdFormLength = 5;

CString NoEarlierIdText(const CCltRef& client) {
  CString text;
  text.Format(
      "The version of %s in Stowcase holds no client archive that tells the client ID its files were stored "
      "under, so they cannot be given the ID %s. Nothing was restored.",
      client.GetCltID().GetData(), client.GetCltID().GetData());
  return text;
}

// The ID the client's archive in D was made for: the first "<digit><ID>.ZIP" there; empty when
// there is none or its name holds no valid client ID.
CString EarlierId(const Path& D) {
  const CString extension = Path(CTaxCltZip::GetZipName(static_cast<TaxSys>(0), CTaxCID("XXXXX"))).extension();
  for (Dirent::iterator entry = Dirent::begin(D + Path(CString("*") + extension), Dirent::Files);
       entry != Dirent::end(); ++entry) {
    const CString name = entry->fnm_ext();
    if (name.IsEmpty() || name[0] < '0' || name[0] > '9') continue;
    const int dot = name.ReverseFind('.');
    const CString id = dot > 1 ? name.Mid(1, dot - 1) : CString();
    // A name from the cabinet makes paths and patterns only when it is a client ID.
    return CTaxCID::bIsValCID(id) ? id : CString();
  }
  return CString();
}

// Replaces the five characters after the first of a file name.
CString WithIdForm(const CString& name, const CString& idForm) {
  if (name.GetLength() < kIdFormStart + kIdFormLength) return name;
  return name.Left(kIdFormStart) + idForm + name.Mid(kIdFormStart + kIdFormLength);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRestoreFromSW, CVekDialog)
  ON_BN_CLICKED(IDC_RESTORE_VERSION, OnRestore)
  ON_LBN_SELCHANGE(IDC_VERSION_LIST, OnSelchangeVersions)
END_MESSAGE_MAP()

CRestoreFromSW::CRestoreFromSW(const CCltRef* pClient, const CString& cabinetDataPath)
    : CVekDialog(IDD_RESTORE_FROM_STOWCASE, nullptr), m_pClient(pClient), m_cabinetDataPath(cabinetDataPath) {}

CRestoreFromSW::~CRestoreFromSW() {
  if (m_extractFolder.empty()) return;
  Path folder = m_extractFolder;
  wtxGetApp()->Mods()->InvokeService(kCleanupService, &folder, nullptr);
}

void CRestoreFromSW::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CRestoreFromSW::OnInitDialog() {
  CVekDialog::OnInitDialog();
  m_versionList.SubclassDlgItem(IDC_VERSION_LIST, this);
  if (m_pClient == nullptr) return TRUE;

  std::vector<CString> versions;
  if (IsCabinetAvailable()) LoadVersions(&versions);

  m_versionList.ResetContent();
  for (const CString& version : versions) m_versionList.AddString(version);
  FitHorizontalExtent(versions);

  m_versionList.SetCurSel(0);
  m_versionList.SetCheck(0, 1);
  m_versionList.SetCheckStyle(BS_AUTOCHECKBOX);
  m_versionList.SetFocus();

  const int count = m_versionList.GetCount();
  SetDlgItemInt(IDC_VERSION_COUNT, static_cast<UINT>(std::max(count, 0)), FALSE);
  if (count < 1) GetDlgItem(IDC_RESTORE_VERSION)->EnableWindow(FALSE);
  return TRUE;
}

void CRestoreFromSW::FitHorizontalExtent(const std::vector<CString>& versions) {
  CClientDC dc(&m_versionList);
  auto* font = CFont::FromHandle(reinterpret_cast<HFONT>(m_versionList.SendMessage(WM_GETFONT, 0, 0)));
  CFont* previous = dc.SelectObject(font);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  LONG widest = 0;
  for (const CString& version : versions) widest = std::max(widest, dc.GetTextExtent(version).cx + metrics.tmAveCharWidth);
  dc.SelectObject(previous);
  m_versionList.SetHorizontalExtent(
      static_cast<int>(widest + GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE)));
}

void CRestoreFromSW::LoadVersions(std::vector<CString>* pVersions) const {
  if (pVersions == nullptr || m_pClient == nullptr) return;
  VEKOleObject reader;
  if (!cabinet::Create(reader, cabinet::kReaderObject)) return;
  cabinet::UseDataPath(reader, m_cabinetDataPath.str());
  if (!cabinet::InitWithDate(reader, m_pClient->GetCltID().GetData(), m_pClient->GetFYE())) return;
  *pVersions = cabinet::VersionList(reader);
}

void CRestoreFromSW::OnSelchangeVersions() {
  for (int row = 0; row < m_versionList.GetCount(); ++row) m_versionList.SetCheck(row, 0);
  const int selected = m_versionList.GetCurSel();
  if (selected >= 0) m_versionList.SetCheck(selected, 1);
}

void CRestoreFromSW::OnRestore() {
  const int selected = m_versionList.GetCurSel();
  if (m_pClient == nullptr || selected < 0 || m_versionList.GetCheck(selected) != 1) {
    CVekDialog::OnOK();
    return;
  }
  CString version;
  m_versionList.GetText(selected, version);
  VEKOleObject reader;
  if (!cabinet::Create(reader, cabinet::kReaderObject)) {
    CVekDialog::OnOK();
    return;
  }
  cabinet::UseDataPath(reader, m_cabinetDataPath.str());
  if (cabinet::InitWithDate(reader, m_pClient->GetCltID().GetData(), m_pClient->GetFYE())) {
    const CWaitCursor wait;
    const CString extracted = cabinet::ExtractVersion(reader, version);
    // Only a folder the reader made where it extracts is renamed or read.
    if (cabinet::IsExtractionFolder(extracted, cabinet::TemporaryFolder())) {
      m_extractFolder = Path(extracted);
      const Path adopted = AdoptExtractedClient(m_extractFolder, *m_pClient);
      if (!adopted.empty()) {
        m_extractFolder = adopted;
        m_extractParent = adopted.parent();
      } else {
        AfxMessageBox(NoEarlierIdText(*m_pClient), MB_OK | MB_ICONEXCLAMATION);
      }
    }
  }
  CVekDialog::OnOK();
}

Path CRestoreFromSW::AdoptExtractedClient(const Path& extracted, const CCltRef& client) {
  const CTaxCID& cid = client.GetCltID();
  const TaxSys sys = client.GetSys();

  // 1. The folder carries the client's folder name. What the folder holds is looked at first, so
  // that a version whose earlier ID cannot be told is left exactly as it was extracted.
  Path target;
  try {
    target = extracted.parent() + Path(cid.CreateCltDir());
  } catch (const CException&) {
    return Path();  // no folder is ever named after an ID that is not valid
  }
  CString from = extracted.str();
  TermPath(from, 1);
  const bool carriesId = !CTaxCIDZip(from, cid, 0).GetPathZipName().IsEmpty();
  const CString earlier = carriesId ? CString(cid.GetData()) : EarlierId(Path(from));
  if (earlier.IsEmpty()) return Path();

  CString to = target.str();
  TermPath(from, 0);
  TermPath(to, 0);
  if (to != from) MoveFileA(from, to);  // a folder that cannot be renamed is not found by the restore, which says so
  const Path folder(to);
  CString D = folder.str();
  TermPath(D, 1);

  // 2. and 3. An archive of the client's own ID, or one whose ID is the client's: the files carry
  // it already.
  if (earlier == cid.GetData()) return folder;
  const CTaxCID earlierId(earlier);

  // 4. The earlier archive's files, unpacked beside it.
  CTaxCIDZip earlierZip(D, earlierId, 0);
  earlierZip.Decompress();
  const CString earlierZipName = earlierZip.GetZipName();

  // 5. The earlier ID's depreciation archives are emptied.
  CString depreciation;
  CDepCltIO::strStdFNm(depreciation, D, CDepCID(earlierId), kDepreciationArchiveKind, nullptr);
  for (Dirent::iterator file = Dirent::begin(Path(depreciation), Dirent::Files); file != Dirent::end(); ++file) {
    VEKCompress archive;
    if (archive.Attach(file->c_str())) archive.RemoveAll();
  }

  // 6. Both IDs in their five-character form.
  const CString old5 = CTaxCID::FNmBaseOf(earlier);
  const CString new5 = CTaxCID::FNmBaseOf(cid.GetData());

  // 7. The client's files get the new form; the earlier archive is renamed on its own.
  const CString pattern = WithIdForm(kClientFilesTemplate, old5);
  std::vector<Path> files;
  for (Dirent::iterator file = Dirent::begin(Path(D) + Path(pattern), Dirent::Files); file != Dirent::end(); ++file)
    files.push_back(*file);
  for (const Path& file : files) {
    const CString name = file.fnm_ext();
    if (name.CompareNoCase(earlierZipName) == 0) continue;
    if (Dirent::exists(file)) MoveFileA(file.c_str(), D + WithIdForm(name, new5));
  }

  // 8. The archive carries the new ID.
  if (!earlierZipName.IsEmpty()) {
    CString renamed = earlierZipName;
    renamed.Replace(earlier, cid.GetData());
    MoveFileA(D + earlierZipName, D + renamed);
  }

  // 9. Packed again: the archive holds exactly the client's files under the new ID.
  CTaxCIDZip(D, cid, 0).CompressPattern(CCltFileHlp::StdFNmHlp(D, cid, "??", "??"), sys, 1);
  return folder;
}
