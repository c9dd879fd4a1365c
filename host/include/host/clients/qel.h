// The client export (docs/host.md, "The client export"): a file the host writes into a client's
// folder, named by CQELExportFileName, with a text companion "<name>.TXT"; CQELRestore takes a
// restored client's export back into the host.
#pragma once

#include <afx/string.h>

#include "host/clients/cid.h"
#include "host/clients/vekdate.h"

namespace qel {

class CQELExportFileName {
 public:
  // kind: the export's character ('C' for a client export); date: empty for the current year.
  CQELExportFileName(const CTaxCID& id, char kind, const VEKDataType::CVekDate& date);
  // The file name (no folder); "" for an ID that is not valid.
  CString getFileName() const { return m_strName; }

 private:
  CString m_strName;
};

class CQELRestore {
 public:
  CQELRestore(const CTaxCID& id, const ATL::COleDateTime& fye) : m_cid(id), m_fye(fye) {}
  // Takes the export in the client's data folder into the host: a record in the host state and
  // the event ExportRestored in the client's history. False when the client has no export.
  bool operator()();

 private:
  CTaxCID m_cid;
  ATL::COleDateTime m_fye;
};

}  // namespace qel
