#include "host/documents/taxsysio.h"

#include "host/documents/docref.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace {

// The user's documents folder (a remembered path comes first), or the firm's without user
// settings.
CString DocumentsFolder() {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  CString folder = settings != nullptr ? settings->GetPath(host::kPathDocuments)
                                       : CString(host::Profile::Current().settings.documentsPath);
  TermPath(folder, 1);
  return folder;
}

// The user's office, or the firm's default office without user settings.
CString OfficeFolder() {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings != nullptr) return settings->GetOfficeBasedir();
  return CTax::inst().Offices()->GetOfficeBasedir(host::Profile::Current().settings.defaultOffice.c_str());
}

}  // namespace

CString CTaxSysIO::GetBaseDir(int type, int /*sys*/, LPCTSTR /*state*/) {
  if (!host::Profile::IsLoaded()) return CString();
  switch (type) {
    case kDocumentsDir:
      return DocumentsFolder();
    case kOfficeDir:
      return OfficeFolder();
    case kSysDataDir: {
      const CString documents = DocumentsFolder();
      return documents.IsEmpty() ? documents : documents + host::docs::kSysDataFolder + "\\";
    }
    default:
      return CString();
  }
}
