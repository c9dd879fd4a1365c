/*
 * Carries out the cabinet's host services and registers them with the host. Each registered lambda
 * refuses a null pointer, casts the untyped one to the type that goes with its service and passes
 * it on. Storing client files runs through checks, client lock, draft, copying, commit and
 * check-in, in that order. A return before the commit leaves the draft's destructor to remove what
 * was copied. The result is 1 for success and 0 for a refusal, with the reason in the log.
 */
#include "products/cabinet/services.h"

#include "client_lock.h"
#include "documents_service.h"
#include "host/app/log.h"
#include "host/depreciation/dep.h"
#include "products/cabinet/extractions.h"
#include "products/cabinet/store.h"

namespace products::cabinet {

using vek_core_library::Path;

namespace {

constexpr char kChannel[] = "::stowcase";
constexpr char kClientsCategory[] = "Clients";

// Logs the reason and yields the failure result, so a check can refuse in a single return
// statement.
ULONG Refuse(const std::string& why) {
  vek_core_library::dbg::log(kChannel) << why;
  return 0;
}

}  // namespace

ULONG SaveClientFiles(const SaveCltFilesRec& record) {
  if (record.m_pClient == nullptr || record.m_pFiles == nullptr) return Refuse("no client or no file list to store");
  const CTaxCltKey& client = *record.m_pClient;
  const auto owner = Owner::Client(client.GetCltID());
  if (!owner || owner->IsGlobal()) return Refuse("not a client ID: " + client.GetCltID().GetString().str());
  const auto store = CabinetStore::ForDataPath(record.m_destination.c_str());
  if (!store) return Refuse(std::string("no data location has the cabinet path ") + record.m_destination.c_str());
  const CStringArray& files = *record.m_pFiles;
  if (files.GetSize() == 0) return Refuse("client " + owner->Name() + " has no files to store");
  // Existence must be tested before the draft is made, since the draft's constructor creates the
  // drawer folder.
  const Drawer drawer = store->GetDrawer(*owner);
  if (!drawer.Exists() && !record.m_bCreateDrawer) return Refuse("client " + owner->Name() + " has no drawer");

  // The lock object lives until the function returns, so it covers the copying, the commit and the
  // check-in.
  const ClientLock lock(client.GetCltID());
  if (!lock.Held()) return Refuse("client " + owner->Name() + " is in use");
  VersionDraft draft = store->NewVersion(*owner, kClientsCategory);
  if (!draft.Ok()) return Refuse("cannot write into the drawer of " + owner->Name());
  if (record.m_pHook != nullptr) record.m_pHook->OnStart(static_cast<int>(files.GetSize()));
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    // The hook works on this copy of the name; the file stored below is taken from the list
    // itself.
    CString name = files[i];
    if (record.m_pHook != nullptr) record.m_pHook->OnFile(name);
    // All files go into one folder named after the owner, and a copy does not overwrite. Two
    // listed files with the same name in different folders therefore make the whole save fail.
    if (!draft.AddFile(Path(files[i]), owner->Name()))
      return Refuse("cannot store " + files[i].str() + " for client " + owner->Name());
  }
  // The inventories live beside the depreciation data; a backup keeps them in the client folder.
  const Path inventory = Path(CDep::DControl().GetCltBasedir(CDepCID(client.GetCltID()))) + "Inventry";
  // A client without this folder is stored without it; only a failed copy refuses the save.
  if (VEKFile::IsDir(inventory.c_str()) && !draft.AddTree(inventory, owner->Name() + "\\Inventry"))
    return Refuse("cannot store the inventory of client " + owner->Name());

  const auto version = draft.Commit({client.GetName().str(), client.GetFYE().GetValue(), record.m_strDescription.str()});
  if (!version) return Refuse("cannot publish the new version of client " + owner->Name());
  // The version is already published at this point, so a 0 from here means that the files are
  // stored but the drawer was not checked in.
  if (!record.m_bKeepCheckedOut && !drawer.CheckIn())
    return Refuse("stored \"" + version->text + "\" but cannot check the drawer of " + owner->Name() + " in");
  vek_core_library::dbg::log(kChannel) << "stored \"" << version->text << "\" of client " << owner->Name() << ", "
                                       << draft.FileCount() << " files";
  return 1;
}

ULONG CleanupExtraction(const Path& folder) {
  if (Extractions::Instance().Cleanup(folder)) return 1;
  return Refuse(std::string("not removed, the cabinet did not hand it out: ") + folder.c_str());
}

void RegisterServices(CModSvcContainer& services) {
  services.RegisterHostService(kSaveCltFilesToStowcase, [](const void* in, void*) -> ULONG {
    return in == nullptr ? Refuse("no record") : SaveClientFiles(*static_cast<const SaveCltFilesRec*>(in));
  });
  services.RegisterHostService(kSaveDocsToStowcase, [](const void* in, void*) -> ULONG {
    return in == nullptr ? Refuse("no record") : SaveDocuments(*static_cast<const SaveDocsRec*>(in));
  });
  services.RegisterHostService(kCleanupGetCltFromSW, [](const void* in, void*) -> ULONG {
    return in == nullptr ? Refuse("no folder") : CleanupExtraction(*static_cast<const Path*>(in));
  });
}

void UnregisterServices(CModSvcContainer& services) {
  services.UnregisterService(kSaveCltFilesToStowcase);
  services.UnregisterService(kSaveDocsToStowcase);
  services.UnregisterService(kCleanupGetCltFromSW);
}

}  // namespace products::cabinet
