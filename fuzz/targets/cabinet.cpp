// Bytes as a cabinet drawer's drawer.ini and the version.ini of two of its versions (client
// SMITHJ of the demo firm's cabinet), read through the store, the drawer and the cabinet's two
// automation objects as the module calls them. Whatever they hold, the versions come newest first
// with a text each, the automation objects answer what the store and the drawer say, an extraction
// can be cleaned up again, and checking a password costs no more than the cabinet allows.
#include <filesystem>
#include <system_error>

#include <ui/scripted.h>
#include <win32/paths.h>

#include "environment.h"
#include "host/app/app.h"
#include "host/app/vekole.h"
#include "host/clients/vekdate.h"
#include "host/stow/clients.h"
#include "products/cabinet/drawer.h"
#include "products/cabinet/store.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

namespace fs = std::filesystem;
using products::cabinet::CabinetStore;
using products::cabinet::Owner;
using products::cabinet::VersionRecord;

constexpr const char kStore[] = "C:\\STOWCASE\\LOC1\\";
constexpr const char kPassword[] = "drawer password";
// The files of one input, in the order of its parts, relative to the client's drawer.
constexpr const char* kFiles[] = {"drawer.ini", "V000001/version.ini", "V000002/version.ini"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

std::string Joined(const std::vector<VersionRecord>& versions) {
  std::string texts;
  for (std::size_t i = 0; i < versions.size(); ++i) texts += (i == 0 ? "" : "\t") + versions[i].text;
  return texts;
}

VEKOleObject Open(const char* name) {
  VEKOleObject object;
  Require(object.create(name, VEKOle::Cabinet, -1), std::string("the cabinet's ") + name + " is there");
  Require(object.call("setMiscOption", {"use_data_path", kStore}).intRep() == 1, "the store is the firm's");
  return object;
}

}  // namespace

void CabinetRecords(const std::uint8_t* data, std::size_t size) {
  UseDemoFirm();
  const std::optional<std::string> root = zd::win32::DosToLinuxPath(kStore);
  Require(root.has_value(), "the demo firm has its cabinet");
  const fs::path drawerFolder = fs::path(*root) / "SMITHJ";
  std::error_code error;
  fs::remove_all(drawerFolder, error);
  const std::vector<std::string> parts =
      SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), kFileCount);
  for (const char* version : {"V000001", "V000002"}) {
    fs::create_directories(drawerFolder / version / "data" / "SMITHJ");
    WriteFile((drawerFolder / version / "data" / "SMITHJ" / "4SMITHNT.US9").string(), version);
  }
  for (std::size_t i = 0; i < kFileCount; ++i)
    if (!parts[i].empty()) WriteFile((drawerFolder / kFiles[i]).string(), parts[i]);
  const std::string extractions = FreshFolder("extractions");

  const CabinetStore store{vek_core_library::Path(kStore)};
  const Owner owner = *Owner::Parse("SMITHJ");
  const std::vector<VersionRecord> versions = store.Versions(owner);
  for (std::size_t i = 0; i < versions.size(); ++i) {
    Require(!versions[i].text.empty(), "every version has a text");
    Require(i == 0 || versions[i - 1].number > versions[i].number, "the versions come newest first");
  }
  (void)store.Owners();
  const products::cabinet::Drawer drawer = store.GetDrawer(owner);
  const bool protectedDrawer = drawer.HasPassword();
  const bool opens = drawer.VerifyPassword(kPassword);
  (void)drawer.CheckedOutBy();

  VEKOleObject application = Open("Application");
  Require(application.call("isClientCheckedOut", {"SMITHJ"}).intRep() == (drawer.IsCheckedOut() ? 1 : 0),
          "the cabinet says a drawer is checked out when its state says so");
  (void)application.call("getArchiveCltListWVersion", {"ZD", 2019});
  (void)application.call("getArchiveCltListForDisplay_pth", {"ZD", 2019, kStore});

  VEKOleObject reader = Open("ArchiveInterface_Read");
  const std::optional<std::string> base = zd::win32::LinuxToDosPath(extractions);
  Require(base && reader.call("setMiscOption", {"extraction_path", *base}).intRep() == 1, "extractions have a folder");
  const bool stored = reader.call("initWDate", {"SMITHJ", "ZD", VEKDataType::CVekDate(12, 31, 2019)}).intRep() == 1;
  Require(stored == !versions.empty(), "an owner has something stored when it has versions");
  if (!stored) return;
  Require(reader.call("getVersionList", {2019, 0}).strRep() == Joined(versions), "the version list is the store's");
  const std::string folder = reader.call("extractData", {versions.front().text}).strRep();
  if (!folder.empty()) {
    const vek_core_library::Path extracted(folder.c_str());
    Require(wtxGetApp()->Mods()->InvokeService(kCleanupGetCltFromSW, &extracted, nullptr) == 1,
            "an extraction is cleaned up again");
  }
  // The cabinet's prompt asks for the password once; the drawer opens to it as it does directly.
  zd::ui::ScriptedBackend person(std::string("when dialog 7290 waits: type 7292 \"") + kPassword + "\"; click 1\n");
  const zd::ui::ScopedBackend scoped(person);
  const bool verified = reader.call("verifyClientPassword", {1}).intRep() == 1;
  Require(verified == (!protectedDrawer || opens), "the drawer's password is checked as the drawer checks it");
}

}  // namespace zd::fuzz
