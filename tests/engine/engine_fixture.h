// Each engine test gets its own copy of the demo firm made by the real firm builder (drives C: for
// the firm and E: for backups), loaded as the current profile, with the module's resources in the
// chain and a scripted backend that answers nothing unless a test adds rules: a message box the
// test does not expect fails it.
#pragma once

#include <afx/string.h>
#include <gtest/gtest.h>
#include <ui/scripted.h>

#include <map>
#include <string>
#include <vector>

#include "temp_folder.h"

#include "host/clients/cltref.h"
#include "host/firm/builder.h"

class CArchCltList;

namespace engine::test {

using zd::test::TempFolder;

// Every regular file below a folder, by relative path: its bytes and modification time.
struct FileState {
  std::string bytes;
  long long mtime = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};
using TreeState = std::map<std::string, FileState>;
TreeState Snapshot(const std::string& linuxFolder);

// The Linux path of a DOS path of the current drive table.
std::string Linux(const CString& dosPath);
std::string ReadBytes(const CString& dosPath);
void WriteBytes(const CString& dosPath, const std::string& bytes);
bool Exists(const CString& dosPath);

// A reference with the fields a catalogue stores.
CCltRef MakeRef(const char* id, const char* name = "A client");
// The client IDs of a catalogue, in its order.
std::vector<std::string> IdsOf(CArchCltList& list);

class EngineTest : public ::testing::Test {
 protected:
  static constexpr const char* kBackup = "E:\\BACKUP\\";

  void SetUp() override;
  void TearDown() override;

  // The list file of the backup folder, and the backup copy of a data-location client (its data
  // folder's files, with its depreciation folder merged in as a backup writes them).
  static CString ListFile();
  static void CopyClientToBackup(const char* id);
  // The data location's folders, as Linux paths.
  std::string DataLinux() const;
  std::string SecondDataLinux() const;

  TempFolder m_temp;
  zd::ui::ScriptedBackend m_ui;
};

}  // namespace engine::test
