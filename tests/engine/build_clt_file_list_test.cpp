// The files that make up a client: standard files, depreciation data, prior periods, auxiliary
// files and inventory, for a backup and for a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/BuildCltFileList.h"
#include "engine_fixture.h"
#include "host/clients/cltkey.h"
#include "host/depreciation/dep.h"
#include "list_bytes.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using VEKDataType::CVekDate;

// The standard files of a client lie under kData, its depreciation and inventory files under
// kSecond. Both paths end in a backslash, since client folders are appended to them directly.
constexpr const char* kData = host::firm::FirmBuilder::kDataPath;
constexpr const char* kSecond = host::firm::FirmBuilder::kSecondPath;

std::vector<std::string> FilesOf(const CBuildCltFileList& list) {
  std::vector<std::string> files;
  for (int i = 0; i < list.m_strFNms.GetSize(); ++i) files.push_back(list.m_strFNms[i].str());
  return files;
}

std::vector<std::string> StandardFilesOf(const char* id) {
  std::vector<std::string> files;
  for (const CString& file : host::StandardFiles(CString(kData) + id + "\\", CTaxCID(id), "??"))
    files.push_back(file.str());
  return files;
}

std::vector<std::string> InFolder(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder + name);
  return paths;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The list of a client for the data location, built as the file listing service builds it.
std::vector<std::string> ListOf(const char* id) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(id));
  CBuildCltFileList list(ref);
  list.SetUpCltFNms(list.GetCID(), CBuildCltFileList::kAllStates);
  // The count member and the array must agree, and this checks it for every list the tests build
  // through ListOf.
  EXPECT_EQ(list.m_nFileCnt, list.m_strFNms.GetSize());
  return FilesOf(list);
}

// A restore's list, as the worker answers the accessors: the files come from a backup location.
class RestoreFileList : public CBuildCltFileList {
 public:
  // The null pointer needs its type to pick the constructor for a client object over the one for a
  // reference. With no client behind the list, the ID, the year end and both folders have to be
  // set here before SetUpCltFNms can find anything.
  RestoreFileList(LPCTSTR backup, const CTaxCID& id, const CVekDate& fye)
      : CBuildCltFileList(static_cast<CTaxClt*>(nullptr)), m_strBackup(backup) {
    SetCltInfo(id, fye);
    SetUpPaths(m_strBackup + id.CreateCltDir(), m_strBackup + id.CreateCltDir());
  }
  // This answer is what leaves out the asset maps: the base class, as ListOf uses it, keeps them.
  bool IsBackup() const override { return false; }
  CString GetSrcBaseDir() const override { return m_strBackup; }

 private:
  CString m_strBackup;
};

class BuildCltFileListTest : public EngineTest {};

TEST_F(BuildCltFileListTest, AClientWithoutDepreciationDataHasExactlyItsStandardFiles) {
  const std::vector<std::string> files = ListOf("BAKER");
  // Without this check, two empty lists would compare equal below.
  EXPECT_FALSE(files.empty());
  EXPECT_EQ(files, StandardFilesOf("BAKER"));
}

TEST_F(BuildCltFileListTest, ListsDepreciationPriorPeriodAndAuxiliaryFilesInOrder) {
  const std::string dep = std::string(kSecond) + "SMITHJ\\";
  std::vector<std::string> expected = StandardFilesOf("SMITHJ");
  // The current files and the map, by name; the prior periods from November back to July 2019
  // (the year ends in December, the earliest period kept is June); the auxiliary files by
  // extension.
  Append(expected, InFolder(dep, {"DSMITHAS.DEP", "DSMITHBK.DEP", "DSMITHGT.DEP", "DSMITHMP.MAP", "DSMITHZP.DEP"}));
  // The extension is two digits of the year and a letter for the month, A for January to L for
  // December: 19K is November 2019 and 19G is July. December, the current period, and June, the
  // earliest, are both left out.
  Append(expected, InFolder(dep, {"DSMITHGT.19K", "DSMITHGT.19J", "DSMITHGT.19I", "DSMITHGT.19H", "DSMITHGT.19G"}));
  Append(expected, InFolder(dep, {"DSMITHAS.WIZ", "DSMITHAS.CLT", "DSMITHAS.DAT", "DSMITHAS.IMG", "DSMITHAS.XLS"}));
  EXPECT_EQ(ListOf("SMITHJ"), expected);
}

TEST_F(BuildCltFileListTest, ARestoreLeavesOutAssetMapsInAnyCase) {
  CopyClientToBackup("SMITHJ");
  WriteBytes(CString(kBackup) + "SMITHJ\\DSMITHXX.map", "a map");
  WriteBytes(CString(kSecond) + "SMITHJ\\DSMITHXX.map", "a map");
  const std::string backupDep = std::string(kBackup) + "SMITHJ\\";
  const std::string dataDep = std::string(kSecond) + "SMITHJ\\";

  RestoreFileList restore(kBackup, CTaxCID("SMITHJ"), CVekDate(12, 31, 2019));
  restore.SetUpCltFNms(CTaxCID("SMITHJ"), CBuildCltFileList::kAllStates);
  const std::vector<std::string> restored = FilesOf(restore);
  for (const char* map : {"DSMITHMP.MAP", "DSMITHXX.map"}) {
    // Each map is checked both ways, absent from the restore and listed once for a backup, so that
    // it is the direction that drops it. The second map has its extension in lower case.
    EXPECT_EQ(std::count(restored.begin(), restored.end(), backupDep + map), 0) << map;
    const std::vector<std::string> backedUp = ListOf("SMITHJ");
    EXPECT_EQ(std::count(backedUp.begin(), backedUp.end(), dataDep + map), 1) << map;
  }
  // The rest of the depreciation data does come from the backup.
  EXPECT_EQ(std::count(restored.begin(), restored.end(), backupDep + "DSMITHGT.19G"), 1);
  EXPECT_EQ(std::count(restored.begin(), restored.end(), backupDep + "DSMITHAS.XLS"), 1);
}

// The prior periods a depreciation record asks for, with a "GT" file there for every month end
// of 2019 and a year before.
TEST_F(BuildCltFileListTest, PriorPeriodsRunFromBeforeTheCurrentPeriodToAfterTheEarliest) {
  struct Case {
    const char* what;
    DWORD periodEnd;
    DWORD earliest;
    std::vector<std::string> extensions;
  } cases[] = {
      {"the earliest period is the one before", 20191231, 20191130, {}},
      {"three months kept", 20191231, 20190930, {"19K", "19J"}},
      {"a period end in the middle of a month", 20190415, 20190115, {"19C", "19B"}},
      {"the earliest period after the current one", 20190630, 20191231, {}},
      {"a current period that is no real day", 0xFFFFFFFE, 0, {}},
      // Back a hundred years, where the names of 1919 and 1918 are those of 2019 and 2018: each
      // file once.
      {"no earliest period", 20180331, 0, {"18B", "18A", "19L", "19K", "19J", "19I", "19H", "19G",
                                           "19F", "19E", "19D", "19C", "19B", "19A", "18L", "18K",
                                           "18J", "18I", "18H", "18G", "18F", "18E", "18D", "18C"}},
  };
  const CString dir = CString(kSecond) + "SMITHJ\\";
  // This makes 24 files, 18A to 19L. From 15 April 2019 back to 15 January 2019 only March and
  // February are listed, 19C and 19B. From March 2018 with no earliest period come 18B and 18A,
  // then nothing for 2017, and much further back 1919 as 19L to 19A and 1918 as 18L to 18C: 2 + 12
  // + 10 = 24 names. 1918 also yields 18B and 18A, which are not repeated.
  for (CVekDate month(1, 31, 2018); month <= CVekDate(12, 31, 2019); month.dtDateAddSubMths(1))
    WriteBytes(CDepCltIO::strStdFNm(dir, CDepCID("SMITHJ"), "GT", &month), "prior period");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WDGenRec record;
    record.SetDword(WDGenRec::kPeriodEndOffset, c.periodEnd);
    record.SetDword(WDGenRec::kFirstPeriodOffset, c.earliest);
    record.SetDword(WDGenRec::kFYEOffset, 20191231);
    // The record is written as raw memory with its size given, because it can hold zero bytes, at
    // which a plain character pointer would end the string.
    WriteBytes(dir + "DSMITHGT.DEP", std::string(reinterpret_cast<const char*>(record.m_data), WDGenRec::kSize));
    std::vector<std::string> priors;
    // The 1 after the dot matches the extensions that begin with a year, such as 19K, and passes
    // over DSMITHGT.DEP itself.
    for (const std::string& file : ListOf("SMITHJ"))
      if (file.find("DSMITHGT.1") != std::string::npos) priors.push_back(file.substr(file.size() - 3));
    EXPECT_EQ(priors, c.extensions);
  }
}

TEST_F(BuildCltFileListTest, InventoryFilesComeFromTheInventoryFoldersSubfoldersOnly) {
  CCltRef ref;
  ref.SetCltID(CTaxCID("ACME01"));
  CBuildCltFileList list(ref);
  list.SetUpCltFNms(list.GetCID(), CBuildCltFileList::kAllStates);
  std::vector<std::string> inventory;
  for (const vek_core_library::Path& file : list.GetInvFiles()) inventory.push_back(file.str().str());
  const std::string folder = std::string(kSecond) + "ACME01\\Inventry\\";
  EXPECT_EQ(inventory,
            InFolder(folder, {"FINISHED\\ITEMS1.INV", "FINISHED\\ITEMS2.INV", "RAW\\ITEMS1.INV", "RAW\\ITEMS2.INV"}));
  // Inventory files are kept in a list of their own and must not turn up among the ordinary files
  // as well.
  for (const std::string& file : FilesOf(list)) EXPECT_EQ(file.find("Inventry"), std::string::npos) << file;

  // Files directly in the inventory folder are no inventory.
  WriteBytes(CString(kSecond) + "BAKER\\Inventry\\LOOSE.INV", "loose");
  ref.SetCltID(CTaxCID("BAKER"));
  CBuildCltFileList baker(ref);
  baker.SetUpCltFNms(baker.GetCID(), CBuildCltFileList::kAllStates);
  EXPECT_TRUE(baker.GetInvFiles().empty());
}

TEST_F(BuildCltFileListTest, AClientObjectAndItsReferenceGiveTheSameList) {
  CTaxClt client;
  ASSERT_TRUE(client.bAttach(CTaxCID("ACME01"), tsCorporation));
  CBuildCltFileList fromClient(&client);
  fromClient.SetUpCltFNms(fromClient.GetCID(), CBuildCltFileList::kAllStates);
  EXPECT_EQ(FilesOf(fromClient), ListOf("ACME01"));
  // A list built on an attached client takes the depreciation folder and the year end from it,
  // with no call to SetDirs or SetCltInfo.
  EXPECT_STREQ(fromClient.GetDepDir(), CString(kSecond) + "ACME01\\");
  EXPECT_EQ(fromClient.GetFYE(), CVekDate(6, 30, 2019));

  // A second call appends the same files again.
  const std::vector<std::string> once = FilesOf(fromClient);
  fromClient.SetUpCltFNms(fromClient.GetCID(), CBuildCltFileList::kAllStates);
  // The copy is needed because a vector's own range may not be inserted into itself, so Append
  // must be given two different vectors.
  std::vector<std::string> twice = once;
  Append(twice, once);
  EXPECT_EQ(FilesOf(fromClient), twice);
  EXPECT_EQ(fromClient.m_nFileCnt, static_cast<int>(twice.size()));
  client.Detach(1);
}

TEST_F(BuildCltFileListTest, AClientTheHostDoesNotKnowHasNoFiles) {
  // An unknown ID, an empty one and one with path parts must each give an empty list, not the
  // files of some other folder.
  for (const char* id : {"NOSUCH", "", "A\\..\\B"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(ListOf(id).empty());
  }
  CBuildCltFileList none(static_cast<CTaxClt*>(nullptr));
  EXPECT_TRUE(none.GetSrcBaseDir().IsEmpty());
  EXPECT_TRUE(none.GetDepDir().IsEmpty());
  // SMITHJ is a client with files, but a list without a client object has no folder to look in.
  none.SetUpCltFNms(CTaxCID("SMITHJ"), CBuildCltFileList::kAllStates);
  EXPECT_EQ(none.m_nFileCnt, 0) << "no folder: nothing is looked up relative to the current folder";
}

TEST_F(BuildCltFileListTest, SetDirsPointsTheListAtAnotherFolder) {
  CopyClientToBackup("SMITHJ");
  const CString folder = CString(kBackup) + "SMITHJ\\";
  CBuildCltFileList list(static_cast<CTaxClt*>(nullptr));
  // The first and last arguments both name the backup folder. The middle one has no effect on the
  // files listed.
  list.SetDirs(folder, "ignored", folder);
  list.SetCltInfo(CTaxCID("SMITHJ"), CVekDate(12, 31, 2019));
  list.SetUpCltFNms(list.GetCID(), CBuildCltFileList::kAllStates);
  std::vector<std::string> expected;
  for (const std::string& file : ListOf("SMITHJ")) {
    // The bare name starts after the last backslash. Standard and depreciation files come from two
    // folders in the data location but lie together in the backup folder, so a single prefix
    // serves for all of them.
    const std::size_t name = file.rfind('\\') + 1;
    expected.push_back(folder.str() + file.substr(name));
  }
  EXPECT_EQ(FilesOf(list), expected);
}

}  // namespace
}  // namespace engine::test
