// The whole firm backed up, its clients removed from the data location, and restored through the
// status dialog: every file comes back as it was.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "host/firm/builder.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

// Backs up every demo client to one folder, removes them from the data location, restores them
// from the catalogue and compares the result with a capture. The order is essential: the capture
// comes after the backup, because a backup writes its time into the client's files. The history of
// each client must then show the backup followed by the restore.
constexpr const char* kFull = "E:\\FULL\\";

struct History {
  bool backedUp = false;
  bool restoredAfter = false;
};

// Walks the events in stored order and accepts a restore only once a backup to the same folder was
// seen, so a restore recorded before it does not count. Only an event's first detail is compared.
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

  const ClientFiles before = CaptureClients(ids);
  ASSERT_EQ(before.archives.size(), ids.size());
  const Tree otherFolders = Snapshot(Linux(std::string(kData) + "TEMP FILES"));
  RemoveFromDataLocation(ids);
  // An empty list proves that what is found later came from the restore.
  ASSERT_EQ(CTax::inst().CltList()->GetCount(), 0);

  const std::deque<CCltRef> catalogued = Catalogued(kFull);
  std::vector<std::string> listed;
  for (const CCltRef& client : catalogued) listed.push_back(client.GetCltID().GetString().str());
  // Compared as sets because the catalogue's order is free; a duplicate would show in the number
  // of codes below.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), std::set<std::string>(ids.begin(), ids.end()));
  const RunResult restore = Restore(catalogued, kFull);
  ASSERT_EQ(restore.codes, std::vector<StatusCode>(ids.size(), StatusCode::Done));

  ExpectRestoredAsCaptured(before);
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
