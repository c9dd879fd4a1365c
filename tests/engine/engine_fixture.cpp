/*
 * Gives each engine test a private copy of the demo firm and helpers that read, write and compare
 * files by DOS path. SetUp copies the firm into the test's temporary folder and loads it as the
 * profile before it touches the backup folder, because DOS paths resolve through the process's
 * drive table. TearDown resets the process-wide state, so that the next test starts afresh.
 */
#include "engine_fixture.h"

#include <afx/backend.h>
#include <afx/resources.h>
#include <unistd.h>
#include <win32/drives.h>
#include <win32/paths.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/ArchCltList.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/profile/profile.h"
#include "resources/ModuleResources.h"
#include "resources/resource.h"

namespace engine::test {

namespace {

namespace fs = std::filesystem;

// The demo firm made when the suite was built, or else one built once in this process; every test
// works on a copy of it.
const std::string& DemoFirm() {
#ifdef ENGINE_DEMO_FIRM
  static const std::string built = ENGINE_DEMO_FIRM;
  // A folder recorded at build time may be gone by now; without its zandrel.ini the firm is built
  // here instead.
  if (fs::exists(fs::path(built) / "zandrel.ini")) return built;
#endif
  // Static, so the folder outlives the tests that copy it and the build runs once.
  static std::unique_ptr<TempFolder> folder;
  if (!folder) {
    folder = std::make_unique<TempFolder>();
    host::firm::FirmOptions options;
    options.folder = folder->Path();
    host::firm::FirmBuilder(options).Build();
    host::Profile::Unload();
  }
  return folder->Path();
}

// The module's string table holds the list file's name; a test binary joins the chain itself.
void JoinModuleResources() {
  // The lookup doubles as the already-joined check, as SetUp comes here for every test.
  if (AfxFindStringResource(IDS_ARCHIVE_LIST_NAME) != nullptr) return;
  static AFX_EXTENSION_MODULE state;
  AfxInitExtensionModule(state, zd::res::InstanceOf(zdbr::ResourceTable()));
  // The resource chain keeps a pointer to this object, so it must not be a local that dies on
  // return.
  static CDynLinkLibrary library(state);
}

}  // namespace

TreeState Snapshot(const std::string& linuxFolder) {
  TreeState state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(linuxFolder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Relative keys let trees in different folders compare equal, and the time exposes a file
    // rewritten with the same bytes.
    state[fs::relative(entry.path(), linuxFolder).string()] = {
        bytes.str(), static_cast<long long>(entry.last_write_time().time_since_epoch().count())};
  }
  return state;
}

std::string Linux(const CString& dosPath) {
  std::string dos = dosPath.str();
  while (!dos.empty() && dos.back() == '\\') dos.pop_back();
  if (const std::optional<std::string> path = zd::win32::DosToLinuxPath(dos)) return *path;
  // A path below a folder that is not there yet: the folder's path and the name.
  const std::size_t cut = dos.rfind('\\');
  // Also ends the recursion: for an unmapped Q:\A the cut is 2, and the next round sees Q: without
  // a backslash and throws.
  if (cut == std::string::npos || cut < 2) throw std::runtime_error("not a mapped path: " + dosPath.str());
  return Linux(CString(dos.substr(0, cut + 1))) + "/" + dos.substr(cut + 1);
}

// A missing file reads as an empty string, like an empty one; Exists tells the two apart.
std::string ReadBytes(const CString& dosPath) {
  std::ifstream in(Linux(dosPath), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const CString& dosPath, const std::string& bytes) {
  const fs::path path(Linux(dosPath));
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const CString& dosPath) { return fs::exists(Linux(dosPath)); }

CCltRef MakeRef(const char* id, const char* name) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(id));
  ref.SetName(name);
  ref.SetFedEnt(teCorporation);
  ref.SetFYE(VEKDataType::CVekDate(6, 30, 2019));
  return ref;
}

std::vector<std::string> IdsOf(CArchCltList& list) {
  std::vector<std::string> ids;
  for (const CCltRef& ref : list.GetClients()) ids.push_back(ref.GetCltID().GetString().str());
  return ids;
}

void EngineTest::SetUp() {
  fs::copy(DemoFirm(), m_temp.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  host::Profile::Load(m_temp.Path());
  host::TaxApp::Instance().Reset();
  JoinModuleResources();
  zd::ui::SetBackend(&m_ui);
  fs::create_directories(Linux(kBackup));
}

void EngineTest::TearDown() {
  // The backend is a member of the test, so the pointer must go before the test object does.
  zd::ui::SetBackend(nullptr);
  host::TaxApp::Instance().Reset();
  host::Profile::Unload();
  host::DebugLog::Configure(false, "", false);
  zd::win32::Drives().Reset();
}

CString EngineTest::ListFile() { return CString(kBackup) + "CltBKLst.TV9"; }

void EngineTest::CopyClientToBackup(const char* id) {
  const fs::path target = fs::path(Linux(kBackup)) / id;
  fs::create_directories(target);
  for (const char* root : {host::firm::FirmBuilder::kDataPath, host::firm::FirmBuilder::kSecondPath}) {
    const fs::path source = fs::path(Linux(root)) / id;
    if (!fs::exists(source)) continue;
    // On equal names the file from kSecondPath wins, as it is copied last.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

std::string EngineTest::DataLinux() const { return Linux(host::firm::FirmBuilder::kDataPath); }
std::string EngineTest::SecondDataLinux() const { return Linux(host::firm::FirmBuilder::kSecondPath); }

}  // namespace engine::test
