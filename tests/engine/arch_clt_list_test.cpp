// The catalogue of a backup location and its list file: names, bytes, loading of damaged and
// hostile files, adding, replacing, removing, saving and the free-space test.
#include <afx/exception.h>
#include <afx/file.h>
#include <afx/msgbox.h>
#include <afx/object.h>
#include <gtest/gtest.h>
#include <win32/drives.h>
#include <win32/library.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ArchCltList.h"
#include "engine_fixture.h"
#include "host/app/log.h"
#include "list_bytes.h"

namespace engine::test {
namespace {

// A catalogue on the backup folder, saving as the Backup dialog's does.
class ArchCltListTest : public EngineTest {
 protected:
  // The three flags after the folder are suspend, modified and auto save, in that order. This
  // catalogue therefore loads on first use, starts unmodified, and writes its file on Flush or,
  // failing that, when it goes out of scope.
  static CArchCltList Saving() { return CArchCltList(kBackup, FALSE, FALSE, TRUE); }
};

TEST_F(ArchCltListTest, IsASerialClassCreatableByName) {
  const CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CArchCltList");
  ASSERT_EQ(runtimeClass, RUNTIME_CLASS(CArchCltList));
  EXPECT_EQ(runtimeClass->m_wSchema, 1u);
  const std::unique_ptr<CObject> created(runtimeClass->CreateObject());
  auto* list = DYNAMIC_DOWNCAST(CArchCltList, created.get());
  ASSERT_NE(list, nullptr);
  // An object made by name has no folder yet. Auto save is on from the start, but as the object is
  // unmodified its destructor has nothing to write to that empty path.
  EXPECT_TRUE(list->GetPath().IsEmpty());
  EXPECT_FALSE(list->IsSuspendSave());
  EXPECT_FALSE(list->IsModified());
  EXPECT_TRUE(list->IsAutoSave());
}

TEST_F(ArchCltListTest, ListFileIsNamedFromTheStringTableInTheFolder) {
  struct Case {
    const char* folder;
    const char* expected;
  } cases[] = {
      {"E:\\BACKUP\\", "E:\\BACKUP\\CltBKLst.TV9"},
      {"E:\\BACKUP", "E:\\BACKUP\\CltBKLst.TV9"},
      {"\\\\SRV\\BK\\", "\\\\SRV\\BK\\CltBKLst.TV9"},
  };
  // The first two folders differ just in the closing backslash: it is added when absent and not
  // doubled when present.
  for (const Case& c : cases) {
    CArchCltList list(c.folder, FALSE, FALSE, TRUE);
    CString name;
    EXPECT_STREQ(list.GetListFileName(name), c.expected) << c.folder;
    EXPECT_STREQ(name, c.expected);
  }
}

TEST_F(ArchCltListTest, WritesTheListFileByteForByteInClientIdOrder) {
  {
    CArchCltList list = Saving();
    ASSERT_TRUE(list.AddClt(MakeRef("BAKER", "Baker & Sons")));
    // Added second and in lower case, this client must still come first in the file and as ACME01:
    // IDs are put in upper case and the entries kept sorted by ID.
    ASSERT_TRUE(list.AddClt(MakeRef("acme01", "Acme Manufacturing Inc")));
    list.Flush();
    // A successful save clears the modified flag, so the destructor at the end of this block has
    // nothing left to write.
    EXPECT_FALSE(list.IsModified());
  }
  // Corporation entity 1 files under system 2; 30 June 2019.
  const std::string expected = ListBytes(
      2, Record("ACME01", "Acme Manufacturing Inc", 1, 2, 20190630) + Record("BAKER", "Baker & Sons", 1, 2, 20190630));
  EXPECT_EQ(ReadBytes(ListFile()), expected);
}

TEST_F(ArchCltListTest, LoadsWhatItSavedWithEveryField) {
  CCltRef full = MakeRef("SMITHJ", "John & Mary Smith");
  full.SetPrep("Dana Whitfield");
  full.SetPRP("P0100");
  full.SetDate(kDateDue, VEKDataType::CVekDate(4, 15, 2020));
  // 1577836800 is midnight UTC on 1 January 2020. The status below carries 1577900000, which is
  // 63200 seconds later, or 17:33:20 on the same day. With different values, a mix-up of the two
  // times would show when the entry is read back.
  full.SetDate(kDateTimeBackup, static_cast<__time64_t>(1577836800));
  full.SetBMVal(kCltBackedUp, TRUE);
  CEventData status(CEventIDList::CltCheckOut, 1577900000);
  status.addWhat(CString("checked out by ADMIN"));
  full.SetCurrentStatus(status);
  {
    CArchCltList list = Saving();
    list.AddClt(full);
    list.AddClt(MakeRef("ACME01"));
  }
  CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
  ASSERT_TRUE(reread.LoadList());
  ASSERT_EQ(IdsOf(reread), (std::vector<std::string>{"ACME01", "SMITHJ"}));
  EXPECT_TRUE(reread.GetClients()[1] == full);
}

// What a list file holds, and what a catalogue makes of it.
struct LoadCase {
  const char* what;
  std::string bytes;
  // The result LoadList must give. Where it is false, ids is empty as well: a load that fails
  // keeps none of the records it had already read.
  bool loads;
  std::vector<std::string> ids;
};

std::string HugeStringRecord() {
  // A name that claims four gigabytes.
  return Bytes().U16(1).Str("AB").U8(0xFF).U16(0xFFFF).I32(-2).Raw("xyz").str();
}

TEST_F(ArchCltListTest, LoadsSoundFilesAndRefusesDamagedOnes) {
  const std::string two = Record("ACME01") + Record("BAKER");
  // The header is eight bytes, the version and then the count. The count decides how much is read:
  // zero or less gives an empty catalogue, too small a count ignores the rest, and too large a one
  // fails the load. Another version number is accepted, but another schema number at the head of a
  // record is not. Unusable IDs are dropped without failing the load: of the six in that case only
  // ACME01 is left.
  const LoadCase cases[] = {
      {"version and a zero count", ListBytes(0), true, {}},
      {"a negative count", ListBytes(-5, Record("ACME01")), true, {}},
      {"another version", ListBytes(2, two, 7), true, {"ACME01", "BAKER"}},
      {"bytes after the last record", ListBytes(1, Record("ACME01") + Record("BAKER") + "junk"), true, {"ACME01"}},
      {"records out of order, one twice",
       ListBytes(4, Record("KLEIN") + Record("ACME01") + Record("KLEIN", "second") + Record("BAKER")),
       true,
       {"ACME01", "BAKER", "KLEIN"}},
      {"IDs that are not client IDs",
       ListBytes(6, Record("..") + Record("A\\B") + Record("CON") + Record("") + Record("ACME01") +
                        Record("TOOLONGCLIENTID")),
       true,
       {"ACME01"}},
      {"four bytes", ListBytes(1).substr(0, 4), false, {}},
      {"a count beyond the records", ListBytes(3, two), false, {}},
      {"a huge count", ListBytes(0x7FFFFFFF, two), false, {}},
      {"more than a catalogue can hold", ListBytes(30001, two), false, {}},
      {"a record cut short", ListBytes(2, two.substr(0, two.size() - 5)), false, {}},
      {"a string longer than the file", ListBytes(1, HugeStringRecord()), false, {}},
      {"another record schema", ListBytes(1, Bytes().U16(2).Raw(Record("ACME01").substr(2)).str()), false, {}},
      {"a what-entry of an unknown kind",
       ListBytes(1, Record("ACME01").substr(0, Record("ACME01").size() - 4) + Bytes().I32(1).U8(7).str()),
       false,
       {}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ListFile(), c.bytes);
    CArchCltList list(kBackup, FALSE, FALSE, FALSE);
    EXPECT_TRUE(list.HasListFile());
    EXPECT_EQ(list.LoadList(), c.loads);
    EXPECT_EQ(IdsOf(list), c.ids);
    EXPECT_EQ(ReadBytes(ListFile()), c.bytes) << "a load changes nothing";
  }
}

TEST_F(ArchCltListTest, AZeroLengthListFileCountsAsNone) {
  WriteBytes(ListFile(), "");
  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  EXPECT_FALSE(list.HasListFile());
  EXPECT_FALSE(list.LoadList());
  EXPECT_FALSE(CArchCltList(kBackup, FALSE, FALSE, TRUE).FindClt(CTaxCID("ACME01")));
}

TEST_F(ArchCltListTest, AListFileThatDoesNotLoadIsKeptAsideAndTheCatalogueRebuiltFromTheClientFolders) {
  for (const char* id : {"ACME01", "BAKER"}) CopyClientToBackup(id);
  m_ui.Add("when message \"The list of clients*\": answer IDOK");
  struct Case {
    const char* what;
    std::string bytes;
    const char* keptAs;  // null: nothing is kept aside
    const char* message;
  };
  const Case cases[] = {
      {"a count beyond the records", ListBytes(3, Record("KLEIN")), "CltBKLst.TV9.damaged",
       "The list of clients E:\\BACKUP\\CltBKLst.TV9 could not be read. It was kept as "
       "E:\\BACKUP\\CltBKLst.TV9.damaged, and the list was made again from the client folders of E:\\BACKUP\\."},
      {"damaged again", ListBytes(1).substr(0, 5), "CltBKLst.TV9.damaged-2",
       "The list of clients E:\\BACKUP\\CltBKLst.TV9 could not be read. It was kept as "
       "E:\\BACKUP\\CltBKLst.TV9.damaged-2, and the list was made again from the client folders of E:\\BACKUP\\."},
      {"empty, as an interrupted save of an older version leaves it", "", nullptr,
       "The list of clients E:\\BACKUP\\CltBKLst.TV9 was empty, and it was made again from the client folders "
       "of E:\\BACKUP\\."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ListFile(), c.bytes);
    const std::size_t seenBefore = m_ui.Seen().size();
    {
      CArchCltList list = Saving();
      // IdsOf is the first use of the catalogue and sets off the load. When that fails, the
      // entries are made from the two client folders copied above. The first damaged file does
      // hold a KLEIN record, so KLEIN here would mean that parts of a damaged file had been used.
      EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"ACME01", "BAKER"}));
      ASSERT_TRUE(list.AddClt(MakeRef("KLEIN")));
      EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"ACME01", "BAKER", "KLEIN"})) << "said once, not again";
    }
    std::vector<std::string> messages;
    for (std::size_t i = seenBefore; i < m_ui.Seen().size(); ++i)
      if (m_ui.Seen()[i].kind == zd::ui::SeenEvent::Kind::MessageBox) messages.push_back(m_ui.Seen()[i].text);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    if (c.keptAs != nullptr) {
      EXPECT_EQ(ReadBytes(CString(kBackup) + c.keptAs), c.bytes) << "kept byte for byte";
    }
    // The destructor above has saved a sound list. KLEIN has no client folder on the location, so
    // it can come only from that file and not from another rebuilding.
    CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
    EXPECT_EQ(IdsOf(reread), (std::vector<std::string>{"ACME01", "BAKER", "KLEIN"}));
  }
  // A name already taken is passed over, hence .damaged and then .damaged-2. The third case had no
  // bytes to keep, so no further name is used.
  EXPECT_FALSE(Exists(CString(kBackup) + "CltBKLst.TV9.damaged-3"));
}

TEST_F(ArchCltListTest, AnEmptyCatalogueOverwritesOnlyTheStartOfALongerFile) {
  {
    CArchCltList list = Saving();
    for (const char* id : {"ACME01", "BAKER", "KLEIN"}) list.AddClt(MakeRef(id));
  }
  const std::string before = ReadBytes(ListFile());
  // The modified flag is TRUE here, and SaveList is called before the old entries have been
  // loaded. What gets written is an empty catalogue over a file of three clients.
  CArchCltList empty(kBackup, FALSE, TRUE, TRUE);
  ASSERT_TRUE(empty.SaveList());
  const std::string after = ReadBytes(ListFile());
  // The file is not cut to the new length. Only the eight-byte header is replaced, and its zero
  // count keeps a reader from going on to the old records that still follow.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 8), ListBytes(0));
  EXPECT_EQ(after.substr(8), before.substr(8));
  CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
  EXPECT_TRUE(reread.LoadList());
  EXPECT_EQ(reread.GetCount(), 0);
}

TEST_F(ArchCltListTest, AddingAKnownClientReplacesItsEntryInPlace) {
  CArchCltList list = Saving();
  for (const char* id : {"ACME01", "BAKER", "KLEIN"}) list.AddClt(MakeRef(id));
  list.Flush();
  ASSERT_TRUE(list.AddClt(MakeRef("baker", "Baker Brothers")));
  EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"ACME01", "BAKER", "KLEIN"}));
  int index = -1;
  ASSERT_TRUE(list.FindClt(CTaxCID("BAKER"), &index));
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(list.GetClients()[1].GetName(), "Baker Brothers");
  EXPECT_TRUE(list.IsModified());
  // Until the next save the list file keeps the old entry: it never lists the location without
  // the client.
  CArchCltList between(kBackup, FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(between), (std::vector<std::string>{"ACME01", "BAKER", "KLEIN"}));
  EXPECT_STREQ(between.GetClients()[1].GetName(), "A client");
  list.Flush();
  CArchCltList after(kBackup, FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(after), (std::vector<std::string>{"ACME01", "BAKER", "KLEIN"}));
  EXPECT_STREQ(after.GetClients()[1].GetName(), "Baker Brothers");
}

TEST_F(ArchCltListTest, AFullCatalogueTakesReplacementsButNoNewClient) {
  CArchCltList list(kBackup, FALSE, FALSE, FALSE);
  char id[16];
  for (int i = 0; i < CArchCltList::MAX_ARCH_CLIENTS; ++i) {
    // Zero padding makes the order of the IDs as text the same as their order as numbers. C000123
    // therefore stands at index 123, which the end of the test relies on.
    std::snprintf(id, sizeof id, "C%06d", i);
    ASSERT_TRUE(list.AddClt(MakeRef(id)));
  }
  EXPECT_FALSE(list.AddClt(MakeRef("ZZ")));
  EXPECT_FALSE(list.FindClt(CTaxCID("ZZ")));
  EXPECT_TRUE(list.AddClt(MakeRef("C000123", "replaced")));
  EXPECT_EQ(list.GetCount(), CArchCltList::MAX_ARCH_CLIENTS);
  int index = -1;
  ASSERT_TRUE(list.FindClt(CTaxCID("C000123"), &index));
  EXPECT_EQ(index, 123);
  EXPECT_STREQ(list.GetClients()[123].GetName(), "replaced");
}

TEST_F(ArchCltListTest, NeverCataloguesAnIdThatIsNoClientId) {
  CArchCltList list = Saving();
  // Each ID breaks a different rule: empty, a parent folder, a path separator, a space, a device
  // name, and eleven characters. The ID also names the client's folder, where several of these
  // would mean something else.
  for (const char* id : {"", "..", "A\\B", "A B", "NUL", "ELEVENCHARS"}) {
    CCltRef ref;
    ref.SetCltID(CTaxCID(id));
    EXPECT_FALSE(list.AddClt(ref)) << id;
  }
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.IsModified());
}

TEST_F(ArchCltListTest, RemoveAtSavesAsTheFlagsSay) {
  struct Case {
    BOOL suspend;
    BOOL autoSave;
    bool saved;
    BOOL modifiedAfter;
  } cases[] = {
      {FALSE, TRUE, true, FALSE},
      {TRUE, TRUE, false, TRUE},
      {FALSE, FALSE, false, FALSE},
  };
  // Normally RemoveAt saves at once and ends unmodified. Suspended, it leaves the change marked
  // for later. Without auto save it neither writes nor marks, so the removal lives only in this
  // object.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "suspend " << c.suspend << " autosave " << c.autoSave);
    WriteBytes(ListFile(), ListBytes(2, Record("ACME01") + Record("BAKER")));
    CArchCltList list(kBackup, c.suspend, FALSE, c.autoSave);
    if (c.suspend) {  // no lazy load while suspended
      list.AddClt(MakeRef("ACME01"));
      list.AddClt(MakeRef("BAKER"));
    }
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_FALSE(list.RemoveAt(-1));
    ASSERT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(IdsOf(list), std::vector<std::string>{"BAKER"});
    EXPECT_EQ(list.IsModified(), c.modifiedAfter);
    // The first catalogue is still alive here, so a changed file is the work of RemoveAt and not
    // of the destructor.
    CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
    const std::vector<std::string> expected =
        c.saved ? std::vector<std::string>{"BAKER"} : std::vector<std::string>{"ACME01", "BAKER"};
    EXPECT_EQ(IdsOf(reread), expected);
  }
}

TEST_F(ArchCltListTest, FlushSavesOnlyAModifiedCatalogueThatMaySave) {
  struct Case {
    BOOL suspend;
    BOOL modified;
    BOOL autoSave;
    bool written;
    BOOL modifiedAfter;
  } cases[] = {
      {FALSE, TRUE, TRUE, true, FALSE},
      {FALSE, FALSE, TRUE, false, FALSE},
      {TRUE, TRUE, TRUE, false, TRUE},
      {FALSE, TRUE, FALSE, false, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "suspend " << c.suspend << " modified " << c.modified << " autosave "
                                    << c.autoSave);
    std::filesystem::remove(Linux(ListFile()));
    CArchCltList list(kBackup, c.suspend, c.modified, c.autoSave);
    list.Flush();
    EXPECT_EQ(Exists(ListFile()), c.written);
    EXPECT_EQ(list.IsModified(), c.modifiedAfter);
    if (c.written) {
      EXPECT_EQ(ReadBytes(ListFile()), ListBytes(0));
    }
  }
}

TEST_F(ArchCltListTest, LoadsLazilyUnlessASaveIsSuspended) {
  WriteBytes(ListFile(), ListBytes(2, Record("ACME01") + Record("BAKER")));
  CArchCltList lazy(kBackup, FALSE, FALSE, FALSE);
  int index = -1;
  EXPECT_TRUE(lazy.FindClt(CTaxCID("BAKER"), &index));
  EXPECT_EQ(index, 1);
  // ACME02 would sort between ACME01 and BAKER, so it is missing from the middle of the list and
  // not from its end. The index still holds the 1 of the search before.
  EXPECT_FALSE(lazy.FindClt(CTaxCID("ACME02"), &index));
  EXPECT_EQ(index, 1) << "an ID that is not found leaves the index alone";

  // While saving is suspended the file is not read on first use, so a caller sees only what was
  // added to this object. That is why RemoveAtSavesAsTheFlagsSay adds its clients by hand.
  CArchCltList suspended(kBackup, TRUE, FALSE, FALSE);
  EXPECT_FALSE(suspended.FindClt(CTaxCID("BAKER")));
  EXPECT_EQ(suspended.GetCount(), 0);
}

TEST_F(ArchCltListTest, CompareAtOutsideTheCatalogueIsAnOutOfRangeError) {
  WriteBytes(ListFile(), ListBytes(2, Record("ACME01") + Record("BAKER")));
  CArchCltList list(kBackup, FALSE, FALSE, FALSE);
  const CCltRef key = MakeRef("BAKER");
  // A positive result means that the key sorts after the entry, as BAKER does after ACME01. This
  // first CompareAt also loads the list, since nothing before it has.
  EXPECT_GT(list.CompareAt(key, 0), 0);
  EXPECT_EQ(list.CompareAt(key, 1), 0);
  for (int index : {-1, 2}) {
    try {
      list.CompareAt(key, index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid deque<T> subscript");
    }
  }
}

TEST_F(ArchCltListTest, ADestructorWhoseSaveFailsLogsItAndThrowsNothing) {
  std::ostringstream log;
  host::DebugLog::Attach(&log);
  WriteBytes(ListFile(), ListBytes(0));
  {
    CFile holder(ListFile(), CArchCltList::kWriteFlags);  // someone else is saving
    // Declared after the holder, the list is destroyed before it. The file is therefore still held
    // when the destructor tries the save again, and that second failure is the one that has to be
    // logged instead of thrown.
    CArchCltList list = Saving();
    list.AddClt(MakeRef("ACME01"));
    EXPECT_THROW(list.Flush(), CFileException);
    EXPECT_TRUE(list.IsModified()) << "a failed save is tried again";
  }
  // The log was given the address of a local stream, so it has to let go before the stream goes
  // out of scope.
  host::DebugLog::Detach(&log);
  EXPECT_NE(log.str().find("[::zdbrImport] ~CArchCltList(): the list of E:\\BACKUP\\ was not saved"), std::string::npos)
      << log.str();
  EXPECT_EQ(ReadBytes(ListFile()), ListBytes(0));
}

TEST_F(ArchCltListTest, ASaveThatAReaderHoldsOffChangesNothingAndTheNextOneSaves) {
  {
    CArchCltList list = Saving();
    list.AddClt(MakeRef("ACME01"));
    list.AddClt(MakeRef("BAKER"));
  }
  const std::string before = ReadBytes(ListFile());
  CArchCltList list = Saving();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.AddClt(MakeRef("BAKER", "new name")));
  {
    CFile holder(ListFile(), CArchCltList::kReadFlags);  // a reader denies writers
    EXPECT_THROW(list.Flush(), CFileException);
  }
  EXPECT_EQ(ReadBytes(ListFile()), before);
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(Snapshot(Linux(kBackup)).size(), 1u) << "no temporary file stays";
  // The reader is gone and the modified flag was kept, so the same change is saved now without
  // being made again.
  list.Flush();
  CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
  ASSERT_EQ(reread.GetCount(), 2);
  EXPECT_STREQ(reread.GetClients()[1].GetName(), "new name");
}

// Free space of the location, measured on simulated media.
class ListFileRoomTest : public ArchCltListTest {
 protected:
  // These switches lie outside the fixture object. Left off, they would still be off for the tests
  // that run later in the same process.
  void TearDown() override {
    zd::win32::SetExtendedFreeSpaceAvailable(true);
    zd::win32::SetKernel32Available(true);
    ArchCltListTest::TearDown();
  }
  // A catalogue of one client saved on the folder.
  static void SaveOne(LPCTSTR folder) {
    CArchCltList list(folder, FALSE, FALSE, TRUE);
    list.AddClt(MakeRef("ACME01"));
    list.Flush();
  }
  std::vector<std::string> MessageBoxes() const {
    std::vector<std::string> texts;
    for (const zd::ui::SeenEvent& seen : m_ui.Seen())
      if (seen.kind == zd::ui::SeenEvent::Kind::MessageBox) texts.push_back(seen.text);
    return texts;
  }
  std::string Folder(const char* name) const { return m_temp.Path() + "/" + name; }
};

TEST_F(ListFileRoomTest, TooLittleRoomLeavesTheListFileAloneWithoutAMessage) {
  std::filesystem::create_directories(Folder("floppy"));
  zd::win32::Drives().SetDrive("F", Folder("floppy"), DRIVE_FIXED, 64);
  // The eight-byte file is there beforehand, and a list with one client does not fit into the 64
  // bytes free. The save has to be given up before anything is written, so that the zero count
  // stays.
  WriteBytes("F:\\CltBKLst.TV9", ListBytes(0));
  SaveOne("F:\\");
  EXPECT_EQ(ReadBytes("F:\\CltBKLst.TV9"), ListBytes(0));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ListFileRoomTest, AVolumeWithMoreThanFourGigabytesFreeHasRoom) {
  std::filesystem::create_directories(Folder("big"));
  const std::filesystem::space_info space = std::filesystem::space(Folder("big"));
  if (space.available < (5ull << 30)) GTEST_SKIP() << "the file system has less than 5 GB free";
  // Exactly 4 GiB free: its low 32 bits are zero.
  zd::win32::Drives().SetDrive("F", Folder("big"), DRIVE_FIXED, 4ull << 30);
  // 4 GiB is 0x100000000. Cut to 32 bits that would read as 0 bytes free, and the list would not
  // be saved.
  SaveOne("F:\\");
  CArchCltList reread("F:\\", FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(reread), (std::vector<std::string>{"ACME01"}));
}

TEST_F(ListFileRoomTest, ANetworkLocationWithoutTheExtendedCallIsAssumedToHaveRoom) {
  std::filesystem::create_directories(Folder("share"));
  zd::win32::Drives().SetShare("\\\\SRV\\BK", Folder("share"), DRIVE_REMOTE, 64);
  SaveOne("\\\\SRV\\BK\\");
  EXPECT_FALSE(Exists("\\\\SRV\\BK\\CltBKLst.TV9")) << "measured: 64 bytes are too few";
  zd::win32::SetExtendedFreeSpaceAvailable(false);
  // The share still has 64 bytes free, but they can no longer be measured. On a network location
  // that counts as room, and the same save now goes through.
  SaveOne("\\\\SRV\\BK\\");
  CArchCltList reread("\\\\SRV\\BK\\", FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(reread), (std::vector<std::string>{"ACME01"}));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ListFileRoomTest, ANetworkVolumeThatReportsNoSizeIsAssumedToHaveRoom) {
  // /proc reports no size at all, as an SMB share mounted through a FUSE client does.
  zd::win32::Drives().SetShare("\\\\SRV\\BK", "/proc", DRIVE_REMOTE);
  VEKMemFile serialised;
  serialised.Write("12345678", 8);
  CArchCltList list("\\\\SRV\\BK\\", FALSE, FALSE, TRUE);
  // Asked directly instead of through a save, because no list file can be created in /proc. Taken
  // as a measurement, a size of zero would leave no room even for these eight bytes.
  EXPECT_TRUE(list.HasRoomForList(serialised));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ListFileRoomTest, AFailingFreeSpaceCallShowsTheSystemText) {
  struct Case {
    const char* what;
    const char* folder;
    const char* text;
  } cases[] = {
      {"a removable drive without a disk", "A:\\", "The device is not ready.\r\n"},
      {"a network location without KERNEL32", "\\\\SRV\\BK\\", "The specified module could not be found.\r\n"},
  };
  std::filesystem::create_directories(Folder("share"));
  // The folder no-disk is not created, which makes A a drive with nothing in it. KERNEL32 is
  // switched off for both cases, yet only the network location reports the missing module.
  zd::win32::Drives().SetDrive("A", Folder("no-disk"), DRIVE_REMOVABLE);
  zd::win32::Drives().SetShare("\\\\SRV\\BK", Folder("share"));
  zd::win32::SetKernel32Available(false);
  m_ui.Add("when message \"*\": answer IDOK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t seen = m_ui.Seen().size();
    EXPECT_NO_THROW(SaveOne(c.folder));
    // One more event for the whole of SaveOne: the message must not come a second time when the
    // catalogue is destroyed after its Flush.
    ASSERT_EQ(m_ui.Seen().size(), seen + 1);
    const zd::ui::SeenEvent& box = m_ui.Seen().back();
    EXPECT_EQ(box.kind, zd::ui::SeenEvent::Kind::MessageBox);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK));
  }
  EXPECT_FALSE(Exists("\\\\SRV\\BK\\CltBKLst.TV9"));
}

}  // namespace
}  // namespace engine::test
