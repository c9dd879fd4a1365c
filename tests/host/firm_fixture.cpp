#include "firm_fixture.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include <win32/drives.h>

#include "host/app/app.h"
#include "host/app/log.h"
#include "host/profile/profile.h"

namespace host::test {

namespace {

namespace fs = boost::filesystem;

// Copies a folder tree with the files' permissions (a read-only file stays read-only).
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (fs::is_directory(entry.status()))
      CopyTree(entry.path(), target);
    else
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
  }
}

// The demo firm made by the real builder: the one built with the suite, or else one built once in
// this process. Each test gets a copy of it.
const std::string& DemoFirm() {
  static const std::string built = HOST_DEMO_FIRM;
  if (fs::exists(fs::path(built) / "zandrel.ini")) return built;
  static std::unique_ptr<TempFolder> folder;
  if (!folder) {
    folder = std::make_unique<TempFolder>();
    host::firm::FirmOptions options;
    options.folder = folder->Path();
    host::firm::FirmBuilder(options).Build();
    Profile::Unload();
  }
  return folder->Path();
}

}  // namespace

void FirmTest::SetUp() {
  m_options.folder = m_temp.Path();
  if (m_options.generatedClients == 0 && !m_options.removableDrive && m_options.cabinet && m_options.depreciation &&
      m_options.seed == host::firm::FirmOptions().seed) {
    CopyTree(DemoFirm(), m_temp.Path());
    Profile::Load(m_temp.Path());
    TaxApp::Instance().Reset();
    return;
  }
  host::firm::FirmBuilder builder(m_options);
  builder.Build();
}

void FirmTest::TearDown() {
  TaxApp::Instance().Reset();
  Profile::Unload();
  DebugLog::Configure(false, "", false);
  zd::win32::Drives().Reset();
}

std::string FirmTest::DrivePath(const std::string& drive, const std::string& relative) const {
  return (fs::path(m_temp.Path()) / "drives" / drive / relative).string();
}

std::string ReadLinuxFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace host::test
