// The client status dialog as it drives a run: its order of clients, what it shows, how the user
// aborts, which codes end the run, the check-in prompt, auto-close and the hand-off of a single
// restored client to the host.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include <afx/thread.h>
#include <ui/console.h>
#include <win32/drives.h>
#include <win32/handles.h>

#include "engine/ArchCltList.h"
#include "host/app/app.h"
#include "host/app/vekole.h"
#include "host/clients/cltkey.h"
#include "host/depreciation/dep.h"
#include "host/profile/state.h"
#include "products/cabinet/store.h"
#include "status/CltBRStatus.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

// Runs the client status dialog over scripted backups and restores and checks what each run leaves
// behind. A run goes through Backup, Restore or Run, which take the clients, the paths and a
// script of rules that click buttons and answer messages, and hand back the codes, messages,
// transcript and the views seen while the dialog pumps. The tests then look at the drives, the
// catalogue, the client history and the locks. Restores take their clients from a backup made
// earlier in the same test. Two tests build the dialog directly instead, one to read its client
// order and one to draw it on a text console.
CCltRef Ref(const char* id, TaxSys sys, DWORD flags) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(id));
  ref.SetSys(sys);
  ref.SetBMVal(flags);
  return ref;
}

// Flattens a client's history to one line per event, in the order it is read: the event name, then
// each detail, with " +" before a nested event and a plain space before text. A cabinet restore
// thus reads "Restore +SWBRestored From " and the source path.
std::vector<std::string> Events(const char* id) {
  std::vector<std::string> lines;
  for (const CEventData& event : host::ClientHistory::Read(CTaxCID(id))) {
    std::string line = event.GetID().GetName().str();
    for (const CEventData::What& what : event.GetWhats()) line += what.IsEvent() ? " +" + what.m_id.GetName().str() : " " + what.m_strText.str();
    lines.push_back(line);
  }
  return lines;
}

class StatusDialogTest : public WorkerTest {
 protected:
  // Checks the clients' drawers out in the cabinet of the data location.
  static void CheckOutDrawers(const std::vector<std::string>& ids) {
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here leaves only the helper; the calling test still carries on, marked as
    // failed.
    const auto store = products::cabinet::CabinetStore::ForDataPath("C:\\STOWCASE\\LOC1\\");
    ASSERT_TRUE(store);
    for (const std::string& id : ids) {
      const products::cabinet::Drawer drawer = store->GetDrawer(*products::cabinet::Owner::Parse(id));
      // The && keeps the order: a drawer is created before it is checked out, and a failed Create
      // skips the CheckOut. The streamed id tells which client failed.
      ASSERT_TRUE(drawer.Create() && drawer.CheckOut("ADMIN")) << id;
    }
  }
};

TEST_F(StatusDialogTest, GroupMembersOfTheCorporateSystemComeLastInTheirGivenOrder) {
  // Both conditions must hold for a client to move to the end. S carries the group flag but is an
  // S corporation, and C is a corporation without the flag, so both keep their places behind A;
  // only G1 and G2 move.
  const std::deque<CCltRef> given = {Ref("G1", tsCorporation, kCltGroupMember), Ref("A", tsIndividual, 0),
                                     Ref("S", tsSCorporation, kCltGroupMember), Ref("G2", tsCorporation, kCltGroupMember),
                                     Ref("C", tsCorporation, 0)};
  // The dialog is built but never run, so the order read below is the one its constructor has
  // already set up.
  const CCltBRStatus dialog(given, kData, kBackup, nullptr, true, MODE_BACKUP, true, CEventIDList::Backup, false, false,
                            false);
  std::vector<std::string> order;
  for (const CCltRef& client : dialog.m_clients) order.push_back(client.GetCltID().GetString().str());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "S", "C", "G1", "G2"}));
}

TEST_F(StatusDialogTest, AnEmptyRunEndsAtOnceAndStillFlushesTheCatalogue) {
  CArchCltList catalogue(kBackup, FALSE, TRUE, TRUE);  // changed, not yet saved
  const RunResult run = Run({}, kData, kBackup, &catalogue, "", {});
  EXPECT_EQ(run.result, IDOK);
  EXPECT_TRUE(run.codes.empty());
  // Button 2 serves two purposes. Once the run is over it closes the dialog with 1 (IDOK), as
  // here; while clients are still being processed the same click brings up the abort question.
  EXPECT_EQ(run.transcript, (std::vector<std::string>{"open 5444 \"Backup Status\"", "do 5444: click 2",
                                                      "close 5444 \"Backup Status\" -> 1"}));
  // The explicit length 8 is needed because the expected bytes contain zeros; built from the
  // literal alone, the string would stop after its first byte.
  EXPECT_EQ(ReadFile(std::string(kBackup) + "CltBKLst.TV9"), std::string("\x04\0\0\0\0\0\0\0", 8));
}

TEST_F(StatusDialogTest, WhileRunningItShowsTheClientTheFilesTheProgressAndTheClip) {
  const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup);
  // One view is recorded per client here. The ASSERT stops the test before views[0] and views[1]
  // are read from a shorter vector.
  ASSERT_EQ(run.views.size(), 2u);
  const PumpView& first = run.views[0];
  EXPECT_EQ(first.title, "Backup Status");
  EXPECT_EQ(first.header, "Client:  KLEIN     Paul Klein");
  EXPECT_EQ(first.clientOf, "Client 1 of 2");
  EXPECT_EQ(first.progress, 1);
  // The view is taken after the first client's row was added and before the second client starts,
  // so rows and progress both stand at 1.
  EXPECT_EQ(first.rows, 1);
  EXPECT_EQ(first.clip, wtxGetApp()->GetAppFolder().str() + "filecopy.avi");
  EXPECT_TRUE(first.playing);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with". The file name after the client folder is left open.
  EXPECT_EQ(first.destination.rfind(std::string(kBackup) + "KLEIN\\", 0), 0u);
  EXPECT_EQ(run.views[1].header, "Client:  GREENE     Greene Family Trust");
  EXPECT_EQ(run.views[1].clientOf, "Client 2 of 2");
  EXPECT_EQ(run.views[1].progress, 2);
}

TEST_F(StatusDialogTest, AnAbortAnsweredNoGoesOnAndOneAnsweredYesStopsBeforeTheNextClient) {
  // The row counts time the two clicks, one after each of the first two clients. The "once" rule
  // uses up the answer No on the first question, so the second question falls to the standing rule
  // and gets Yes.
  const RunResult run = Backup({"KLEIN", "GREENE", "JONESR"}, kBackup,
                               "once when dialog 5444 pumps and list 9146 rows = 1: click 2\n"
                               "once when message \"Are you sure*\": answer IDNO\n"
                               "once when dialog 5444 pumps and list 9146 rows = 2: click 2\n"
                               "when message \"Are you sure*\": answer IDYES\n");
  // A confirmed abort between clients adds no code of its own: the two finished clients keep Done,
  // JONESR gets no row, and only the dialog result IDCANCEL tells that the run was cut short.
  EXPECT_EQ(run.codes, std::vector<StatusCode>(2, StatusCode::Done));
  EXPECT_EQ(run.messages, std::vector<std::string>(2, "Are you sure you want to ABORT the backup process?"));
  EXPECT_EQ(run.result, IDCANCEL);
  EXPECT_FALSE(Exists(std::string(kBackup) + "JONESR"));
  EXPECT_EQ(Catalogued(kBackup).size(), 2u);
}

TEST_F(StatusDialogTest, TheAbortQuestionNamesTheRestoreOnlyInRestoreMode) {
  // Fills the catalogue that the two restore modes below read their clients from.
  ASSERT_EQ(Backup({"KLEIN", "GREENE"}, kBackup).codes, std::vector<StatusCode>(2, StatusCode::Done));
  struct Case {
    BRMode mode;
    const char* word;
    const char* title;
  };
  // Title and question do not follow the same rule: MODE_RECEIVE_FROM has the restore title but
  // asks about the backup process. Only MODE_RESTORE changes the word in the question.
  for (const Case& c : {Case{MODE_BACKUP, "backup", "Backup Status"}, Case{MODE_SEND_TO_EMAIL, "backup", "Backup Status"},
                        Case{MODE_SEND_TO_FILE, "backup", "Backup Status"}, Case{MODE_RESTORE, "restore", "Restore Status"},
                        Case{MODE_RECEIVE_FROM, "backup", "Restore Status"}}) {
    RunOptions options;
    options.mode = c.mode;
    options.answerPreset = true;
    options.answer = OverwriteAnswer::YesToAll;
    const std::string script = "once when dialog 5444 pumps: click 2\nwhen message \"Are you sure*\": answer IDNO";
    const RunResult run = IsBackupMode(c.mode) ? Backup({"KLEIN", "GREENE"}, "E:\\SENT\\", script, options)
                                               : Restore(Catalogued(kBackup), kBackup, script, options);
    // Exactly one message is expected: the click happens once, and the answer No lets both clients
    // finish, which the two Done codes confirm.
    EXPECT_EQ(run.messages, std::vector<std::string>{std::string("Are you sure you want to ABORT the ") + c.word + " process?"})
        << c.mode;
    EXPECT_EQ(run.codes, std::vector<StatusCode>(2, StatusCode::Done)) << c.mode;
    ASSERT_FALSE(run.views.empty());
    EXPECT_EQ(run.views.front().title, c.title) << c.mode;
  }
}

TEST_F(StatusDialogTest, ADiskFullClientEndsTheRunWithItsRow) {
  // With 8192 as the drive's size not even KLEIN fits, so the run ends at its first client and
  // GREENE is never tried.
  zd::win32::Drives().SetDrive("E", DrivePath("E", ""), DRIVE_FIXED, 8192);
  const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, "when message \"There is not enough*\": answer IDOK");
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::DiskFull});
  EXPECT_TRUE(run.views.empty());  // no pumping after a code that ends the run
  // A run that ends early through a code still closes with 1 (IDOK); IDCANCEL is kept for a user's
  // abort.
  EXPECT_EQ(run.transcript.back(), "close 5444 \"Backup Status\" -> 1");
  EXPECT_FALSE(Exists(std::string(kBackup) + "GREENE"));
}

TEST_F(StatusDialogTest, OnlyAClientWhoseBackupWasMadeIsCataloguedAndCarriesANewBackupTime) {
  // KLEIN is backed up; GREENE is not, stopped before its copy or with a file that is not copied.
  struct Case {
    const char* what;
    StatusCode code;
    // Sets up drive E before each case. At 110 * 1024 KLEIN fits and GREENE no longer does. The
    // second case sets the drive again without that size, so that its failure comes from the held
    // file and not from a full disk.
    std::function<void()> arrange;
  } cases[] = {
      {"a client that does not fit", StatusCode::DiskFull,
       [this] { zd::win32::Drives().SetDrive("E", DrivePath("E", ""), DRIVE_FIXED, 110 * 1024); }},
      {"a file held without read sharing", StatusCode::Failed,
       [this] { zd::win32::Drives().SetDrive("E", DrivePath("E", ""), DRIVE_FIXED); }},
  };
  const std::string klein = std::string(kData) + "KLEIN\\8KLEINNG.US9";
  const std::string greene = std::string(kData) + "GREENE\\FGREENNG.US9";
  const std::string kleinBefore = ReadFile(klein);
  const std::string greeneBefore = ReadFile(greene);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    HANDLE held = INVALID_HANDLE_VALUE;
    // A share mode of 0 makes every other attempt to open the file fail while this handle is open,
    // so the copy of GREENE breaks off with Failed.
    if (c.code == StatusCode::Failed)
      held = CreateFileA((std::string(kData) + "GREENE\\FGREENWK.US9").c_str(), GENERIC_READ, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, "when message \"*\": answer IDOK");
    // Closed before the ASSERT below, which could otherwise leave the loop with the handle still
    // open and the file locked for later reads.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ASSERT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, c.code}));
    EXPECT_TRUE(ReadFile(klein) != kleinBefore) << "the backup time of a backup that was made";
    EXPECT_TRUE(ReadFile(greene) == greeneBefore) << "no backup time for a backup that was not made";
    std::vector<std::string> catalogued;
    for (const CCltRef& ref : Catalogued(kBackup)) catalogued.push_back(ref.GetCltID().GetString().GetString());
    EXPECT_EQ(catalogued, std::vector<std::string>{"KLEIN"});
    // Empties the destination so that the next case starts without KLEIN and without the old
    // catalogue.
    fs::remove_all(Linux(kBackup));
  }
}

TEST_F(StatusDialogTest, AutoCloseEndsTheDialogByItselfWithItsResult) {
  struct Case {
    std::string script;
    INT_PTR result;
    std::size_t rows;
  };
  // With no script both clients finish and the result is IDOK. In the second case the click comes
  // at the first pump, after KLEIN's row, so one code remains and the result is IDCANCEL.
  for (const Case& c : {Case{"", IDOK, 2},
                        Case{"once when dialog 5444 pumps: click 2\nwhen message \"Are you sure*\": answer IDYES", IDCANCEL, 1}}) {
    RunOptions options;
    options.autoClose = true;  // no rule presses "&Done": the dialog must close itself
    options.answerPreset = true;
    options.answer = OverwriteAnswer::YesToAll;
    const RunResult run = Backup({"KLEIN", "GREENE"}, kBackup, c.script, options);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.codes.size(), c.rows);
  }
}

TEST_F(StatusDialogTest, TheCheckInPromptsAnswerDecidesForTheClientAndYesToAllForTheRun) {
  struct Case {
    // The control id as the script clicks it: 6, 7 and 2 are the standard IDYES, IDNO and
    // IDCANCEL, and 1015 is the prompt's own button for yes to all.
    const char* button;
    std::vector<StatusCode> codes;
    long prompts;
    OverwriteAnswer after;
  };
  // Yes and No hold for one client, so the prompt opens twice; yes to all opens it once for both.
  // No gives each client a code that lets the run go on, while Cancel ends it at the first client.
  const std::vector<Case> cases = {
      {"1015", {StatusCode::Done, StatusCode::Done}, 1, OverwriteAnswer::YesToAll},
      {"6", {StatusCode::Done, StatusCode::Done}, 2, OverwriteAnswer::Yes},
      {"7", {StatusCode::DrawerCheckedOut, StatusCode::DrawerCheckedOut}, 2, OverwriteAnswer::No},
      {"2", {StatusCode::Aborted}, 1, OverwriteAnswer::Cancel},
  };
  for (const Case& c : cases) {
    // Repeated for each case because the prompt opens only for a drawer that is checked out, and
    // an earlier case may have checked it in.
    CheckOutDrawers({"KLEIN", "GREENE"});
    RunOptions options;
    options.cabinet = true;
    const RunResult run = Run(DataClients({"KLEIN", "GREENE"}), kData, "C:\\STOWCASE\\LOC1\\", nullptr,
                              std::string("when dialog 5450 waits: click ") + c.button, options);
    EXPECT_EQ(run.codes, c.codes) << c.button;
    // Counts how often the prompt opened, which the codes alone cannot show: Yes and yes to all
    // both end in two Done codes.
    EXPECT_EQ(std::count(run.transcript.begin(), run.transcript.end(), "open 5450 \"Check Client Drawer In\""), c.prompts)
        << c.button;
    EXPECT_EQ(run.answerAfter, c.after) << c.button;
  }
}

TEST_F(StatusDialogTest, YesToAllInTheCheckInPromptAlsoStandsForTheWorkersOverwritePrompt) {
  // Puts KLEIN on the destination first, so that the last run of this test has something to
  // overwrite.
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  CheckOutDrawers({"GREENE"});
  RunOptions cabinet;
  cabinet.cabinet = true;
  ASSERT_EQ(Run(DataClients({"GREENE"}), kData, "C:\\STOWCASE\\LOC1\\", nullptr, "when dialog 5450 waits: click 1015",
                cabinet)
                .codes,
            std::vector<StatusCode>{StatusCode::Done});
  // The module-wide answer is what a later run preset with it sees: KLEIN is overwritten unasked.
  RunOptions preset;
  preset.answerPreset = true;
  preset.answer = g_overwriteAnswer;
  const RunResult run = Backup({"KLEIN"}, kBackup, "", preset);
  EXPECT_EQ(run.codes, std::vector<StatusCode>{StatusCode::Done});
  // Done alone would also fit a plain first copy; the log line shows that the overwrite branch was
  // taken.
  EXPECT_TRUE(Logged("::zdbrImport", "Overwriting client: KLEIN"));
}

TEST_F(StatusDialogTest, OnlyASingleRestoredClientIsOpenedInTheHost) {
  ASSERT_EQ(Backup({"KLEIN", "GREENE", "HOPE990"}, kBackup).codes, std::vector<StatusCode>(3, StatusCode::Done));
  struct Case {
    std::vector<std::string> ids;
    bool openRestored;
    std::string opened;  // "" for none
  };
  const std::vector<Case> cases = {
      {{"KLEIN"}, true, "KLEIN"},
      {{"KLEIN", "GREENE"}, true, ""},
      {{"HOPE990"}, true, ""},  // flag bit 0x20: never opened by itself
      {{"GREENE"}, false, ""},
  };
  for (const Case& c : cases) {
    // Closes whatever an earlier case opened; otherwise KLEIN from the first case would still
    // count as open in the cases that expect none.
    host::TaxApp::Instance().CloseClient();
    std::deque<CCltRef> clients;
    // Picks the wanted clients out of the catalogue, so they carry the flags stored there, which
    // the HOPE990 case depends on.
    for (const CCltRef& client : Catalogued(kBackup))
      if (std::find(c.ids.begin(), c.ids.end(), client.GetCltID().GetString().str()) != c.ids.end()) clients.push_back(client);
    RunOptions options;
    options.openRestored = c.openRestored;
    options.answerPreset = true;
    options.answer = OverwriteAnswer::YesToAll;
    ASSERT_EQ(Restore(clients, kBackup, "", options).codes, std::vector<StatusCode>(c.ids.size(), StatusCode::Done));
    // Starts as an empty id, which is what the cases with no opened client expect to read back.
    CTaxCID open;
    wtxGetApp()->GetOpenClientID(&open);
    EXPECT_EQ(open.GetString().str(), c.opened) << c.ids.front() << " " << c.ids.size();
  }
}

TEST_F(StatusDialogTest, WhenTheStartCannotBePostedTheRunNeverStarts) {
  // With a limit of 0 every PostMessage fails, with code 1816 as the log lines below show, so the
  // message that starts the run never arrives.
  zd::ui::SetPostedMessageLimit(0);
  const RunResult run = Backup({"KLEIN"}, kBackup);
  // Put back before the first check, since the limit would otherwise stay in force for the tests
  // that follow.
  zd::ui::SetPostedMessageLimit(zd::ui::kDefaultPostedMessageLimit);
  EXPECT_EQ(run.result, IDCANCEL);
  EXPECT_TRUE(run.codes.empty());
  EXPECT_FALSE(Exists(std::string(kBackup) + "KLEIN"));
  const std::vector<std::string> lines = LogLines("::import");
  // 102 lines are 101 failed attempts to post, each logged, and one closing line that gives up.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Posted message WM_DO_BACKUP_RESTORE_PROCESS, result: PostMessage failed: error code 1816"),
            101);
  EXPECT_EQ(lines.back(), "Backup/Restore process failed to initiate.");
}

TEST_F(StatusDialogTest, AnXmlExportRunAddsNoRowsAndLeavesTheProgressBar) {
  // The input is empty, so nothing is typed; the dialog still runs through and closes with OK.
  std::istringstream input;
  std::ostringstream screen;
  zd::ui::ConsoleBackend console(input, screen);
  zd::ui::ScopedBackend scoped(console);
  CCltBRStatus dialog(DataClients({"KLEIN", "GREENE"}), kData, "E:\\XML\\", nullptr, true, MODE_XML_EXPORT, true,
                      CEventIDList::BACKUP_ENCRYPTED_XML, false, false, false);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The whole screen is compared, so a result row or a progress line added to this mode would
  // break the match.
  EXPECT_EQ(screen.str(),
            "== Backup Status ==\n"
            "Client:  KLEIN     Paul Klein\n"
            "Client 1 of 2\n"
            "Client:  GREENE     Greene Family Trust\n"
            "Client 2 of 2\n"
            "  [Done]\n"
            "== Backup Status closed (OK) ==\n");
  EXPECT_EQ(Events("KLEIN").back(), "BACKUP_ENCRYPTED_XML To E:\\XML\\");
}

TEST_F(StatusDialogTest, ARestoredClientGetsItsEventAndItsCheckOutEnded) {
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  CTaxCltKey key;
  // Checks KLEIN out after its backup, so the restore meets a checked-out client and asks through
  // dialog 5442, which the script answers with 6 (IDYES).
  ASSERT_TRUE(key.bAttach(CTaxCID("KLEIN"), false));
  ASSERT_TRUE(key.checkOut(1));
  RunOptions options;
  options.openRestored = false;  // the host does not open it afterwards
  ASSERT_EQ(Restore(Catalogued(kBackup), kBackup, "when dialog 5442 waits: click 6", options).codes,
            std::vector<StatusCode>{StatusCode::Done});
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, nullptr));
  const std::vector<std::string> events = Events("KLEIN");
  ASSERT_GE(events.size(), 2u);
  // The order matters: the check-in is recorded before the restore event, which comes last.
  EXPECT_EQ(events[events.size() - 2], "CltCheckIn");
  EXPECT_EQ(events.back(), "Restore From E:\\BACKUP\\");
}

TEST_F(StatusDialogTest, ARestoreFromTheCabinetRecordsWhereTheClientCameFrom) {
  RunOptions toCabinet;
  toCabinet.cabinet = true;
  ASSERT_EQ(Run(DataClients({"KLEIN"}), kData, "C:\\STOWCASE\\LOC1\\", nullptr, "", toCabinet).codes,
            std::vector<StatusCode>{StatusCode::Done});
  // The cabinet hands the stored version out as a client folder, as the restore-from-cabinet
  // dialog has it do.
  VEKOleObject reader;
  ASSERT_TRUE(reader.create("ArchiveInterface_Read", VEKOle::Cabinet, -1));
  reader.call("setMiscOption", {"use_data_path", "C:\\STOWCASE\\LOC1\\"});
  // The folder is created before it is named as the extraction path, and the reader confirms that
  // option with 1.
  fs::create_directories(Linux("E:\\EXTRACT"));
  ASSERT_EQ(reader.call("setMiscOption", {"extraction_path", "E:\\EXTRACT"}).intRep(), 1);
  ASSERT_EQ(reader.call("initWDate", {"KLEIN", "ZD", VEKDataType::CVekDate(12, 31, 2019)}).intRep(), 1);
  const std::string version = reader.call("getVersionList", {2019, 0}).strRep();
  // The version list is text, and its first entry runs up to the first tab; that part alone is
  // handed to extractData, which returns the folder it filled.
  const vek_core_library::Path extracted(reader.call("extractData", {version.substr(0, version.find('\t'))}).strRep());
  ASSERT_EQ(extracted.fnm_ext(), "KLEIN");

  RunOptions fromCabinet;
  fromCabinet.cabinet = true;
  fromCabinet.openRestored = false;
  // The restore looks for a folder named after the client below its source, so the source is the
  // parent of the extracted KLEIN folder, with a closing backslash.
  const std::string source = extracted.parent().str().str() + "\\";
  ASSERT_EQ(Restore(DataClients({"KLEIN"}), source, "when dialog 5442 waits: click 6", fromCabinet).codes,
            std::vector<StatusCode>{StatusCode::Done});
  // The nested SWBRestored event sets a cabinet restore apart from one out of a plain folder,
  // which records only "Restore From" and the path.
  EXPECT_EQ(Events("KLEIN").back(), "Restore +SWBRestored From " + source);
  EXPECT_EQ(ReadFile(std::string(kData) + "KLEIN\\8KLEINRT.US9"), ReadFile(source + "KLEIN\\8KLEINRT.US9"));
}

TEST_F(StatusDialogTest, ABackupWithCheckOutLeavesTheClientCheckedOut) {
  RunOptions options;
  options.checkOut = true;
  ASSERT_EQ(Backup({"SMITHJ"}, kBackup, "", options).codes, std::vector<StatusCode>{StatusCode::Done});
  CString reason;
  // The lock is asked for through both application objects, since each must see the client as
  // checked out.
  EXPECT_TRUE(wtxGetApp()->QueryClientLock("SMITHJ", nullptr, &reason));
  EXPECT_EQ(reason, "checked out");
  EXPECT_TRUE(wdpGetApp()->QueryClientLock("SMITHJ", nullptr, &reason));
  EXPECT_EQ(reason, "checked out");
  const std::vector<std::string> events = Events("SMITHJ");
  // Guards the index size() - 3 below. The backup is recorded before the check-out, and one more
  // event follows that is not compared here.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3], "Backup To E:\\BACKUP\\");
  EXPECT_EQ(events[events.size() - 2], "CltCheckOut");
}

}  // namespace
}  // namespace worker_test
