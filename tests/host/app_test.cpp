// The application object, its services, a module's services found with dlsym, and the debug log.
#include <dlfcn.h>

#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <win32/paths.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/users.h"
#include "host/clients/cltkey.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"

namespace host::test {
namespace {

class AppTest : public FirmTest {};

// Lists the event numbers of a client's history in the order ClientHistory::Read gives them. The
// test below relies on the newest event being last.
std::vector<int> EventIds(const char* id) {
  std::vector<int> ids;
  for (const CEventData& event : ClientHistory::Read(CTaxCID(id))) ids.push_back(event.GetID().GetID());
  return ids;
}

TEST_F(AppTest, OpeningAndClosingAClient) {
  ITaxApp* app = wtxGetApp();
  // The out pointer may be null, which makes the call a plain question whether a client is open.
  EXPECT_FALSE(app->GetOpenClientID(nullptr));
  EXPECT_EQ(app->GetOpenClient(), nullptr);

  OpenClientSvcRec record;
  // Given in lower case on purpose: the ID must name the same client as HOPE990, which the
  // comparison below checks.
  record.m_cid = CTaxCID("hope990");
  record.m_sys = tsExempt;
  ASSERT_EQ(app->Mods()->InvokeService("OpenClient", &record, nullptr), 1u);
  CTaxCID open;
  ASSERT_TRUE(app->GetOpenClientID(&open));
  EXPECT_EQ(open, CTaxCID("HOPE990"));
  ASSERT_NE(app->GetOpenClient(), nullptr);
  EXPECT_EQ(app->GetOpenClient()->GetName(), "Hope Foundation");
  CString owner, reason;
  ASSERT_TRUE(app->QueryClientLock("HOPE990", &owner, &reason));  // in use by this process
  EXPECT_EQ(reason, "");

  // A change made on the open client is saved when the host closes it.
  app->GetOpenClient()->SetBMVal(kCltBackedUp, TRUE);
  // Closing through the command is what saves the flag, releases the lock and adds the Closed
  // event, so the checks that follow depend on it coming first.
  EXPECT_TRUE(SendMFCCommand(nullptr, 0xE102));
  EXPECT_FALSE(app->GetOpenClientID(nullptr));
  EXPECT_FALSE(app->QueryClientLock("HOPE990", nullptr, nullptr));
  // Read through a new key and not the object changed above, so a flag that was set only in memory
  // would fail here.
  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("HOPE990"), false));
  EXPECT_TRUE(key.GetBMVal(kCltBackedUp));
  const std::vector<int> ids = EventIds("HOPE990");
  // The size is unsigned: with one event, size - 2 would wrap around and index far outside the
  // vector. Only the last two events are compared, so earlier history does no harm; with five
  // events, Opened must be at index 3 and Closed at index 4.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[ids.size() - 2], CEventIDList::Opened.GetID());
  EXPECT_EQ(ids.back(), CEventIDList::Closed.GetID());

  // An unknown client is answered with 0, while a null record is an error code, so callers can
  // tell a failed open from a wrong call.
  record.m_cid = CTaxCID("NOBODY");
  EXPECT_EQ(app->Mods()->InvokeService("OpenClient", &record, nullptr), 0u);
  EXPECT_EQ(app->Mods()->InvokeService("OpenClient", nullptr, nullptr), SVC_ERR_BAD_INPUT);
  EXPECT_FALSE(SendMFCCommand(nullptr, 0xE101));
}

TEST_F(AppTest, HostServicesAnswerFromTheHostState) {
  CModSvcContainer* mods = wtxGetApp()->Mods();
  EXPECT_EQ(mods->InvokeService("DoingPrinting", nullptr, nullptr), 0u);
  EXPECT_EQ(mods->InvokeService("cltdoc_LetterViewPresent", nullptr, nullptr), 0u);
  TaxApp::Instance().SetPrinting(true);
  TaxApp::Instance().SetLetterViewPresent(true);
  EXPECT_EQ(mods->InvokeService("DoingPrinting", nullptr, nullptr), 1u);
  EXPECT_EQ(mods->InvokeService("cltdoc_LetterViewPresent", nullptr, nullptr), 1u);
  // The title stays empty until the UpdateFrameTitle service builds it.
  EXPECT_EQ(TaxApp::Instance().GetFrameTitle(), "");
  EXPECT_EQ(mods->InvokeService("UpdateFrameTitle", nullptr, nullptr), 1u);
  EXPECT_EQ(TaxApp::Instance().GetFrameTitle(), "Zandrel - Main Office - Main data");
  // A missing service has a code of its own, because 0 is a valid answer, as DoingPrinting showed
  // above.
  EXPECT_EQ(mods->InvokeService("NoSuchService", nullptr, nullptr), SVC_ERR_NOT_FOUND);

  EXPECT_FALSE(wtxGetApp()->InModalState());
  TaxApp::Instance().SetModalState(true);
  EXPECT_TRUE(wtxGetApp()->InModalState());
  EXPECT_EQ(wtxGetApp()->GetUserName(), "ADMIN");
  EXPECT_EQ(wtxGetApp()->GetListShading(), 1u);
  EXPECT_FALSE(CVekApp::InVirtualOffice());
  // The application folder is the running test's folder, as a DOS path.
  const CString folder = wtxGetApp()->GetAppFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder[folder.GetLength() - 1], '\\');
  // Compares the folders themselves and not their spelling. A DOS path that can't be translated
  // becomes /nowhere, so it can't pass as a match.
  EXPECT_TRUE(boost::filesystem::equivalent(zd::win32::DosToLinuxPath(folder.GetString()).value_or("/nowhere"),
                                            Profile::Current().AppFolderLinux()));
}

TEST_F(AppTest, AModulesServicesAreFoundByTheirEntryNames) {
  // RTLD_LOCAL keeps the module's symbols out of the global scope; otherwise the lookup through
  // the program's own handle below could find this module's RegVEKServices.
  void* module = ::dlopen(HOST_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  CModSvcContainer mods;
  EXPECT_EQ(mods.RegisterModule(module), 1);  // "Missing" has no exported entry
  EXPECT_TRUE(mods.HasService("EchoLength"));
  EXPECT_FALSE(mods.HasService("Missing"));
  ULONG length = 0;
  // The return value is the service's status; the length of the text, 7 for "Zandrel", arrives
  // through the output pointer.
  EXPECT_EQ(mods.InvokeService("EchoLength", "Zandrel", &length), 1u);
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(mods.InvokeService("EchoLength", "x", nullptr), SVC_ERR_BAD_OUTPUT);
  EXPECT_EQ(mods.RegisterModule(nullptr), -1);
  void* self = ::dlopen(nullptr, RTLD_NOW);
  EXPECT_EQ(mods.RegisterModule(self), -1);  // no RegVEKServices here
  ::dlclose(self);
  ::dlclose(module);
}

TEST_F(AppTest, TheLogWritesOnlyWhenOn) {
  {
    // The inner scope ends this message before a stream is attached, so its text has nowhere to go
    // and must not turn up in the capture later.
    auto message = vek_core_library::dbg::log("::zdbrImport");
    EXPECT_EQ(message.stream(), nullptr);
    message << "lost";
  }
  std::ostringstream captured;
  DebugLog::Attach(&captured);
  vek_core_library::dbg::log("::zdbrImport") << "Overwriting client: " << CString("SMITHJ");
  { auto empty = vek_core_library::dbg::log("::import"); }
  const User clerk("CLERK", "Front Desk", {});
  EXPECT_FALSE(clerk.canI_UI(Privilege::BackupClients, PasswordText("Backup")));
  // Detached before the capture is read and before the local stream is destroyed, so that the log
  // keeps no pointer to it.
  DebugLog::Detach(&captured);
  const std::string text = captured.str();
  EXPECT_NE(text.find(" [::zdbrImport] Overwriting client: SMITHJ\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("lost"), std::string::npos);
  EXPECT_EQ(text.find("[::import]"), std::string::npos);  // an empty message writes no line
  EXPECT_NE(text.find("[::users] refused: user 'CLERK' lacks BackupClients for 'Backup'"), std::string::npos);
  EXPECT_EQ(text.find(Profile::Current().secrets.archiveKey), std::string::npos);

  // The profile's switch sends lines to its log file.
  Profile::Current().settings.debugLog = true;
  // Written before the load, which reads the profile from the folder: the switch must take effect
  // from the stored profile and not just from memory.
  Profile::Current().Write();
  Profile::Load(Folder());
  vek_core_library::dbg::log("::import") << "Posted message";
  EXPECT_NE(ReadLinuxFile(Profile::Current().LogFilePath()).find("[::import] Posted message"), std::string::npos);
  EXPECT_FALSE(vek_core_library::dbg::runningFromVEK());
}

}  // namespace
}  // namespace host::test
