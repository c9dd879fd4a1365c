// A fresh demo firm in a temporary folder for each test: a copy of the one the real firm builder
// made when the suite was built (or a firm built for the test's own options), loaded as the
// current profile; removed afterwards.
#pragma once

#include <string>

#include "temp_folder.h"

#include <gtest/gtest.h>

#include "host/firm/builder.h"

namespace host::test {

using zd::test::TempFolder;

class FirmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The profile folder of the firm.
  const std::string& Folder() const { return m_temp.Path(); }
  // A Linux path inside a drive of the firm ("C", "ZANDREL/DATA").
  std::string DrivePath(const std::string& drive, const std::string& relative) const;

  host::firm::FirmOptions m_options;  // a test may change them before FirmTest::SetUp
  TempFolder m_temp;
};

// Reads a whole file by Linux path.
std::string ReadLinuxFile(const std::string& path);

}  // namespace host::test
