// The firm the builder made, seen through the host API: clients, their files, depreciation data,
// histories, check-out, notes, exports and XML.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <afx/archive.h>
#include <win32/files.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/clients/cltkey.h"
#include "host/clients/cltnotes.h"
#include "host/clients/genrec.h"
#include "host/clients/qel.h"
#include "host/clients/usstate.h"
#include "host/depreciation/dep.h"
#include "host/files/cltfiles.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"

using VEKDataType::CVekDate;

namespace host::test {
namespace {

// Reduces full paths to file name and extension, keeping the order, so that a listing can be
// compared without its folder.
std::vector<std::string> Names(const std::vector<CString>& paths) {
  std::vector<std::string> names;
  for (const CString& path : paths) names.push_back(vek_core_library::Path(path).fnm_ext().str());
  return names;
}

class ClientsTest : public FirmTest {};

TEST_F(ClientsTest, TheFirmsClientsAreListedAndAttach) {
  const std::vector<CCltRef> clients = CTax::inst().CltList()->GetAll();
  std::vector<std::string> ids;
  for (const CCltRef& ref : clients) ids.push_back(ref.GetCltID().GetData());
  // Comparing whole vectors checks the order as well as the content: GetAll has to return the
  // clients sorted by ID.
  const std::vector<std::string> expected = {"ACME01", "BAKER",    "DELTA-S", "GREENE",  "HOPE990",
                                             "JONESR", "KLEIN",    "OLDTIMER", "PAYROL1", "SMITHJ"};
  EXPECT_EQ(ids, expected);

  struct Expect {
    const char* id;
    TaxSys sys;
    TaxEnt entity;
    const char* name;
  };
  const Expect table[] = {{"SMITHJ", tsIndividual, teIndividual, "John & Mary Smith"},
                          {"DELTA-S", tsSCorporation, teSCorporation, "Delta Services Corp"},
                          {"PAYROL1", tsPayroll, teCorporation, "Corner Bakery Payroll"},
                          {"OLDTIMER", tsIndividual, teIndividual, "Walter Oldtimer"}};
  for (const Expect& e : table) {
    CTaxCltKey key;
    // The second argument selects between two ways to attach. With false the client is found
    // whatever its system is; with a system, as below, it attaches only if the client belongs to
    // that system.
    ASSERT_TRUE(key.bAttach(CTaxCID(e.id), false)) << e.id;
    EXPECT_EQ(key.GetSys(), e.sys) << e.id;
    EXPECT_EQ(key.GetFedEnt(), e.entity) << e.id;
    EXPECT_EQ(key.GetName(), e.name);
    EXPECT_EQ(key.GetDataPath(), CString("C:\\ZANDREL\\DATA\\") + e.id + "\\");
    CTaxCltKey bySystem;
    EXPECT_TRUE(bySystem.bAttach(CTaxCID(e.id), e.sys)) << e.id;
    // The system asked for must differ from the client's own. Gift serves for that, and estate
    // would take its place for a gift client, so new rows can be added to the table without
    // changing this line.
    EXPECT_FALSE(bySystem.bAttach(CTaxCID(e.id), tsGift == e.sys ? tsEstate : tsGift)) << e.id;
  }
  CTaxCltKey none;
  EXPECT_FALSE(none.bAttach(CTaxCID("NOBODY"), false));
  // This folder does exist in the data location, but a folder alone does not make a client.
  EXPECT_FALSE(none.bAttach(CTaxCID("TEMP FILES"), false));

  // The old '0' files read under '4'.
  CTaxCltKey legacy;
  ASSERT_TRUE(legacy.bAttach(CTaxCID("OLDTIMER"), tsIndividualLegacy));
  EXPECT_EQ(legacy.GetGeneralFile(), "C:\\ZANDREL\\DATA\\OLDTIMER\\4OLDTING.US9");
}

TEST_F(ClientsTest, AClientsStandardFilesInOrder) {
  CCltFileHlp files;
  // Both paths are given without a trailing backslash and get one here. The source path is also
  // put in front of the listed names, so it has to be set before SetUpCltFNms.
  files.SetUpPaths("C:\\ZANDREL\\DATA\\SMITHJ", "E:\\BK");
  EXPECT_EQ(files.m_strSrcPath, "C:\\ZANDREL\\DATA\\SMITHJ\\");
  EXPECT_EQ(files.m_strDstPath, "E:\\BK\\");
  EXPECT_EQ(files.SetUpCltFNms(CTaxCID("SMITHJ"), "??"), files.m_nFileCnt);
  std::vector<CString> listed;
  for (int i = 0; i < files.m_strFNms.GetSize(); ++i) listed.push_back(files.m_strFNms[i]);
  const std::vector<std::string> expected = {
      "4SMITHNG.US9", "4SMITHNT.US9", "4SMITHPR.CA9", "4SMITHPR.US9", "4SMITHRT.CA9", "4SMITHRT.US9",
      "4SMITHWK.CA9", "4SMITHWK.US9", "0SMITHJ.ZIP",  "CSMITHXP.QEL", "CSMITHXP.QEL.TXT"};
  EXPECT_EQ(Names(listed), expected);
  EXPECT_EQ(listed[0], "C:\\ZANDREL\\DATA\\SMITHJ\\4SMITHNG.US9");

  CCltFileHlp california;
  // The ID is given in lower case and the source folder is derived from it, instead of being
  // passed as a path.
  const CTaxCID smith("smithj");
  california.SetUpPaths(&smith);
  california.SetUpCltFNms(CTaxCID("SMITHJ"), "CA");
  EXPECT_EQ(california.m_nFileCnt, 6);  // three CA files, the archive, the export and its text

  // The ID fills exactly five places in a file name: AB is padded to AB___, while SMITHJ above is
  // cut to SMITH. An open state turns the whole extension into ".*", but NY gives ".NY9". The
  // folder may come with or without its trailing backslash.
  EXPECT_EQ(CCltFileHlp::StdFNmHlp("E:\\BK", CTaxCID("AB"), "??", "??"), "E:\\BK\\?AB___??.*");
  EXPECT_EQ(CCltFileHlp::StdFNmHlp("E:\\BK\\", CTaxCID("AB"), "NY", "RT"), "E:\\BK\\?AB___RT.NY9");
  EXPECT_EQ(files.BuildDstFNm("E:\\X", "C:\\A\\4OLD__RT.US9", CTaxCID("NEW"), 0), "E:\\X\\4OLD__RT.US9");
  // The last argument decides about renaming. With 0 the file keeps its name; with 1 only the five
  // ID places change, so 4OLD__RT.US9 becomes 4NEW__RT.US9 and keeps its first character, type and
  // extension.
  EXPECT_EQ(files.BuildDstFNm("E:\\X\\", "C:\\A\\4OLD__RT.US9", CTaxCID("NEW"), 1), "E:\\X\\4NEW__RT.US9");

  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("BAKER"), false));
  std::vector<std::string> states;
  // GetNextState moves the position on by itself, which is why the loop has no step of its own. A
  // position of 0 means there are no more states, so a client without states never enters the
  // loop.
  for (int pos = key.GetFirstStatePos(); pos != 0;) states.push_back(key.GetNextState(pos).str());
  EXPECT_EQ(states, (std::vector<std::string>{"NJ", "NY"}));
  EXPECT_EQ(CState::CnvPCToStateName("nj"), "New Jersey");
}

TEST_F(ClientsTest, ADeepDestinationFolderIsMadeLevelByLevel) {
  CCltFileHlp files;
  files.SetUpPaths("C:\\ZANDREL\\DATA\\SMITHJ", "E:\\A\\B\\C\\D");
  ASSERT_TRUE(files.CreateDstDir());
  EXPECT_TRUE(VEKFile::IsDir("E:\\A\\B\\C\\D"));
}

TEST_F(ClientsTest, DepreciationDataWithPriorPeriodsAndAuxiliaryFiles) {
  const CDepCID id("SMITHJ");
  const CString dir = CDep::DControl().GetCltBasedir(id);
  EXPECT_EQ(dir, "C:\\ZANDREL\\DEPDATA\\SMITHJ\\");

  CDepCltKey key;
  // No period is named here: given an empty date, the key finds the client's current year end
  // itself, December 31, 2019.
  ASSERT_TRUE(key.bAttach(id, CVekDate(), 0));
  EXPECT_EQ(key.GetDataPath(), dir);
  EXPECT_EQ(key.GetFYE(), CVekDate(12, 31, 2019));
  WDGenRec record;
  ASSERT_TRUE(key.ReadDepGN(&record));
  // The record keeps dates as yyyymmdd numbers, so 20191231 is December 31, 2019.
  EXPECT_EQ(record.GetDword(53), 20191231u);
  EXPECT_EQ(record.GetDword(62), 20190630u);

  // The current files, by the pattern of a date and "??".
  const CVekDate fye = key.GetFYE();
  const CString current = CDepCltIO::strStdFNm(dir, id, "??", &fye);
  EXPECT_EQ(current, dir + "DSMITH??.??P");
  std::vector<std::string> found;
  for (VEKFile::iterator it = VEKFile::beginFiles(current); it != VEKFile::endFiles(); ++it) found.push_back((*it).str());
  EXPECT_EQ(found, (std::vector<std::string>{"DSMITHAS.DEP", "DSMITHBK.DEP", "DSMITHGT.DEP", "DSMITHMP.MAP",
                                             "DSMITHZP.DEP"}));

  // The prior periods, newest first, from date A - 1 month while later than date B.
  std::vector<std::string> prior;
  CVekDate d = record.GetPeriodEnd();
  // A prior period's extension is the two-digit year and a letter for the month, A for January.
  // Starting from December 31, 2019, the first step back gives November, 19K, and the last one
  // accepted is July, 19G. June 30 is the first period end itself and not later than it, so the
  // loop stops after five files.
  for (d.dtDateAddSubMths(-1); d > record.GetFirstPeriodEnd(); d.dtDateAddSubMths(-1)) {
    const CString name = CDepCltIO::strStdFNm(dir, id, "GT", &d);
    EXPECT_TRUE(VEKFile::Exist(name)) << name;
    prior.push_back(vek_core_library::Path(name).fnm_ext().str());
  }
  EXPECT_EQ(prior, (std::vector<std::string>{"DSMITHGT.19K", "DSMITHGT.19J", "DSMITHGT.19I", "DSMITHGT.19H",
                                             "DSMITHGT.19G"}));

  // Without a date the name gets the plain .DEP extension. Replacing that with .WIZ turns the same
  // pattern into a search for the auxiliary files, and one match is enough here.
  vek_core_library::Path aux(CDepCltIO::strStdFNm(dir, id, "??", nullptr));
  EXPECT_EQ(aux.str(), dir + "DSMITH??.DEP");
  aux.extension(".WIZ");
  EXPECT_NE(VEKFile::beginFiles(aux.c_str()), VEKFile::endFiles());
  CString zipName;
  CDepCltIO::strStdFNm(zipName, dir, CDepCID("SMITHJ"), "ZP", nullptr);
  EXPECT_EQ(zipName, dir + "DSMITHZP.DEP");

  CDepClt client;
  EXPECT_TRUE(client.bAttach(id, fye, nullptr, 0));
  // The export writes dates in ISO form and lists the files of prior periods as well as the
  // current ones.
  const std::string xml = client.xmlExport()->writeStream().str();
  EXPECT_NE(xml.find("<periodEnd>2019-12-31</periodEnd>"), std::string::npos);
  EXPECT_NE(xml.find("name=\"DSMITHGT.19K\""), std::string::npos);
  EXPECT_TRUE(CDep::DCltList().IsClt(id));
  EXPECT_FALSE(key.bAttach(CDepCID("GREENE"), CVekDate(), 0));  // no depreciation data
}

TEST_F(ClientsTest, InventoryReadOnlyFileAndTheNonClientFolder) {
  std::vector<std::string> inventory;
  const vek_core_library::Path folder("C:\\ZANDREL\\DEPDATA\\ACME01\\Inventry");
  ASSERT_TRUE(vek_core_library::Dirent::exists(folder));
  // The outer loop walks the subfolders and the inner one the files in each. Files lying directly
  // in Inventry would not be counted, nor would files in deeper folders.
  for (auto sub = vek_core_library::Dirent::begin(folder + "*", vek_core_library::Dirent::Dirs);
       sub != vek_core_library::Dirent::end(); ++sub)
    for (auto file = vek_core_library::Dirent::begin(*sub + "*", vek_core_library::Dirent::Files);
         file != vek_core_library::Dirent::end(); ++file)
      inventory.push_back(file->str().str());
  EXPECT_EQ(inventory.size(), 4u);
  EXPECT_EQ(inventory.front(), "C:\\ZANDREL\\DEPDATA\\ACME01\\Inventry\\FINISHED\\ITEMS1.INV");

  const DWORD attributes = GetFileAttributesA("C:\\ZANDREL\\DATA\\BAKER\\5BAKERPR.US9");
  // This check has to come first. INVALID_FILE_ATTRIBUTES has all bits set, so for a missing file
  // the read-only test below would pass as well.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(VEKFile::IsDir("C:\\ZANDREL\\DATA\\TEMP FILES"));
  EXPECT_FALSE(CTax::inst().CltList()->IsClt(CTaxCID("TEMP FILES")));
}

TEST_F(ClientsTest, TheClientListPersistsAndRebuilds) {
  CCltList* list = CTax::inst().CltList();
  // The entry is copied, so a change to it reaches the list only through SetClt. The lookup
  // ignores case: "klein" finds KLEIN.
  CCltRef ref = *list->GetClt(CTaxCID("klein"));
  ref.SetName("Paul R. Klein");
  ASSERT_TRUE(list->SetClt(ref));
  EXPECT_FALSE(list->SetClt(CCltRef()));
  // Loading the profile reads the list from its file again, so the new name can be found
  // afterwards only if SetClt saved it.
  Profile::Load(Folder());
  ASSERT_NE(list->GetClt(CTaxCID("KLEIN")), nullptr);
  EXPECT_EQ(list->GetClt(CTaxCID("KLEIN"))->GetName(), "Paul R. Klein");
  // Rebuild returns the number of clients it found. It goes by the clients' folders and records,
  // so a name that was changed in the list alone is lost.
  EXPECT_EQ(list->Rebuild(), 10);
  EXPECT_EQ(list->GetClt(CTaxCID("KLEIN"))->GetName(), "Paul Klein");  // from its general record
  ASSERT_TRUE(list->RemoveClt(CTaxCID("KLEIN")));
  EXPECT_FALSE(list->IsClt(CTaxCID("KLEIN")));
}

// The list is a cache of the data location: a client whose folders were all removed behind the
// host's back stays listed but is not held there any more; one folder of it is enough to be held.
TEST_F(ClientsTest, AListedClientIsHeldOnlyWhileAFolderOfItIsThere) {
  CCltList* list = CTax::inst().CltList();
  std::filesystem::remove_all(DrivePath("C", "ZANDREL/DATA/ACME01"));
  EXPECT_TRUE(list->IsClt(CTaxCID("ACME01"))) << "its depreciation folder is still there";
  std::filesystem::remove_all(DrivePath("C", "ZANDREL/DEPDATA/ACME01"));
  EXPECT_FALSE(list->IsClt(CTaxCID("ACME01")));
  // GetClt still finds the entry after IsClt has turned false. A caller that needs the client's
  // files must therefore ask IsClt; a non-null entry proves only that the client is listed.
  EXPECT_NE(list->GetClt(CTaxCID("ACME01")), nullptr);
  // The opposite case: KLEIN loses its depreciation folder and is held by its data folder alone.
  std::filesystem::remove_all(DrivePath("C", "ZANDREL/DEPDATA/KLEIN"));
  EXPECT_TRUE(list->IsClt(CTaxCID("KLEIN"))) << "its data folder is still there";
}

// Each save writes the whole list as it is at that moment, whatever changed before it.
TEST_F(ClientsTest, TheListFileIsAlwaysTheWholeListAsItIsNow) {
  CCltList* list = CTax::inst().CltList();
  // Builds the bytes the list file should have, directly from the entries in memory: a leading 4,
  // the number of clients, then each client in list order. It must follow the layout the list
  // itself writes, so a change to that format has to be made here too.
  auto wholeList = [list] {
    VEKMemFile memory;
    {
      CArchive ar(&memory, CArchive::store);
      std::vector<CCltRef> clients = list->GetAll();
      ar << 4 << static_cast<int>(clients.size());
      for (CCltRef& ref : clients) ref.Serialize(ar);
      // The archive buffers what it is given. Closing it moves the last bytes into the memory
      // file, whose length is taken next.
      ar.Close();
    }
    std::string bytes(static_cast<std::size_t>(memory.GetLength()), '\0');
    // Writing left the position at the end, and without going back to the start the read would
    // return nothing.
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  };
  CCltRef klein = *list->GetClt(CTaxCID("KLEIN"));
  CCltRef added = klein;
  // This ID sorts ahead of all the others, so adding it shifts every entry in the file, while the
  // name changes leave the order alone.
  added.SetCltID(CTaxCID("AAFIRST"));
  // The steps run in order and share klein by reference, so its edits add up: the third step saves
  // the new preparer together with the name from the first. Reordering them changes what each one
  // tests.
  const std::vector<std::function<bool()>> changes = {
      [&] { klein.SetName("Paul R. Klein"); return list->SetClt(klein) != FALSE; },
      [&] { return list->SetClt(added) != FALSE; },
      [&] { klein.SetPrep("Lee Ortiz"); return list->SetClt(klein) != FALSE; },
      [&] { return list->RemoveClt(CTaxCID("BAKER")) != FALSE; },
      [&] { return list->Rebuild() == 10; },  // from the folders: BAKER is back, AAFIRST gone
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A failed change ends the test here, because the later steps build on the earlier ones.
    ASSERT_TRUE(changes[i]()) << "change " << i;
    EXPECT_EQ(ReadLinuxFile(StatePaths::Current().ClientList()), wholeList()) << "after change " << i;
  }
}

// In a batch the file stays as it was until the batch is full or ends; it is then the whole list
// again, and a list read from another file first saves what the batch held to its own file.
TEST_F(ClientsTest, ABatchOfChangesIsSavedWhenFullAndWhenItEnds) {
  CCltList* list = CTax::inst().CltList();
  const std::string file = StatePaths::Current().ClientList();
  const std::string before = ReadLinuxFile(file);
  CCltRef klein = *list->GetClt(CTaxCID("KLEIN"));
  // Each SetClt and RemoveClt counts as one change. The rename and the removal make two and leave
  // the file alone; the third change reaches the limit and writes all of them.
  list->BeginBatch(3);
  klein.SetName("Paul R. Klein");
  ASSERT_TRUE(list->SetClt(klein));
  ASSERT_TRUE(list->RemoveClt(CTaxCID("BAKER")));
  EXPECT_EQ(ReadLinuxFile(file), before) << "two changes of a batch of three";
  klein.SetPrep("Lee Ortiz");
  ASSERT_TRUE(list->SetClt(klein));
  const std::string full = ReadLinuxFile(file);
  EXPECT_NE(full, before) << "the third change fills the batch";
  klein.SetName("Paul Klein");
  ASSERT_TRUE(list->SetClt(klein));
  // The count started again after the third change, so this fourth one waits in memory and the
  // file keeps the bytes of the full batch.
  EXPECT_EQ(ReadLinuxFile(file), full);
  // Ending the batch writes what is still waiting, although only one of three changes has been
  // collected.
  ASSERT_TRUE(list->EndBatch());
  Profile::Load(Folder());  // read from the file again
  EXPECT_EQ(list->GetClt(CTaxCID("KLEIN"))->GetName(), "Paul Klein");
  EXPECT_EQ(list->GetClt(CTaxCID("KLEIN"))->GetPrep(), "Lee Ortiz");
  EXPECT_FALSE(list->IsClt(CTaxCID("BAKER")));

  // After EndBatch every change is saved at once; a reload saves what a batch still holds.
  ASSERT_TRUE(list->SetClt(*list->GetClt(CTaxCID("SMITHJ"))));
  list->BeginBatch(10);
  ASSERT_TRUE(list->RemoveClt(CTaxCID("SMITHJ")));
  // One change of ten is pending at this point. If loading read the file without saving that
  // change first, SMITHJ would be back in the list.
  Profile::Load(Folder());
  EXPECT_FALSE(list->IsClt(CTaxCID("SMITHJ")));
  // The list is reached through the CTax instance and not owned by the test, so the batch is
  // closed to keep later changes from being held back.
  list->EndBatch();
}

TEST_F(ClientsTest, ChangesOfAFullClientAreWrittenOnDetach) {
  CTaxClt client;
  ASSERT_TRUE(client.bAttach(CTaxCID("GREENE"), false));
  // The time is given in seconds since January 1, 1970 and must come back from the file as the
  // same number.
  client.SetDate(kDateTimeBackup, static_cast<__time64_t>(1600000000));
  client.SetBMVal(kCltBackedUp, TRUE);
  EXPECT_TRUE(client.PRPF_CheckForNewCodes() == FALSE);  // P0100 is Dana Whitfield's code already
  // Detach with 0 writes the changes to the client's files. A separate key is attached afterwards,
  // so the values checked come from there and not from this object.
  ASSERT_TRUE(client.Detach(0));
  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("GREENE"), false));
  EXPECT_EQ(key.GetDateTime(kDateTimeBackup), 1600000000);
  EXPECT_TRUE(key.GetBMVal(kCltBackedUp));
  // The return data around the fields is untouched.
  const std::string before = host::firm::FirmBuilder::Content(2019, "GREENE.record", 100);
  const std::string bytes = ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/GREENE/FGREENNG.US9"));
  EXPECT_EQ(bytes.substr(GeneralRecord::kReturnDataOffset, 100), before);

  CTaxClt baker;
  ASSERT_TRUE(baker.bAttach(CTaxCID("BAKER"), false));
  // TRUE means that the preparer has a code the client did not carry yet. The client takes it over
  // in the same call, as the next check shows.
  EXPECT_TRUE(baker.PRPF_CheckForNewCodes());  // Lee Ortiz has the new code P0201
  EXPECT_EQ(baker.GetPRP(), "P0201");
  baker.SetName("Dropped");
  // Detach with 1 drops what was changed. The name set just above never reaches the file, and
  // attaching again gives the old one.
  ASSERT_TRUE(baker.Detach(1));
  ASSERT_TRUE(key.bAttach(CTaxCID("BAKER"), false));
  EXPECT_EQ(key.GetName(), "Baker & Sons");
}

TEST_F(ClientsTest, CheckOutAndInAreEventsStatusesAndAStandingLock) {
  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("JONESR"), false));
  ASSERT_TRUE(key.checkOut(1));
  CString owner, reason;
  ASSERT_TRUE(wtxGetApp()->QueryClientLock("JONESR", &owner, &reason));
  EXPECT_EQ(owner, "ADMIN");
  EXPECT_EQ(reason, "checked out");
  // The status is read from the client list, not from the key, so the check-out must have updated
  // the list as well.
  EXPECT_EQ(CTax::inst().CltList()->GetClt(CTaxCID("JONESR"))->GetCurrentStatusID(), CEventIDList::CltCheckOut);
  // A session lock on top and its release leave the check-out standing.
  ASSERT_TRUE(wtxGetApp()->LockClient("JONESR"));
  ASSERT_TRUE(wtxGetApp()->UnlockClient("JONESR"));
  ASSERT_TRUE(wtxGetApp()->QueryClientLock("JONESR", &owner, &reason));
  EXPECT_EQ(reason, "checked out");

  ASSERT_TRUE(key.checkIn(0));
  // Null may be passed for the owner and the reason when only the existence of a lock matters.
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("JONESR", nullptr, nullptr));
  // A second key is attached so that the status comes from what was stored, not from the object
  // that did the check-in.
  CTaxCltKey again;
  ASSERT_TRUE(again.bAttach(CTaxCID("JONESR"), false));
  EXPECT_EQ(again.GetCurrentStatusID(), CEventIDList::CltCheckIn);

  // Events are read oldest first. Two of them were there before this test, and the session lock
  // and its release added none, so exactly the check-out and the check-in follow.
  std::vector<int> ids;
  for (const CEventData& event : ClientHistory::Read(CTaxCID("JONESR"))) ids.push_back(event.GetID().GetID());
  EXPECT_EQ(ids, (std::vector<int>{CEventIDList::Created.GetID(), CEventIDList::NotesWritten.GetID(),
                                   CEventIDList::CltCheckOut.GetID(), CEventIDList::CltCheckIn.GetID()}));
}

TEST_F(ClientsTest, RestoredNotesGetTheHostsSettingsBack) {
  CTaxClt client;
  ASSERT_TRUE(client.bAttach(CTaxCID("HOPE990"), false));
  // This text has to be read before the notes are overwritten below, since the expected settings
  // block is taken from it.
  const std::string original = client.readCltNotes().str();
  ASSERT_NE(original.find("[HostAppSettings]"), std::string::npos);
  // A restore brings notes without the host's block.
  const std::string restored = "Notes from the backup\n[Other]\nx=1\n";
  ASSERT_TRUE(WriteWholeFile(client.GetNotesFile(), restored.data(), restored.size()));

  CltNoteInterfaceWrapper wrapper;
  // Initializing alone changes nothing, even though the notes have no settings block at this
  // point; only restoreHostAppSettings brings it back.
  ASSERT_TRUE(wrapper.initialize(&client));
  EXPECT_FALSE(wrapper.changed());
  wrapper.restoreHostAppSettings();
  ASSERT_TRUE(wrapper.changed());
  const std::string notes = wrapper.getHostAppSettings().asString();
  // The notes have no block to replace, so the original one is added at the end and the restored
  // text stays as it is.
  EXPECT_EQ(notes, restored + host::SettingsBlock(original));
  ASSERT_TRUE(client.writeCltNotes(notes.c_str()));
  EXPECT_EQ(client.readCltNotes().str(), notes);

  CltNoteInterfaceWrapper detached;
  EXPECT_FALSE(detached.initialize(nullptr));
  // Where a block exists, it is replaced in place. It runs from its header to the next one, so
  // "old" goes while the lines before it and the [Z] section stay.
  EXPECT_EQ(host::WithSettingsBlock("a\n[HostAppSettings]\nold\n[Z]\n", "[HostAppSettings]\nnew\n"),
            "a\n[HostAppSettings]\nnew\n[Z]\n");
}

TEST_F(ClientsTest, AnExportIsRestoredIntoTheHost) {
  const ATL::COleDateTime fye(2019, 12, 31, 0, 0, 0);
  // The name follows the same five places for the ID: C, SMITH, XP. An empty date gives the
  // current export, .QEL, and a date in 2018 gives .Q18. An ID of ".." gives an empty name, so
  // callers have to expect one.
  EXPECT_EQ(qel::CQELExportFileName(CTaxCID("SMITHJ"), 'C', CVekDate()).getFileName(), "CSMITHXP.QEL");
  EXPECT_EQ(qel::CQELExportFileName(CTaxCID("SMITHJ"), 'C', CVekDate(12, 31, 2018)).getFileName(), "CSMITHXP.Q18");
  EXPECT_EQ(qel::CQELExportFileName(CTaxCID(".."), 'C', CVekDate()).getFileName(), "");
  // Constructing the object only sets up the restore; the second pair of parentheses runs it and
  // returns whether it worked. A successful run leaves an export record and a last event in the
  // client's history.
  ASSERT_TRUE(qel::CQELRestore(CTaxCID("SMITHJ"), fye)());
  const std::string record = ReadLinuxFile(StatePaths::Current().ExportRecord(CTaxCID("SMITHJ")));
  EXPECT_NE(record.find("file=CSMITHXP.QEL"), std::string::npos);
  EXPECT_NE(record.find("fye=2019-12-31"), std::string::npos);
  EXPECT_EQ(ClientHistory::Read(CTaxCID("SMITHJ")).back().GetID(), CEventIDList::ExportRestored);
  EXPECT_FALSE(qel::CQELRestore(CTaxCID("GREENE"), fye)());
}

TEST_F(ClientsTest, TheClientXmlHoldsItsDataAndFiles) {
  CTaxClt client;
  ASSERT_TRUE(client.bAttach(CTaxCID("BAKER"), false));
  const std::string xml = client.xmlExport()->refreshStream().str();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // document begins with the declaration.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
  // The ampersand in the client's name has to be escaped, or the document would not be well-formed
  // XML.
  EXPECT_NE(xml.find("<name>Baker &amp; Sons</name>"), std::string::npos);
  EXPECT_NE(xml.find("<system value=\"4\">1065</system>"), std::string::npos);
  EXPECT_NE(xml.find("name=\"5BAKERRT.NJ9\""), std::string::npos);
  // The return files are listed by name, but this ZIP must not appear.
  EXPECT_EQ(xml.find("4BAKER.ZIP"), std::string::npos);
  EXPECT_NE(xml.find("size=\"24576\""), std::string::npos);
}

}  // namespace
}  // namespace host::test

namespace host::test {
namespace {

class GeneratedFirmTest : public FirmTest {
 protected:
  // The options have to be set before the base SetUp, which builds the firm from them. Set
  // afterwards, they would have no effect on the clients of this test.
  void SetUp() override {
    m_options.generatedClients = 12;
    m_options.seed = 7;
    FirmTest::SetUp();
  }
};

TEST_F(GeneratedFirmTest, AScaledFirmHasRealisticClients) {
  const std::vector<CCltRef> clients = CTax::inst().CltList()->GetAll();
  // The generated clients replace the ten named ones instead of joining them: the list holds 12,
  // not 22.
  ASSERT_EQ(clients.size(), 12u);
  int withDepreciation = 0;
  for (const CCltRef& ref : clients) {
    CTaxCltKey key;
    ASSERT_TRUE(key.bAttach(ref)) << ref.GetCltID().GetData();
    CCltFileHlp files;
    // Source and destination can be the same folder because the files are only listed here, not
    // copied.
    files.SetUpPaths(key.GetDataPath(), key.GetDataPath());
    files.SetUpCltFNms(ref.GetCltID(), "??");
    EXPECT_GE(files.m_nFileCnt, 6) << ref.GetCltID().GetData();  // general, notes, three returns, archive
    CDepCltKey dep;
    // A client without depreciation data simply fails to attach and is not counted. With every
    // third of the 12 clients having some, 4 remain.
    if (dep.bAttach(CDepCID(ref.GetCltID()), CVekDate(), 0)) ++withDepreciation;
  }
  EXPECT_EQ(withDepreciation, 4);  // every third client
  // Every byte follows from the seed: the return data file is the builder's content for its name.
  VEKFile::iterator returns = VEKFile::beginFiles("C:\\ZANDREL\\DATA\\C000001\\?C0000RT.US9");
  ASSERT_NE(returns, VEKFile::endFiles());
  const std::string bytes = ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/C000001/" + (*returns).str()));
  // The builder is asked for as many bytes as the file holds, so the comparison covers the whole
  // file. The same request with seed 8 must differ, which shows that the content really depends on
  // the seed and not just on name and size.
  EXPECT_EQ(bytes, host::firm::FirmBuilder::Content(7, (*returns).str(), static_cast<std::uint32_t>(bytes.size())));
  EXPECT_NE(bytes, host::firm::FirmBuilder::Content(8, (*returns).str(), static_cast<std::uint32_t>(bytes.size())));
}

}  // namespace
}  // namespace host::test
