// What must never happen with a backup location a person may have handed over: a name or a link in
// it makes the copier read from, or write to, a place outside the location and the firm's document
// folders. Each case checks every byte of the firm and of the folder the links lead to.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "documents_fixture.h"

namespace documents_test {
namespace {

namespace fs = std::filesystem;
using worker_test::Linux;
using worker_test::Snapshot;
using worker_test::WriteFile;

class DocumentSafetyTest : public DocumentsTest {
 protected:
  // A folder outside every drive of the firm, with a file in it.
  std::string Outside() const {
    const std::string outside = Folder() + "/outside";
    fs::create_directories(outside);
    std::ofstream(outside + "/PRIVATE.TXT") << "not for the firm's documents";
    return outside;
  }
  static void Link(const std::string& target, const std::string& dosPath) {
    fs::create_directories(fs::path(Linux(dosPath)).parent_path());
    ASSERT_EQ(::symlink(target.c_str(), Linux(dosPath).c_str()), 0) << dosPath;
  }
  static std::vector<std::string> Names(const Tree& tree) {
    std::vector<std::string> names;
    for (const auto& entry : tree) names.push_back(entry.first);
    return names;
  }
  // The entries below a folder, links as links (never followed), in name order.
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
      if (!entry.is_directory() || entry.is_symlink())
        entries.push_back(entry.path().lexically_relative(folder).string() + (entry.is_symlink() ? " (link)" : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_F(DocumentSafetyTest, ARestoreFromAHostileLocationTakesInOnlyWhatLiesInIt) {
  const std::string outside = Outside();
  const std::string bad = "E:\\BAD\\";
  Link(outside, bad + "LETTERS");  // the location's letters are somebody else's files
  WriteFile(bad + "$SYSDATA\\GOOD.INI", "good");
  WriteFile(bad + "UPDATES\\GOOD.TXT", "good update");
  std::ofstream(Linux(bad + "UPDATES") + "/..\\..\\$SYSDATA\\EVIL.INI") << "one name on Linux, a path on the firm's";
  Link(outside, bad + "UPDATES\\FORMS");
  std::deque<CDocRef> documents = LocationDocuments(bad, kDocKindDocuments | kDocKindSystemSettings);
  ASSERT_FALSE(documents.empty());
  ASSERT_EQ(documents.front().GetName(), "PRIVATE.TXT") << "the host lists what the link shows";
  CDocRef climbing("Zandrel", "EVIL.DOC", kDocKindDocuments);
  climbing.AddSrcFile({CDocRef::kCopiedFile, (bad + "$SYSDATA\\GOOD.INI").c_str(), "<<Documents>>EVIL.DOC",
                       "LETTERS\\..\\..\\..\\EVIL.DOC"});
  documents.push_back(climbing);

  const Tree firm = Snapshot(DrivePath("C", ""));
  const Tree away = Snapshot(outside);
  const DocRun run = Restore(documents, bad, "when message \"Not everything*\": answer IDOK");

  Tree expected = firm;
  expected["ZANDREL/DOCS/$SYSDATA/GOOD.INI"] = "good";
  expected["ZANDREL/DOCS/UPDATES/GOOD.TXT"] = "good update";
  EXPECT_EQ(Names(Snapshot(DrivePath("C", ""))), Names(expected));
  EXPECT_TRUE(Snapshot(DrivePath("C", "")) == expected);
  EXPECT_TRUE(Snapshot(outside) == away);
  ASSERT_EQ(run.failures.size(), 4u) << ::testing::PrintToString(run.failures);
  EXPECT_EQ(run.failures[0], "E:\\BAD\\LETTERS\\PRIVATE.TXT: the backup location holds a link on the way to it");
  EXPECT_EQ(run.failures[1], "E:\\BAD\\UPDATES\\..\\..\\$SYSDATA\\EVIL.INI: its name is not one a file can have in "
                             "the destination");
  EXPECT_EQ(run.failures[2], "E:\\BAD\\UPDATES\\FORMS: the backup location holds a link on the way to it");
  EXPECT_EQ(run.failures[3], "E:\\BAD\\$SYSDATA\\GOOD.INI: it has no place of its own below the destination");
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages.back().rfind("Not everything was copied:\n\nE:\\BAD\\LETTERS\\PRIVATE.TXT", 0), 0u)
      << "the person is told: " << run.messages.back();
}

TEST_F(DocumentSafetyTest, ABackupNeverWritesThroughALinkInTheLocation) {
  const std::string outside = Outside();
  const std::string bad = "E:\\BAD\\";
  Link(outside, bad + "LETTERS");
  Link(outside, bad + "UPDATES");
  const Tree away = Snapshot(outside);
  const DocRun run = Backup(FirmDocuments(kDocKindDocuments | kDocKindSystemSettings), bad,
                            "when message \"Not everything*\": answer IDOK");
  EXPECT_TRUE(Snapshot(outside) == away) << "nothing lands where the links lead";
  EXPECT_EQ(Entries(Linux(bad)), (std::vector<std::string>{"$SYSDATA/PRINT.CFG", "$SYSDATA/SYSTEM.INI",
                                                           "LETTERS (link)", "OFFICES/OFFICE.DAT", "UPDATES (link)"}))
      << "the rest of the backup is made";
  EXPECT_EQ(run.failures.size(), 3u) << "two letters and the UPDATES folder";
}

}  // namespace
}  // namespace documents_test
