// The whole firm backed up, its clients removed from the data location, and restored through the
// status dialog: every file comes back as it was.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "host/files/cltzip.h"
#include "host/firm/builder.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFull = "E:\\FULL\\";

bool IsArchive(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".ZIP"; }

// What a restore leaves out by design: the depreciation system's asset maps ("…MAP"), and files
// lying right inside Inventry, which are not inventories.
bool LeftOutByRestore(const std::string& relative) {
  const fs::path path(relative);
  const std::string extension = path.extension().string();
  if (extension == ".MAP") return true;
  const fs::path parent = path.parent_path();
  return parent.filename() == "Inventry" && parent.parent_path().filename() != "Inventry";
}

struct History {
  bool backedUp = false;
  bool restoredAfter = false;
};

History HistoryOf(const std::string& id) {
  History history;
  for (const CEventData& event : host::ClientHistory::Read(CTaxCID(id.c_str()))) {
    const std::string what = event.GetWhats().empty() ? "" : event.GetWhats().front().m_strText.str();
    if (event.GetID() == CEventIDList::Backup && what == std::string("To ") + kFull) history.backedUp = true;
    if (event.GetID() == CEventIDList::Restore && what == std::string("From ") + kFull && history.backedUp)
      history.restoredAfter = true;
  }
  return history;
}

class RoundTripTest : public WorkerTest {};

TEST_F(RoundTripTest, TheWholeFirmComesBackAsItWas) {
  std::vector<std::string> ids;
  for (const host::firm::ClientSpec& client : host::firm::FirmBuilder::DemoClients()) ids.push_back(client.id);
  const RunResult backup = Backup(ids, kFull);
  ASSERT_EQ(backup.codes, std::vector<StatusCode>(ids.size(), StatusCode::Done));

  std::map<std::string, Tree> before;
  std::map<std::string, Tree> archives;  // by path: the entries of each client archive
  for (const std::string& id : ids)
    for (const char* root : {kData, kSecond}) {
      if (!Exists(root + id)) continue;
      before[root + id] = Snapshot(Linux(root + id));
      for (const auto& [relative, bytes] : before[root + id])
        if (IsArchive(relative)) archives[root + id + "\\" + relative] = ArchiveEntries(root + id + "\\" + relative);
    }
  ASSERT_EQ(archives.size(), ids.size());
  const Tree otherFolders = Snapshot(Linux(std::string(kData) + "TEMP FILES"));
  RemoveFromDataLocation(ids);
  ASSERT_EQ(CTax::inst().CltList()->GetCount(), 0);

  const std::deque<CCltRef> catalogued = Catalogued(kFull);
  std::vector<std::string> listed;
  for (const CCltRef& client : catalogued) listed.push_back(client.GetCltID().GetString().str());
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), std::set<std::string>(ids.begin(), ids.end()));
  const RunResult restore = Restore(catalogued, kFull);
  ASSERT_EQ(restore.codes, std::vector<StatusCode>(ids.size(), StatusCode::Done));

  for (const auto& [folder, files] : before) {
    const Tree after = Snapshot(Linux(folder));
    std::set<std::string> missing;
    for (const auto& [relative, bytes] : files) {
      const auto restored = after.find(relative);
      if (restored == after.end()) {
        missing.insert(relative);
        continue;
      }
      if (IsArchive(relative)) {
        const std::string path = folder + "\\" + relative;
        EXPECT_FALSE(CTaxCltZip::IsUnencryptedZipFile(path.c_str())) << path;
        EXPECT_EQ(ArchiveEntries(path), archives[path]) << path;
      } else {
        EXPECT_EQ(restored->second, bytes) << folder << "\\" << relative;
      }
    }
    for (const std::string& relative : missing) EXPECT_TRUE(LeftOutByRestore(relative)) << folder << "\\" << relative;
    EXPECT_EQ(after.size() + missing.size(), files.size()) << folder;
  }
  EXPECT_EQ(Snapshot(Linux(std::string(kData) + "TEMP FILES")), otherFolders);
  EXPECT_EQ(CTax::inst().CltList()->GetCount(), static_cast<int>(ids.size()));
  for (const std::string& id : ids) {
    const History history = HistoryOf(id);
    EXPECT_TRUE(history.backedUp && history.restoredAfter) << id;
  }
  // The restored client export was taken back into the host.
  const std::vector<CEventData> smith = host::ClientHistory::Read(CTaxCID("SMITHJ"));
  EXPECT_TRUE(std::any_of(smith.begin(), smith.end(),
                          [](const CEventData& event) { return event.GetID() == CEventIDList::ExportRestored; }));
}

}  // namespace
}  // namespace worker_test
