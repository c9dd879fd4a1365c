/*
 * Shows and drives the copying of a list of documents, for a backup or a restore. OnInitDialog
 * posts a message to the dialog, and its handler runs the whole job on the same thread, pumping
 * messages between documents so that Abort works. Three parallel arrays hold the product, document
 * and file name of the rows, and the list asks for their text when it draws. Failures are
 * collected and reported together at the end. The caption of the cancel button is also state:
 * until it reads Done, a click asks whether to abort.
 */
#include "documents/DocBckupRstrStatus.h"

#include <afx/ddx.h>
#include <afx/exception.h>
#include <afx/msgbox.h>
#include <afx/msgmap.h>
#include <afx/thread.h>
#include <afx/waitcursor.h>
#include <win32/codepage.h>

#include "host/app/app.h"
#include "host/app/log.h"
#include "host/profile/tax.h"
#include "resources/resource.h"
#include "status/PrivateMessages.h"

IMPLEMENT_DYNAMIC(CDocBckupRstrStatus, CVekDialog)

namespace {

constexpr const char* kLogChannel = "::import";
constexpr const char* kDoneText = "&Done";
constexpr const char* kUpdates = "Updates";
constexpr int kColumnProduct = 0;
constexpr int kColumnDocument = 1;
constexpr int kColumnFile = 2;
constexpr int kProductWidth = 90;
constexpr int kDocumentWidth = 160;
constexpr int kFailuresShown = 10;  // the message at the end of a run names at most these

// The state codes at positions 7 and 8 that a fiscal-year state product is known by, and the
// code it is shown with.
struct FiscalState {
  const char* codes[2];
  const char* shown;
};
// No shown code appears among the codes of a later entry, so one pass over the table changes a
// product at most once.
constexpr FiscalState kFiscalStates[] = {{{"HO", "OI"}, "OH"}, {{"JN", "NK"}, "NK"}, {{"OD", nullptr}, "OC"}};
constexpr int kStatePosition = 7;

// Swaps the two characters at zero-based positions 7 and 8 and marks the product: "ABCDEFGHO12"
// becomes "ABCDEFGOH12 fiscal". A product too short to have both comes back unchanged, as does one
// with an unlisted code.
CString FiscalRule(const CString& product, const FiscalState& state) {
  const CString code = product.Mid(kStatePosition, 2);
  if (code.GetLength() != 2) return product;
  for (const char* known : state.codes) {
    if (known == nullptr || code != known) continue;
    return product.Left(kStatePosition) + state.shown + product.Mid(kStatePosition + 2) + " fiscal";
  }
  return product;
}

// Writes into the buffer the list control supplies. lstrcpynA cuts the text to fit and counts the
// terminating zero, so a size of 10 takes 9 characters.
void SetCellText(LVITEM& item, const CString& text) {
  if (item.pszText == nullptr || item.pszText == LPSTR_TEXTCALLBACK || item.cchTextMax <= 0) return;
  lstrcpynA(item.pszText, text, item.cchTextMax);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDocBckupRstrStatus, CVekDialog)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_DOCUMENT_LIST, GetDocDispInfo)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_DOCUMENT_LIST, OnColumnClick)
  ON_MESSAGE(WM_DO_DOCUMENT_PROCESS, OnDoDocumentProcess)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDocBckupRstrStatus::CDocBckupRstrStatus(std::deque<CDocRef>* documents, const CString& srcPath,
                                         const CString& dstPath, CWnd* pParent, BOOL bBackup, bool bCabinet,
                                         int category)
    : CVekDialog(IDD_RESTORE_STATUS, pParent, 1),
      m_strCopyingFrom(srcPath),
      m_strCopyingTo(dstPath),
      m_bBackup(bBackup),
      m_bCabinet(bCabinet),
      m_nCategory(category),
      m_nTotal(documents != nullptr ? static_cast<int>(documents->size()) : 0),
      m_pDocuments(documents),
      m_strSrcPath(srcPath),
      m_strDstPath(dstPath) {}

void CDocBckupRstrStatus::DoDataExchange(CDataExchange* pDX) {
  CVekDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DOCUMENT_OF, m_strDocumentOf);
  DDX_Text(pDX, IDC_COPYING_FROM, m_strCopyingFrom);
  DDX_Text(pDX, IDC_COPYING_TO, m_strCopyingTo);
  DDX_Control(pDX, IDC_DOCUMENT_PROGRESS, m_progress);
}

BOOL CDocBckupRstrStatus::OnInitDialog() {
  CVekDialog::OnInitDialog();
  if (m_bBackup) SetWindowText("Backup Status");
  // The list has to be attached to its control before headers and widths can be sent to it.
  m_list.SubclassDlgItem(IDC_DOCUMENT_LIST, this);
  m_list.AddHeaders({"Product", "Document", "File"});
  m_list.SetColumnWidth(kColumnProduct, kProductWidth);
  m_list.SetColumnWidth(kColumnDocument, kDocumentWidth);
  m_list.MaximizeColumn(kColumnFile);
  // The run starts once the dialog is on screen.
  if (!PostMessage(WM_DO_DOCUMENT_PROCESS, 0, 0)) {
    // Without the posted message nothing would ever start the run, so the dialog closes instead of
    // standing idle.
    vek_core_library::dbg::log(kLogChannel) << "The document process failed to initiate.";
    EndDialog(IDCANCEL);
  }
  return TRUE;
}

void CDocBckupRstrStatus::OnColumnClick(NMHDR*, LRESULT* pResult) {
  m_list.MaximizeColumn(kColumnFile);  // the rows keep the order they were copied in
  *pResult = 0;
}

// Answers the list's request for one cell. The row number indexes all three arrays, so they must
// keep equal length and order; a row outside any of them throws.
void CDocBckupRstrStatus::GetDocDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item;
  *pResult = 0;
  const int row = item.iItem;
  if (row < 0 || row >= m_documentNames.GetSize() || row >= m_fileNames.GetSize() || row >= m_products.GetSize())
    AfxThrowInvalidArgException();
  switch (item.iSubItem) {
    case kColumnProduct:
      // An Updates row has its file name in the product column as well.
      SetCellText(item, m_documentNames[row] == kUpdates ? m_fileNames[row] : DisplayedProduct(m_products[row]));
      break;
    case kColumnDocument:
      SetCellText(item, m_documentNames[row]);
      break;
    case kColumnFile:
      SetCellText(item, m_fileNames[row]);
      break;
    default:
      break;
  }
}

CString CDocBckupRstrStatus::DisplayedProduct(const CString& product) {
  CString shown = product;
  for (const FiscalState& state : kFiscalStates) shown = FiscalRule(shown, state);
  return shown;
}

// Drops a marked prefix: "<<AB>>Letter" gives "Letter". A label without both marks is returned
// whole.
CString CDocBckupRstrStatus::DocumentText(const CString& label) {
  const int end = label.Find(">>");
  if (label.Find("<<") < 0 || end < 0) return label;
  return label.Mid(end + 2);
}

void CDocBckupRstrStatus::ShowDocumentOf(int number, int total) {
  m_strDocumentOf.Format("Document %d of %d", number, total);
  SetDlgItemText(IDC_DOCUMENT_OF, m_strDocumentOf);
  UpdateData(FALSE);
}

// Sets the members only; the paths reach the screen with the next UpdateData(FALSE), for instance
// in ShowDocumentOf.
void CDocBckupRstrStatus::ShowCopying(const CString& from, const CString& to) {
  m_strCopyingFrom = from;
  m_strCopyingTo = to;
}

void CDocBckupRstrStatus::AddFileRow(int sizeHint, const CString& product, const CString& document,
                                     const CString& fileName) {
  m_list.SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(sizeHint));
  // The arrays are filled before the row is inserted, because the control may ask for its text at
  // once. The new row is the last index, so row and array positions stay the same.
  m_products.Add(product);
  m_documentNames.Add(document);
  m_fileNames.Add(fileName);
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(m_fileNames.GetSize()) - 1;
  item.iSubItem = 0;
  item.pszText = LPSTR_TEXTCALLBACK;
  const int row = m_list.InsertItem(&item);
  if (row >= 0) m_list.SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Records the failure and returns, so the caller can go on; the text waits for ReportFailures.
void CDocBckupRstrStatus::AddFailure(const CString& file, const CString& reason) {
  m_failures.Add(file + ": " + reason);
  vek_core_library::dbg::log(kLogChannel) << "not copied: " << file << ": " << reason;
}

LRESULT CDocBckupRstrStatus::OnDoDocumentProcess(WPARAM, LPARAM) {
  // The cabinet path is for backups alone; a restore goes through the loop even with m_bCabinet
  // set.
  if (m_bBackup && m_bCabinet) {
    SaveDocsToCabinet();
  } else {
    m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, m_nTotal));
    m_progress.SendMessage(PBM_SETSTEP, 1, 0);
    bool ok = true;
    // The loop ends after the last document, after a confirmed Abort, or when a copy step returns
    // false. An XML import has no result here and so cannot stop it.
    for (m_nIndex = 0; m_nIndex < m_nTotal && m_nContinue != 0 && ok; ++m_nIndex) {
      {
        // The inner block ends the wait cursor before messages are pumped, so a user reaching for
        // Abort sees the normal pointer.
        CWaitCursor wait;
        m_progress.SendMessage(PBM_STEPIT, 0, 0);
        ShowDocumentOf(m_nIndex + 1, m_nTotal);
        m_curDocument = m_pDocuments->at(static_cast<std::size_t>(m_nIndex));
        const std::vector<CDocRef::srcfileinfo>& files = m_curDocument.GetSrcFiles();
        if (!files.empty() && files.front().type == CDocRef::kXmlExport)
          ImportXmlExport(files.front());
        else if (m_curDocument.GetName() == kUpdates)
          ok = CopyUpdates();
        else
          ok = CopyDocumentFiles();
      }
      // An Abort click is answered between two documents.
      PumpWaitingMessages();
    }
    m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_nTotal), 0);
  }

  // Has to come before the commands posted below: OnCancel closes the dialog only once it reads
  // this caption.
  SetDlgItemText(IDCANCEL, kDoneText);
  ReportFailures();
  // After an Abort this holds IDCANCEL, which comes back through OnCancel and closes the dialog.
  // Posting lets this handler finish first.
  if (m_nEndResult != 0) PostMessage(WM_COMMAND, static_cast<WPARAM>(m_nEndResult), 0);
  if (m_bAutoClose) PostMessage(WM_COMMAND, IDOK, 0);
  m_list.EnableWindow(TRUE);
  // The lowest bit alone decides: 3 turns shading on, 2 leaves it off.
  const BOOL shade = (wtxGetApp()->GetListShading() & 1) != 0 ? TRUE : FALSE;
  m_list.SetShading(shade, shade);
  if (m_nTotal != 0) CTax::inst().changeDataPath();
  UpdateData(FALSE);
  return 0;
}

// The run occupies the handler of a posted message, so the dialog's own loop is waiting. Without
// this pump, clicks and repainting would stand still until the end.
void CDocBckupRstrStatus::PumpWaitingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken the quit message out of the queue, so it is posted again with its exit
      // code. The return matters: another pass would fetch it again without end.
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns it
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Shows one box for the whole run, or none without failures. With 13 failures it names ten and
// adds "... and 3 more."
void CDocBckupRstrStatus::ReportFailures() {
  const int count = static_cast<int>(m_failures.GetSize());
  if (count == 0) return;
  CString text = "Not everything was copied:\n";
  for (int i = 0; i < count && i < kFailuresShown; ++i) text += "\n" + m_failures[i];
  if (count > kFailuresShown) {
    CString more;
    more.Format("\n... and %d more.", count - kFailuresShown);
    text += more;
  }
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDocBckupRstrStatus::OnCancel() {
  CString button;
  GetDlgItemText(IDCANCEL, button);
  if (button != kDoneText) {
    // No is the default button, so a stray Enter does not abort the run.
    if (AfxMessageBox("Are you sure you want to ABORT the restore process?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
        IDYES) {
      // The loop reads this when the pump returns, so the document before it is complete and the
      // next one is not started.
      m_nContinue = 0;
      SetDlgItemText(IDCANCEL, kDoneText);
      UpdateData(FALSE);
      m_nEndResult = IDCANCEL;
    } else {
      m_nContinue = 1;
    }
    return;
  }
  m_nContinue = 0;
  CVekDialog::OnCancel();
}
