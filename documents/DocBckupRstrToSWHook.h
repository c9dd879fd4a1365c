// CDocBckupRstrToSWHook: what the host service "SaveDocsToStowcase" calls back while it stores the
// documents of a backup to the cabinet, so that the document status dialog shows the run as its
// own copier would: the counter and progress bar step once per document, and every file the
// service stores gets a row (every one, even two that share a name) with "Stowcase" as the place
// it goes to. It lives on the stack of CDocBckupRstrStatus::SaveDocsToCabinet for the service
// call only.
#pragma once

#include "host/stow/documents.h"

class CDocBckupRstrStatus;

class CDocBckupRstrToSWHook : public SvcInSaveDocsToSW::CDocsToSWHook {
 public:
  CDocBckupRstrToSWHook(CDocBckupRstrStatus* pStatus, CDocRef* pCurDocument, int nDocCount, int nDocsBegun,
                        int nFilesOfDoc);
  ~CDocBckupRstrToSWHook() = default;

  CDocRef* OnDocument(CDocRef* document) override;
  void OnFile(const CDocRef::srcfileinfo& file) override;

  // Members in the order the hook keeps them.
  CDocBckupRstrStatus* m_pStatus = nullptr;
  CDocRef* m_pCurDocument = nullptr;  // the document the service is storing; valid during its call
  int m_nDocCount = 0;                // chosen documents other than "Updates"
  int m_nDocsBegun = 0;
  int m_nFilesOfDoc = 0;
};

// The label a version of the category starts its description with: "Documents -",
// "System settings -", "Product settings -", "Data Mining -" for categories 1 to 4; "" otherwise.
CString CabinetCategoryLabel(int category);
