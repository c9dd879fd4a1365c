/*
 * Gives each test a firm with running products, and helpers to reach that firm's files by DOS
 * path. The products start after the firm is loaded as the current profile and stop before the
 * firm is torn down, so the order of calls in set-up and tear-down matters. Switching products
 * goes through the profile on disk: the settings are written, loaded again, and the products
 * started from what was loaded.
 */
#include "products_fixture.h"

#include <win32/paths.h>

#include <fstream>
#include <sstream>

#include "host/depreciation/dep.h"
#include "host/files/cltfiles.h"
#include "host/firm/builder.h"
#include "host/profile/profile.h"
#include "products/start.h"

namespace products::test {

void ProductsTest::SetUp() {
  FirmTest::SetUp();
  products::StartProducts(host::Profile::Current());
}

void ProductsTest::TearDown() {
  products::StopProducts();
  FirmTest::TearDown();
}

void ProductsTest::SwitchProducts(bool cabinet, bool depreciation) {
  host::Profile& profile = host::Profile::Current();
  profile.settings.cabinetPresent = cabinet;
  profile.settings.depreciationPresent = depreciation;
  profile.Write();
  products::StartProducts(host::Profile::Load(Folder()));
}

std::string ProductsTest::CabinetPath() { return host::firm::FirmBuilder::kCabinetPath; }

vek_core_library::Path ProductsTest::NewFolder(const std::string& name) {
  CString folder = CString("C:\\") + name.c_str();
  VEKFile::MkdirAll(folder);
  TermPath(folder, 1);
  return vek_core_library::Path(folder);
}

std::vector<CString> ClientFiles(const CTaxCID& id) {
  CCltFileHlp fileList;
  fileList.SetUpPaths(&id);
  fileList.SetUpCltFNms(id, "??");
  std::vector<CString> files;
  for (INT_PTR i = 0; i < fileList.m_strFNms.GetSize(); ++i) files.push_back(fileList.m_strFNms[i]);
  const CString pattern = CDep::DControl().GetCltBasedir(CDepCID(id)) + "D" + id.GetCltFNmBase() + "*";
  for (auto it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) files.push_back(it.path());
  return files;
}

std::string ReadDosFile(const vek_core_library::Path& path, bool* ok) {
  const auto real = zd::win32::DosToLinuxPath(path.c_str());
  std::ifstream in(real ? *real : std::string(), std::ios::binary);
  // Taken before reading, so an existing empty file gives "" with true, while a path without a
  // Linux counterpart gives "" with false.
  if (ok != nullptr) *ok = real && in.good();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace products::test
