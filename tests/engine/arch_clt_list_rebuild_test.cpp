// Rebuilding a catalogue from the client folders of a backup location, and reading one client's
// general record there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ArchCltList.h"
#include "engine_fixture.h"
#include "host/clients/genrec.h"
#include "list_bytes.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Fills a backup location with client folders, copied from the fixture's clients or written byte
// by byte, and lets CArchCltList rebuild its catalogue from them or read a single client's
// reference. Where the saved result matters, a second list is opened on the same location, since
// its entries can come only from the list file. The last constructor argument decides whether a
// list saves by itself. Names changed in the backup and snapshots of the data location show which
// of the two places was read or written.
class RebuildTest : public EngineTest {
 protected:
  std::string BackupLinux(const std::string& relative = "") const { return Linux(kBackup) + "/" + relative; }
  // Builds the system digit, the ID's file name base and the fixed ending. The literal names below
  // show the shape: client AB with system 5 has 5AB___NG.US9, the base filled up to five
  // characters.
  static std::string GeneralFileOf(const char* id, char sys) {
    return std::string(1, sys) + CTaxCID(id).GetCltFNmBase().str() + "NG.US9";
  }
};

TEST_F(RebuildTest, CataloguesTheCopiesInTheBackupLocation) {
  for (const char* id : {"ACME01", "BAKER", "OLDTIMER"}) CopyClientToBackup(id);
  // The backup copy of ACME01 is older than the client in the data location, and BAKER is no
  // longer in the data location at all.
  host::GeneralRecord record;
  const CString acme = CString(kBackup) + "ACME01\\" + GeneralFileOf("ACME01", '1').c_str();
  ASSERT_TRUE(record.ReadFile(acme));
  // Gives the backup copy a name that the data location does not have, so the name in the
  // catalogue tells which copy was read.
  record.SetText(host::GeneralRecord::kNameOffset, host::GeneralRecord::kNameWidth, "Acme as backed up");
  ASSERT_TRUE(record.WriteFile(acme));
  fs::remove_all(DataLinux() + "/BAKER");

  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  ASSERT_TRUE(list.RebuildFromFolders());
  EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"ACME01", "BAKER", "OLDTIMER"}));
  EXPECT_STREQ(list.GetClients()[0].GetName(), "Acme as backed up");
  EXPECT_STREQ(list.GetClients()[1].GetName(), "Baker & Sons");
  EXPECT_EQ(list.GetClients()[1].GetSys(), tsPartnership);
  // The rebuild has already saved, so nothing is left to write.
  EXPECT_FALSE(list.IsModified());

  CArchCltList saved(kBackup, FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(saved), (std::vector<std::string>{"ACME01", "BAKER", "OLDTIMER"}));
}

TEST_F(RebuildTest, WritesNothingUnderTheDataLocation) {
  const std::pair<const char*, char> clients[] = {{"SMITHJ", '4'}, {"KLEIN", '8'}};  // 1040, 709
  for (const auto& [id, sys] : clients) {
    CopyClientToBackup(id);
    // Their general files are only inside the archives, in the backup and in the data location.
    const std::string general = GeneralFileOf(id, sys);
    // The assertion also proves that the file lay there unpacked; otherwise the test would not
    // show that it was taken from the archive.
    ASSERT_TRUE(fs::remove(BackupLinux(std::string(id) + "/" + general)));
    ASSERT_TRUE(fs::remove(DataLinux() + "/" + id + "/" + general));
  }
  // Taken after the general files are removed, so unpacking one into the data location would show
  // as a difference.
  const TreeState data = Snapshot(DataLinux());
  const TreeState second = Snapshot(SecondDataLinux());

  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  ASSERT_TRUE(list.RebuildFromFolders());
  // The entries come in order of their IDs, not in the order in which the folders were copied.
  EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"KLEIN", "SMITHJ"}));
  EXPECT_STREQ(list.GetClients()[0].GetName(), "Paul Klein");
  EXPECT_TRUE(fs::exists(BackupLinux("KLEIN/" + GeneralFileOf("KLEIN", '8')))) << "made available in the backup";
  EXPECT_TRUE(Snapshot(DataLinux()) == data);
  EXPECT_TRUE(Snapshot(SecondDataLinux()) == second);
}

TEST_F(RebuildTest, CataloguesOnlyFoldersNamedByAClientId) {
  CopyClientToBackup("BAKER");
  CopyClientToBackup("KLEIN");
  // The lower-case folder is still expected as KLEIN: case does not matter in matching a folder,
  // and the catalogue holds the ID in capitals.
  fs::rename(BackupLinux("KLEIN"), BackupLinux("klein"));
  // Folders holding a client's files under names that are no client IDs, a link to a client
  // folder elsewhere, and a file named like a client.
  for (const char* name : {"TEMP FILES", "A.B", "CON", "TOOLONGNAME1", "...", "X\\..\\GREENE", "\xC4RGER"}) {
    // On Linux a backslash is an ordinary character, so "X\..\GREENE" makes one folder of that odd
    // name and does not lead to GREENE.
    fs::create_directories(BackupLinux(name));
    fs::copy(DataLinux() + "/GREENE", BackupLinux(name));
  }
  // Following the link would list ACME01, whose files lie in the data location and not in the
  // backup.
  fs::create_directory_symlink(DataLinux() + "/ACME01", BackupLinux("ACME01"));
  WriteBytes(CString(kBackup) + "GREENE", "not a folder");

  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  ASSERT_TRUE(list.RebuildFromFolders());
  EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"BAKER", "KLEIN"}));
}

TEST_F(RebuildTest, TheGeneralRecordOfAnOldIndividualClientIsItsNewFile) {
  CopyClientToBackup("OLDTIMER");
  const std::string folder = BackupLinux("OLDTIMER/");
  CArchCltList list(kBackup, FALSE, FALSE, FALSE);
  CCltRef ref;
  // Makes sure that the old file is there too, so the read has both to choose from.
  ASSERT_TRUE(fs::exists(folder + GeneralFileOf("OLDTIMER", '0')));
  ASSERT_TRUE(list.ReadCltRef(CTaxCID("OLDTIMER"), "OLDTIMER", ref));
  EXPECT_STREQ(ref.GetName(), "Walter Oldtimer");
  EXPECT_EQ(ref.GetSys(), tsIndividual);

  // Only the old file left: the new one comes out of the archive.
  fs::remove(folder + GeneralFileOf("OLDTIMER", '4'));
  CCltRef extracted;
  ASSERT_TRUE(list.ReadCltRef(CTaxCID("OLDTIMER"), "OLDTIMER", extracted));
  EXPECT_STREQ(extracted.GetName(), "Walter Oldtimer");
  // Reading has a side effect: the file taken from the archive stays in the client's folder.
  EXPECT_TRUE(fs::exists(folder + GeneralFileOf("OLDTIMER", '4')));

  // And without an archive to take it from: nothing to read.
  fs::remove(folder + GeneralFileOf("OLDTIMER", '4'));
  fs::remove(folder + "0OLDTIMER.ZIP");
  CCltRef none;
  EXPECT_FALSE(list.ReadCltRef(CTaxCID("OLDTIMER"), "OLDTIMER", none));
  // A failed read leaves the ID of the caller's reference empty.
  EXPECT_TRUE(none.GetCltID().IsEmpty());
}

// A general file of the given bytes, read into a reference.
struct RecordCase {
  const char* what;
  std::vector<std::pair<int, std::string>> fields;  // offset and bytes
  int length;                                       // of the file
  const char* name;
  TaxEnt entity;
  TaxSys sys;
  // Expected after the read; "kept" is the value set beforehand, which stays where the record has
  // no preparer.
  const char* preparer;
};

TEST_F(RebuildTest, AppliesTheFieldsOfTheGeneralRecord) {
  const std::string fye = Bytes().I32(20190630).str();
  // Trailing spaces of a name are dropped, the entity letter counts in either case, and an unknown
  // or missing letter gives an individual. The name field is 40 bytes from offset 10, so the eight
  // bytes of "overflow" are not part of it. In the file of 300 bytes the letter at 238 can still
  // be read, while the preparer at 541 lies past the end. Even an empty file is read successfully.
  const RecordCase cases[] = {
      {"a corporation",
       {{10, "Acme Manufacturing Inc  "}, {238, "C"}, {239, fye}, {528, "P0100"}, {541, "Dana"}},
       24576,
       "Acme Manufacturing Inc",
       teCorporation,
       tsCorporation,
       "Dana"},
      {"an employee plan, lower case",
       {{10, "Plan"}, {238, "b"}},
       24576,
       "Plan",
       teEmployeePlan,
       tsEmployeePlan,
       "kept"},
      {"an unknown entity reads as an individual",
       {{10, "Who"}, {238, "Z"}},
       24576,
       "Who",
       teIndividual,
       tsIndividual,
       "kept"},
      {"a file shorter than the record",
       {{10, "Short"}, {238, "P"}},
       300,
       "Short",
       tePartnership,
       tsPartnership,
       "kept"},
      {"a name that fills its field",
       {{10, std::string(40, 'N') + "overflow"}},
       24576,
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
       teIndividual,
       tsIndividual,
       "kept"},
      {"an empty file", {}, 0, "", teIndividual, tsIndividual, "kept"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes(24576, '\0');
    // The fields go into a buffer of full length that is cut afterwards; replace throws if an
    // offset lies beyond the end of the string.
    for (const auto& [offset, field] : c.fields) bytes.replace(static_cast<std::size_t>(offset), field.size(), field);
    bytes.resize(static_cast<std::size_t>(c.length));
    // The file name begins with 5 in each case while the expected system changes, so the system
    // follows from the entity letter and not from the name.
    WriteBytes(CString(kBackup) + "AB\\5AB___NG.US9", bytes);
    CArchCltList list(kBackup, FALSE, FALSE, FALSE);
    CCltRef ref;
    // Values set before the read show what it leaves and what it resets: the preparer survives an
    // empty field, but the backed-up mark does not.
    ref.SetPrep("kept");
    ref.SetBMVal(kCltBackedUp, TRUE);
    ASSERT_TRUE(list.ReadCltRef(CTaxCID("AB"), "AB", ref));
    EXPECT_STREQ(ref.GetCltID().GetData(), "AB");
    EXPECT_STREQ(ref.GetName(), c.name);
    EXPECT_EQ(ref.GetFedEnt(), c.entity);
    EXPECT_EQ(ref.GetSys(), c.sys);
    EXPECT_STREQ(ref.GetPrep(), c.preparer);
    EXPECT_EQ(ref.GetBM(), 0u);
  }
}

TEST_F(RebuildTest, AppliesDatesAndDateTimes) {
  Bytes dates;
  dates.I32(20200415).I32(20201015);
  // Six values one second apart, so a date-time stored under the wrong kind would be noticed.
  for (int kind = 0; kind < 6; ++kind) dates.I64(1577836800LL + kind);
  std::string bytes(24576, '\0');
  bytes.replace(239, 4, Bytes().I32(20191231).str());
  // The two dates lie at 7618 and 7622, and the date-times follow from 7626. Each replace takes
  // out as many bytes as it puts in, so later offsets do not shift.
  bytes.replace(7618, dates.str().size(), dates.str());
  WriteBytes(CString(kBackup) + "AB\\4AB___NG.US9", bytes);
  CArchCltList list(kBackup, FALSE, FALSE, FALSE);
  CCltRef ref;
  ASSERT_TRUE(list.ReadCltRef(CTaxCID("AB"), "AB", ref));
  EXPECT_EQ(ref.GetFYE().GetValue(), 20191231u);
  EXPECT_EQ(ref.GetDate(kDateDue).GetValue(), 20200415u);
  EXPECT_EQ(ref.GetDate(kDateExtendedDue).GetValue(), 20201015u);
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(ref.GetDateTime(kind), 1577836800LL + kind) << kind;
}

TEST_F(RebuildTest, FindingNoClientReturnsFalseAndRemovesAnEmptyListFile) {
  fs::create_directories(BackupLinux("TEMP FILES"));
  fs::create_directories(BackupLinux("EMPTY"));  // a client ID, but no general file
  // All four combinations end alike: no list file remains, whether an empty one was there before
  // or not, and whether the list saves by itself or not.
  for (const BOOL autoSave : {TRUE, FALSE}) {
    for (const bool emptyFileBefore : {false, true}) {
      SCOPED_TRACE(testing::Message() << "autosave " << autoSave << ", empty list file " << emptyFileBefore);
      if (emptyFileBefore) WriteBytes(ListFile(), "");
      CArchCltList list(kBackup, FALSE, FALSE, autoSave);
      EXPECT_FALSE(list.RebuildFromFolders());
      EXPECT_FALSE(Exists(ListFile()));
      // Saving must not stay suspended after a rebuild that found nothing, or later changes to
      // this list would be held back.
      EXPECT_FALSE(list.IsSuspendSave());
    }
  }
}

TEST_F(RebuildTest, KeepsTheEntriesOfTheListFileAndReplacesThoseOfFoundClients) {
  // BAKER has a folder and gets its name from there; ZED01 has none, so its entry must come
  // through from the old list file. The first argument is the number of records that follow.
  WriteBytes(ListFile(), ListBytes(2, Record("BAKER", "old name") + Record("ZED01", "only listed")));
  CopyClientToBackup("BAKER");
  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  ASSERT_TRUE(list.RebuildFromFolders());
  CArchCltList saved(kBackup, FALSE, FALSE, FALSE);
  EXPECT_EQ(IdsOf(saved), (std::vector<std::string>{"BAKER", "ZED01"}));
  EXPECT_STREQ(saved.GetClients()[0].GetName(), "Baker & Sons");
  EXPECT_STREQ(saved.GetClients()[1].GetName(), "only listed");
}

TEST_F(RebuildTest, ACatalogueThatNeverSavesLeavesTheListFileAsItWas) {
  CopyClientToBackup("BAKER");
  {
    CArchCltList list(kBackup, FALSE, FALSE, FALSE);
    ASSERT_TRUE(list.RebuildFromFolders());
    EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"BAKER"}));
    // The rebuilt entries do not count as unsaved changes, even though this list wrote nothing.
    EXPECT_FALSE(list.IsModified());
  }
  EXPECT_FALSE(Exists(ListFile()));

  const std::string before = ListBytes(1, Record("ZED01"));
  WriteBytes(ListFile(), before);
  {
    CArchCltList list(kBackup, FALSE, FALSE, FALSE);
    ASSERT_TRUE(list.RebuildFromFolders());
    // In memory the found client joins the listed one, while the file keeps its single record byte
    // for byte.
    EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"BAKER", "ZED01"}));
  }
  EXPECT_EQ(ReadBytes(ListFile()), before);
}

}  // namespace
}  // namespace engine::test
