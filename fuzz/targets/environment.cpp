/*
 * Sets up the folders, drive mapping and global host state the fuzz targets run against, and holds
 * the table that pairs target names with functions. BackupLocation and UseDemoFirm switch the
 * process between two states: the first unloads the profile, the second loads the demo firm again
 * when none or another is current. A target therefore calls the one it needs before it touches
 * host code.
 */
#include "environment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <afx/resources.h>
#include <win32/drives.h>

#include "host/app/app.h"
#include "host/firm/builder.h"
#include "host/profile/profile.h"
#include "products/start.h"
#include "resources/ModuleResources.h"
#include "resources/resource.h"
#include "targets.h"

namespace zd::fuzz {

namespace fs = std::filesystem;

namespace {

struct Work {
  Work() {
    const char* base = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of /tmp. mkdtemp overwrites the six X's in place, so
    // the pattern must be a writable string.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/zdfuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder for the fuzz targets");
    folder = pattern;
  }
  ~Work() {
    // Errors go into a code because an exception leaving a destructor would end the process.
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
  }
  std::string folder;
};

void UseModuleResources() {
  // Finding one known string shows the table is already chained, so repeated calls add nothing.
  if (AfxFindStringResource(IDS_ARCHIVE_LIST_NAME) != nullptr) return;
  static AFX_EXTENSION_MODULE state;
  AfxInitExtensionModule(state, zd::res::InstanceOf(zdbr::ResourceTable()));
  static CDynLinkLibrary library(state);
}

}  // namespace

const std::string& WorkFolder() {
  static const Work work;
  return work.folder;
}

std::string FreshFolder(const std::string& name) {
  const fs::path folder = fs::path(WorkFolder()) / name;
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder);
  return folder.string();
}

const std::string& BackupLocation() {
  // Emptied on the first call only: files of earlier inputs stay until a target overwrites them.
  static const std::string folder = FreshFolder("location");
  host::Profile::Unload();  // the catalogue then reads the location alone, as it did in every fuzzing run
  zd::win32::Drives().SetDrive("B", folder);
  UseModuleResources();
  return folder;
}

const std::string& UseDemoFirm() {
  static const std::string folder = [] {
    host::firm::FirmOptions options;
    options.folder = (fs::path(WorkFolder()) / "firm").string();
    host::firm::FirmBuilder(options).Build();
    return host::Profile::Current().Folder();
  }();
  static bool started = false;
  if (!host::Profile::IsLoaded() || host::Profile::Current().Folder() != folder) {
    // Running products are stopped before the profile under them is replaced, then started again
    // below on the new one.
    if (started) products::StopProducts();
    host::Profile::Load(folder);
    host::TaxApp::Instance().Reset();
    started = false;
  }
  if (!started) {
    products::StartProducts(host::Profile::Current());
    started = true;
  }
  UseModuleResources();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out buffered write errors; a failed open also ends here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitParts(std::string_view input, std::size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, cut + 1));  // the line feed before the separator ends the part's last line
    input.remove_prefix(cut + kPartSeparator.size());
  }
  // The last part takes the rest, further separators included. With count 3 and one separator, two
  // parts are filled and the third is empty.
  parts.emplace_back(input);
  parts.resize(count);
  return parts;
}

bool HasControlByte(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control bytes.
  for (const char ch : text)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
  return false;
}

const std::vector<NamedTarget>& Targets() {
  static const std::vector<NamedTarget> targets = {
      {"list_file", ListFile},         {"general_record", GeneralRecord}, {"profile", ProfileFiles},
      {"state", StateFiles},           {"archive", ClientArchive},        {"cabinet", CabinetRecords},
      {"script", ScriptFile},          {"content_hint", ContentHint},     {"cabinet_table", CabinetTable},
  };
  return targets;
}

}  // namespace zd::fuzz
