// Each test gets a fresh copy of the demo firm (the host's firm fixture: the real firm builder,
// loaded as the current profile), with the products started as the host starts them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firm_fixture.h"
#include "host/clients/cid.h"
#include "host/files/files.h"

namespace products::test {

using host::test::TempFolder;

class ProductsTest : public host::test::FirmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Changes [products] of the profile and starts the products again.
  void SwitchProducts(bool cabinet, bool depreciation);
  const std::string& ProfileFolder() const { return Folder(); }
  // The data location's cabinet path (a DOS path).
  static std::string CabinetPath();
  // A new folder of the firm's drive C: for a test's own files (a DOS path with a trailing '\').
  static vek_core_library::Path NewFolder(const std::string& name);
};

// The files a backup of the client takes: its standard files and its depreciation files.
std::vector<CString> ClientFiles(const CTaxCID& id);
// A whole file by DOS path ("" when it cannot be read; *ok tells).
std::string ReadDosFile(const vek_core_library::Path& path, bool* ok = nullptr);

}  // namespace products::test
