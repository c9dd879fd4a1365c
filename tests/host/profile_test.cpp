// The host profile: what the builder wrote is what the host answers, settings survive a reload,
// and a bad file is refused with its name and changes nothing.
#include <fstream>

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <win32/drives.h>
#include <win32/paths.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/app/taxutil.h"
#include "host/app/users.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace host::test {
namespace {

class ProfileTest : public FirmTest {};

TEST_F(ProfileTest, AnswersComeFromTheProfile) {
  CUsrMisc* settings = CTax::inst().UsrMisc();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetPath(kPathClientData), "C:\\ZANDREL\\DATA\\");
  EXPECT_EQ(settings->GetPath(kPathSecondData), "C:\\ZANDREL\\DEPDATA\\");
  EXPECT_EQ(settings->GetPath(kPathDocuments), "C:\\ZANDREL\\DOCS\\");
  EXPECT_EQ(settings->GetPath(kPathCabinetData), "C:\\STOWCASE\\LOC1\\");
  // A path number the profile does not know gives an empty string, not an error.
  EXPECT_EQ(settings->GetPath(0x1234), "");
  // The client's folder is the data path plus the ID in upper case, with a closing backslash.
  EXPECT_EQ(settings->GetCltBaseUTDatadir(CTaxCID("smithj")), "C:\\ZANDREL\\DATA\\SMITHJ\\");
  EXPECT_EQ(settings->DefOffice(), "Main Office");
  EXPECT_EQ(settings->GetOfficeBasedir(), "C:\\ZANDREL\\OFFICES\\MAIN\\");

  CPathInfo info;
  ASSERT_TRUE(CTax::inst().SysPath()->GetPathInfo(1, &info));
  EXPECT_EQ(info.m_strPath3, "C:\\STOWCASE\\LOC1\\");
  EXPECT_FALSE(CTax::inst().SysPath()->GetPathInfo(7, &info));

  EXPECT_EQ(g_currentUser.Name(), "ADMIN");
  EXPECT_TRUE(g_currentUser.canI_UI(Privilege::BackupClients, PasswordText("Backup")));
  EXPECT_TRUE(TaxUtil::bStowIsAvailable());
  EXPECT_EQ(TaxUtil::getActiveCabinetAppType(), 0);
  EXPECT_TRUE(wtxGetApp()->IsFullDepSystem());
  // A key that was never set reads as empty; the reload test below sets this same key.
  EXPECT_EQ(CTax::inst().config(99999, "SU")->get("backupRestoreXML:forceOn"), "");

  // The drive table follows the profile: C: is the firm's drive folder.
  const std::optional<std::string> data = zd::win32::DosToLinuxPath("C:\\ZANDREL\\DATA");
  ASSERT_TRUE(data.has_value());
  // The DOS path must lead into the test's own temporary folder, not to a drive left over from
  // another profile.
  EXPECT_EQ(*data, DrivePath("C", "ZANDREL/DATA"));

  // The secrets are readable by their owner only.
  struct stat status{};
  ASSERT_EQ(::stat((Folder() + "/security.ini").c_str(), &status), 0);
  // The mask keeps only the permission bits, as st_mode also holds the file type. 0600 means read
  // and write for the owner and nothing for the rest.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_FALSE(Profile::Current().secrets.archiveKey.empty());
  EXPECT_EQ(Profile::Current().secrets.xmlPasswordSuffix.size(), 4u);
}

TEST_F(ProfileTest, SettingsPersistAcrossAReload) {
  CUsrMisc* settings = CTax::inst().UsrMisc();
  ASSERT_NE(settings, nullptr);
  // This puts a remembered path over one the profile already answers, while the number on the next
  // line has no path of its own yet.
  settings->PutPath(kPathClientData, "E:\\ELSEWHERE\\");
  settings->PutPath(0x777, "E:\\BACKUPS\\");
  settings->PutExcludeUnchangedClients(TRUE);
  settings->PutProdFilter(0x05);
  settings->PutFocusBySW(true);
  settings->PutFocusOption("sortColumn", "2");
  ASSERT_TRUE(settings->ChgDefOffice("Branch Office"));
  EXPECT_FALSE(settings->ChgDefOffice("Branch Office"));  // no change
  // False has two meanings here: the office is already the default, or there is no such office. In
  // both cases the default stays as it was.
  EXPECT_FALSE(settings->ChgDefOffice("Nowhere"));
  settings->SyncDefOfficeConfigWithDefOffice();
  // The values put above are flushed to the user's settings before the reload, which reads the
  // profile from disk again.
  settings->FlushUMSC();
  CTax::inst().config(99999, "SU")->set("backupRestoreXML:forceOn", "true");

  Profile::Load(Folder());
  // The settings are asked for again after the load; the pointer from before it belongs to the
  // earlier profile.
  settings = CTax::inst().UsrMisc();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetPath(kPathClientData), "E:\\ELSEWHERE\\");  // a remembered path comes first
  EXPECT_EQ(settings->GetPath(0x777), "E:\\BACKUPS\\");
  EXPECT_TRUE(settings->GetExcludeUnchangedClients());
  EXPECT_EQ(settings->GetProdFilter(), 0x05u);
  EXPECT_TRUE(settings->bGetFocusBySW());
  EXPECT_EQ(settings->GetFocusOption("sortColumn"), "2");
  EXPECT_EQ(settings->DefOffice(), "Branch Office");
  // The new default office must be in the profile's settings as well as in the user's own, which
  // is the work of the sync call above.
  EXPECT_EQ(Profile::Current().settings.defaultOffice, "Branch Office");
  EXPECT_EQ(CTax::inst().config(99999, "SU")->get("backupRestoreXML:forceOn"), "true");
}

TEST_F(ProfileTest, UserSettingsCanBeSwitchedOff) {
  Profile::Current().settings.userSettingsAvailable = false;
  // Null is a regular answer when the user settings are switched off, so callers have to check the
  // pointer before they use it.
  EXPECT_EQ(CTax::inst().UsrMisc(), nullptr);
  Profile::Current().settings.userSettingsAvailable = true;
  EXPECT_NE(CTax::inst().UsrMisc(), nullptr);
}

struct BadFile {
  const char* file;
  const char* content;
  const char* named;  // a part of the error text
};

TEST_F(ProfileTest, BadContentIsRefusedByNameAndChangesNothing) {
  // The two large numbers lie just past their limits: 2147483648 is one more than a signed 32-bit
  // number holds, 0x100000000 one more than an unsigned one. They must be refused, not wrapped
  // round to a small value.
  const BadFile cases[] = {
      {"zandrel.ini", "[application]\ndebugLog=perhaps\n", "debugLog"},
      {"zandrel.ini", "[session]\nuser=../root\n", "user"},
      {"drives.ini", "[Q:]\nfolder=/tmp\ntype=floppy\n", "floppy"},
      {"drives.ini", "[Q:]\nfolder=/tmp\ncapacity=lots\n", "capacity"},
      {"locations.ini", "[first]\ndata=C:\\X\\\n", "first"},
      {"locations.ini", "[2]\nname=No data\n", "data path"},
      {"users.ini", "[ADMIN]\nprivileges=BackupClients FlyPlanes\n", "FlyPlanes"},
      {"security.ini", "[keys]\nxmlPasswordSuffix=12a4\n", "four digits"},
      {"zandrel.ini", "[application\n", "zandrel.ini"},
      {"zandrel.ini", "[application]\ndebugMode=2147483648\n", "debugMode"},
      {"users/ADMIN.ini", "[options]\nprodFilter=0x100000000\n", "prodFilter"},
      {"drives.ini", "[Q:]\nfolder=not-made\n", "not-made, which is not there"},
      // The log is appended to: never outside the profile, never over a file the profile reads.
      {"zandrel.ini", "[application]\nlogFile=/tmp/zdhost.log\n", "logFile"},
      {"zandrel.ini", "[application]\nlogFile=logs/../../x.log\n", "logFile"},
      {"zandrel.ini", "[application]\nlogFile=security.ini\n", "logFile"},
      {"zandrel.ini", "[application]\nlogFile=state/location-1/clients.lst\n", "logFile"},
      {"users.ini", "[\x1b[2J\x07]\nfullName=x\n", "[\\x1B[2J\\x07]"},
      {"offices.ini", "folder=C:\\X\\\n[Main]\nfolder=C:\\Y\\\n", "'folder' stands before the first section"},
  };
  for (const BadFile& c : cases) {
    // Each case gets an empty folder with just the one bad file, so no other file can be the cause
    // of the error.
    TempFolder other;
    // The parent folder is made first because users/ADMIN.ini lies one level down.
    boost::filesystem::create_directories(boost::filesystem::path(other.Path() + "/" + c.file).parent_path());
    {
      // The block closes the file before the load, so the content is complete when the profile
      // reads it.
      std::ofstream out(other.Path() + "/" + c.file);
      out << c.content;
    }
    try {
      Profile::Load(other.Path());
      ADD_FAILURE() << c.file << " was accepted: " << c.content;
    } catch (const ProfileError& error) {
      // The message must name both the file and the faulty part, so that a user can find the
      // place.
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
      // Text from a bad file is quoted in the message, so its control bytes have to be escaped.
      // The section name with ESC [2J would otherwise clear the terminal it is printed on.
      for (const char ch : std::string(error.what()))
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) << "a control byte in " << error.what();
    }
    // The firm's profile is still the current one.
    EXPECT_EQ(Profile::Current().Folder(), boost::filesystem::path(Folder()).lexically_normal().string());
    // The drive table is state outside the profile object. Drive C: still resolving shows that the
    // failed load did not replace or empty it, even when drives.ini was the bad file.
    EXPECT_TRUE(zd::win32::DosToLinuxPath("C:\\ZANDREL").has_value());
  }
}

}  // namespace
}  // namespace host::test
