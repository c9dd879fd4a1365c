// What the module and the cabinet exchange through the host service "SaveDocsToStowcase": the
// firm's documents and settings to store as one "$GLOBAL" version, and the hook the service calls
// back while it stores them. The service answers 1 when the version is stored, 0 otherwise; its
// output pointer is not used.
#pragma once

#include <deque>

#include <afx/string.h>

#include "host/documents/docref.h"
#include "host/files/files.h"

inline constexpr char kSaveDocsToStowcase[] = "SaveDocsToStowcase";

class SvcInSaveDocsToSW {
 public:
  // Progress of the service, in slot order. The service never deletes a hook, and keeps none
  // after it returns.
  class CDocsToSWHook {
   public:
    // Before a document's files: the document being stored (valid during the call). Answers the
    // document it was given; the service does not look at the answer.
    virtual CDocRef* OnDocument(CDocRef* document) = 0;
    // Before each file of that document is stored.
    virtual void OnFile(const CDocRef::srcfileinfo& file) = 0;

   protected:
    ~CDocsToSWHook() = default;
  };
};

struct SaveDocsRec {
  std::deque<CDocRef> m_documents;       // in order
  bool m_bDocumentsSet = false;          // true: m_documents is filled
  vek_core_library::Path m_destination;  // the cabinet data path of the data location
  CString m_strDescription;              // "System settings -" and the like, then the source folder
  SvcInSaveDocsToSW::CDocsToSWHook* m_pHook = nullptr;  // may be null
};
