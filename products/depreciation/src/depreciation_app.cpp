/*
 * Tracks which client is open in the depreciation application and offers that to automation
 * callers and to a command line. The open client's ID is kept in the product settings: OpenClient
 * and CloseClient write it through Store, and OpenClientID asks CurrentSettings on each call, so
 * Document objects hold no state of their own. Opening and closing first pass Installed, which
 * needs a loaded host profile; RunCommand therefore loads the profile before it acts.
 */
#include "products/depreciation/depreciation_app.h"

#include <ole/dispatch_object.h>

#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "products/settings.h"

namespace products::depreciation {
namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

bool Installed(std::string* error) {
  if (!host::Profile::IsLoaded()) return Fail(error, "no host profile is loaded");
  if (!host::Profile::Current().settings.depreciationPresent)
    return Fail(error, "the depreciation application is not installed ([products] depreciation in zandrel.ini)");
  return true;
}

bool Store(const std::string& openClient, std::string* error) {
  try {
    // Starts from the current settings and changes one field, so that the others are written back
    // as they were read. SettingsError becomes a false return; other exceptions go on to the
    // caller.
    ProductSettings settings = CurrentSettings();
    settings.depreciationOpenClient = openClient;
    WriteCurrentSettings(settings);
    return true;
  } catch (const SettingsError& e) {
    return Fail(error, e.what());
  }
}

class Document : public zd::ole::DispatchObject {
 public:
  Document() : DispatchObject("Depreciation.Document") {
    AddMethod("IsClientOpen", 0, 0, [](const zd::ole::DispatchArguments&, VARIANT* result) {
      // The flag is passed on as a LONG, so an open client gives 1 and none gives 0, not the -1 of
      // a VARIANT_BOOL.
      return zd::ole::SetResult(result, static_cast<LONG>(OpenClientID().has_value()));
    });
    AddMethod("CurClientID", 0, 0, [](const zd::ole::DispatchArguments&, VARIANT* result) {
      const auto id = OpenClientID();
      return zd::ole::SetResult(result, id ? id->GetData() : "");
    });
  }
};

}  // namespace

std::optional<CTaxCID> OpenClientID() {
  const ProductSettings settings = CurrentSettings();
  if (settings.depreciationOpenClient.empty()) return std::nullopt;
  return CTaxCID(settings.depreciationOpenClient.c_str());
}

bool OpenClient(const CTaxCID& id, std::string* error) {
  if (!Installed(error)) return false;
  if (!id.bIsValCID()) return Fail(error, std::string("not a client ID: ") + id.GetData());
  // Attaching tests that the client has depreciation data. It comes before Store, so a refused ID
  // leaves the recorded client as it was.
  CDepCltKey client;
  if (!client.bAttach(CDepCID(id), VEKDataType::CVekDate(), 0))
    return Fail(error, std::string("client ") + id.GetData() + " has no depreciation data in this data location");
  return Store(id.GetData(), error);
}

bool CloseClient(std::string* error) {
  if (!Installed(error)) return false;
  if (!OpenClientID()) return Fail(error, "no client is open in the depreciation application");
  return Store("", error);
}

void RegisterAutomation(zd::ole::AutomationRegistry& registry) {
  // Runs for each object requested. Detach gives the new object's reference to the caller, who
  // must release it.
  registry.Register(kDocumentObject, kDepreciationApplication, [](IDispatch** out) {
    if (out == nullptr) return E_POINTER;
    *out = zd::ole::MakeDispatch<Document>().Detach();
    return S_OK;
  });
}

void UnregisterAutomation(zd::ole::AutomationRegistry& registry) {
  registry.Unregister(kDocumentObject, kDepreciationApplication);
}

int RunCommand(const std::string& profileFolder, const std::string& action, const std::string& id, std::ostream& out,
               std::ostream& err) {
  std::string error;
  try {
    host::Profile::Load(profileFolder);
    if (action == "open" && OpenClient(CTaxCID(id.c_str()), &error)) {
      out << "Client " << CTaxCID(id.c_str()).GetData() << " is open in the depreciation application.\n";
      return 0;
    }
    if (action == "close" && CloseClient(&error)) {
      out << "No client is open in the depreciation application.\n";
      return 0;
    }
    if (action == "status" && Installed(&error)) {
      const auto open = OpenClientID();
      out << (open ? std::string("Open: ") + open->GetData() : std::string("No client is open.")) << "\n";
      return 0;
    }
    // A known action that gets here has failed and already filled error; only an unknown one still
    // needs its message.
    if (action != "open" && action != "close" && action != "status") error = "unknown action " + action;
  } catch (const std::exception& e) {  // the profile or products.ini cannot be read
    error = e.what();
  }
  err << "zdhost depreciation: " << error << "\n";
  return 1;
}

}  // namespace products::depreciation
