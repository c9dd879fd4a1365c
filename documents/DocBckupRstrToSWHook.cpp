// The hand-off of a document backup to the cabinet: CDocBckupRstrStatus::SaveDocsToCabinet and the
// hook the host service calls back.
#include "documents/DocBckupRstrToSWHook.h"

#include <afx/msgbox.h>
#include <afx/waitcursor.h>

#include "documents/DocBckupRstrStatus.h"
#include "host/app/app.h"
#include "host/app/log.h"

namespace {

constexpr const char* kUpdates = "Updates";
constexpr const char* kCabinetTarget = "Stowcase";

}  // namespace

CString CabinetCategoryLabel(int category) {
  switch (category) {
    case 1: return "Documents -";
    case 2: return "System settings -";
    case 3: return "Product settings -";
    case 4: return "Data Mining -";
    default: return CString();
  }
}

CDocBckupRstrToSWHook::CDocBckupRstrToSWHook(CDocBckupRstrStatus* pStatus, CDocRef* pCurDocument, int nDocCount,
                                             int nDocsBegun, int nFilesOfDoc)
    : m_pStatus(pStatus),
      m_pCurDocument(pCurDocument),
      m_nDocCount(nDocCount),
      m_nDocsBegun(nDocsBegun),
      m_nFilesOfDoc(nFilesOfDoc) {}

// The number shown is one more than the documents begun so far, so the first of three reads 1 of
// 3. The document is kept because OnFile takes the product of its rows from it.
CDocRef* CDocBckupRstrToSWHook::OnDocument(CDocRef* document) {
  m_pStatus->m_progress.SendMessage(PBM_STEPIT, 0, 0);
  m_pStatus->ShowDocumentOf(m_nDocsBegun + 1, m_nDocCount);
  ++m_nDocsBegun;
  m_pCurDocument = document;
  m_nFilesOfDoc = 0;
  return document;
}

void CDocBckupRstrToSWHook::OnFile(const CDocRef::srcfileinfo& file) {
  CString from = file.path;
  from.MakeUpper();
  m_pStatus->ShowCopying(from, kCabinetTarget);
  // Before the first OnDocument there is no current document, and the row gets an empty product.
  const CString product = m_pCurDocument != nullptr ? m_pCurDocument->GetProd() : CString();
  m_pStatus->AddFileRow(m_nFilesOfDoc, product, CDocBckupRstrStatus::DocumentText(file.label),
                        vek_core_library::Path(file.path).fnm_ext());
  ++m_nFilesOfDoc;
  // Repaints at once, without waiting for a paint message to be handled while the service runs.
  m_pStatus->UpdateData(FALSE);
  m_pStatus->UpdateWindow();
}

void CDocBckupRstrStatus::SaveDocsToCabinet() {
  const std::deque<CDocRef> none;
  const std::deque<CDocRef>& documents = m_pDocuments != nullptr ? *m_pDocuments : none;
  // This is both the bar's range and the counter's total: three documents, one of them "Updates",
  // make 2. The record still carries the whole list.
  int count = 0;
  for (const CDocRef& document : documents)
    if (document.GetName() != kUpdates) ++count;
  m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, count));
  m_progress.SendMessage(PBM_SETSTEP, 1, 0);

  CDocBckupRstrToSWHook hook(this, nullptr, count, 0, 0);
  SaveDocsRec record;
  record.m_documents = documents;
  record.m_bDocumentsSet = true;
  record.m_destination = m_strDstPath;
  record.m_strDescription = CabinetCategoryLabel(m_nCategory) + m_strSrcPath;
  record.m_pHook = &hook;
  ULONG stored = 0;
  {
    CWaitCursor wait;
    stored = wtxGetApp()->Mods()->InvokeService(kSaveDocsToStowcase, &record, nullptr);
  }
  // The bar goes to its end whatever the service returned; a failure is reported separately.
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(count), 0);
  // The service stores all of the documents or none of them.
  if (stored != 1 && count != 0) AddFailure("Stowcase " + m_strDstPath, "none of the documents were stored");
}
