// The host's client double list and its focus panel in the selection dialog, on the demo firm:
// what the lists hold, the filters, the moves with their counters and buttons, sorting, and the
// focus remembered for the next run.
#include <gtest/gtest.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/profile/tax.h"
#include "selection_dialog.h"

namespace {

using selection_test::IdsOf;
using selection_test::RunSelection;
using selection_test::Snapshot;
using Ids = std::vector<std::string>;

// The order is by ID and also gives the row numbers used in the scripts: row 0 is ACME01, row 6
// KLEIN and row 9 SMITHJ. Adding a client to the demo firm would shift them.
const Ids kAllClients = {"ACME01", "BAKER", "DELTA-S",  "GREENE",  "HOPE990",
                         "JONESR", "KLEIN", "OLDTIMER", "PAYROL1", "SMITHJ"};

// Takes the list by value, so kAllClients stays whole. The remaining IDs keep their order, which
// matters because the tests compare lists row by row, and an ID that isn't in the list is passed
// over.
Ids Without(Ids ids, const Ids& gone) {
  for (const std::string& id : gone) ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  return ids;
}

class ClientLists : public host::test::FirmTest {
 protected:
  // Changes a client's record in the host's client list.
  void Change(const char* id, const std::function<void(CCltRef&)>& change) {
    // The record is read into a local reference, changed there and written back with SetClt. A
    // failed ASSERT leaves this helper only, not the test that called it, so the test would run on
    // with the old record.
    CCltRef ref;
    ASSERT_TRUE(CTax::inst().CltList()->GetClt(CTaxCID(id), &ref)) << id;
    change(ref);
    ASSERT_TRUE(CTax::inst().CltList()->SetClt(ref));
  }

  // The probes of a run of the script, which ends with Cancel.
  std::vector<Snapshot> Probes(const std::string& script) {
    // The script runs in the dialog's first wait, and each click on 7452 in it adds one snapshot.
    // The second rule cancels the next wait, so no filter set by a probe is remembered for later
    // runs.
    return RunSelection("once when dialog 7450 waits:\n" + script + "\nwhen dialog 7450 waits: click 2\n").snapshots;
  }
};

TEST_F(ClientLists, TheFirmsClientsAreOfferedSortedByIDWithTheOpenClientHighlighted) {
  struct Case {
    const char* open;
    Ids highlighted;
    bool selectEnabled;
  };
  for (const Case& c : {Case{nullptr, {}, false}, Case{"GREENE", {"GREENE"}, true}}) {
    SCOPED_TRACE(c.open != nullptr ? c.open : "no open client");
    // The open client belongs to the application object, which outlives a run. It is reset before
    // each case so that the first really has none, and once more after the loop for the tests that
    // follow.
    host::TaxApp::Instance().Reset();
    if (c.open != nullptr) {
      ASSERT_TRUE(host::TaxApp::Instance().OpenClient(CTaxCID(c.open)));
    }
    const std::vector<Snapshot> shots = Probes("  click 7452");
    ASSERT_EQ(shots.size(), 1u);
    const Snapshot& shot = shots[0];
    EXPECT_EQ(shot.left, kAllClients);
    EXPECT_TRUE(shot.right.empty());
    EXPECT_EQ(shot.leftHighlighted, c.highlighted);
    EXPECT_EQ(shot.available, "10");
    EXPECT_EQ(shot.highlighted, std::to_string(c.highlighted.size()));
    EXPECT_EQ(shot.selected, "0");
    // The Select button needs a highlighted row, and without an open client there is none. The
    // default button checked below is 1013 in both cases, because nothing is chosen yet.
    EXPECT_EQ(shot.enabled.at(1013), c.selectEnabled);
    EXPECT_FALSE(shot.enabled.at(1014));
    // OK stays disabled until a client is in the right list.
    EXPECT_FALSE(shot.enabled.at(IDOK));
    EXPECT_TRUE(shot.enabled.at(1016));
    EXPECT_EQ(shot.defaultId, 1013);
  }
  host::TaxApp::Instance().Reset();
}

TEST_F(ClientLists, FiltersHideAndShowRows) {
  struct Case {
    const char* what;
    const char* actions;
    Ids left;
  };
  // The boxes start ticked, so one click hides a product and a second brings it back. Box and
  // preparer filters combine: Dana Whitfield alone would still show clients of the other systems,
  // and Other off alone would still show BAKER, who is Lee Ortiz's.
  const Case cases[] = {
      {"1040 off", "click 1006", Without(kAllClients, {"OLDTIMER", "SMITHJ"})},
      {"1040 off and on again", "click 1006; click 1006", kAllClients},
      {"Other off", "click 1017", {"ACME01", "BAKER", "GREENE", "OLDTIMER", "SMITHJ"}},
      {"1120 and 1065 off", "click 1007; click 1008", Without(kAllClients, {"ACME01", "BAKER"})},
      {"one preparer", "pick 1012 \"Lee Ortiz\"", {"BAKER"}},
      {"a preparer and back to all", "pick 1012 \"Lee Ortiz\"; pick 1012 \"(all)\"", kAllClients},
      {"a preparer and a product",
       "pick 1012 \"Dana Whitfield\"; click 1017",
       {"ACME01", "GREENE", "OLDTIMER", "SMITHJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a new dialog that ends with Cancel, so it starts from the unfiltered list
    // whatever the case before it clicked.
    const std::vector<Snapshot> shots = Probes(std::string("  ") + c.actions + "; click 7452");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].left, c.left);
    EXPECT_EQ(shots[0].available, std::to_string(c.left.size()));
  }
}

TEST_F(ClientLists, TheEventFocusKeepsTheClientsWhoseCurrentStatusIsTheEvent) {
  // Three clients get a status: ACME01 and KLEIN the same event on either side of 1/1/2020, and
  // SMITHJ a different event after that date. So the event and the date are each seen to filter.
  Change("ACME01",
         [](CCltRef& ref) { ref.SetCurrentStatus(CEventData(CEventIDList::Backup, 1583020800)); });  // 2020-03-01
  Change("KLEIN",
         [](CCltRef& ref) { ref.SetCurrentStatus(CEventData(CEventIDList::Backup, 1559347200)); });  // 2019-06-01
  Change("SMITHJ", [](CCltRef& ref) { ref.SetCurrentStatus(CEventData(CEventIDList::Restore, 1583020800)); });
  // Button 1004 opens the event dialog 7330, and each return to dialog 7450 uses up the next
  // "once" step, which probes and opens it again. The second visit types a date and leaves the
  // event alone, so Backup must have been kept from the first. The date 13/45/2020 is refused with
  // a message and the dialog stays open until Escape.
  const std::vector<Snapshot> shots = RunSelection(R"S(
once when dialog 7450 waits: click 7452; click 1004
once when dialog 7330 waits: pick 7331 "Backup"; click 1
once when dialog 7450 waits: click 7452; click 1004
once when dialog 7330 waits: type 7332 "1/1/2020"; click 1
once when dialog 7450 waits: click 7452; click 1004
once when dialog 7330 waits: type 7332 "13/45/2020"; click 1
when message "Please enter the date as MM/DD/YYYY.": answer IDOK
once when dialog 7330 waits: escape
once when dialog 7450 waits: click 7452; click 1004
once when dialog 7330 waits: pick 7331 "(any event)"; type 7332 ""; click 1
once when dialog 7450 waits: click 7452
when dialog 7450 waits: click 2
)S")
                                          .snapshots;
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[0].left, kAllClients);
  EXPECT_EQ(shots[0].eventText, "All events");
  EXPECT_EQ(shots[1].left, (Ids{"ACME01", "KLEIN"}));
  EXPECT_EQ(shots[1].eventText, "Current status: Backup");
  EXPECT_EQ(shots[2].left, (Ids{"ACME01"}));
  // The date typed as 1/1/2020 is shown with two-digit month and day. KLEIN's backup of 2019-06-01
  // is too early and drops out.
  EXPECT_EQ(shots[2].eventText, "Current status: Backup since 01/01/2020");
  EXPECT_EQ(shots[3].left, (Ids{"ACME01"})) << "a refused date and Cancel change nothing";
  EXPECT_EQ(shots[4].left, kAllClients);
}

TEST_F(ClientLists, ClientsUnchangedSinceTheirLastBackupAreExcluded) {
  // Created at 1546300800 and changed a day later (the firm builder's dates).
  Change("SMITHJ", [](CCltRef& ref) { ref.SetDate(kDateTimeBackup, __time64_t{1546300800 + 2 * 86400}); });
  Change("KLEIN", [](CCltRef& ref) { ref.SetDate(kDateTimeBackup, __time64_t{1546300800 + 86400}); });
  Change("GREENE", [](CCltRef& ref) { ref.SetDate(kDateTimeBackup, __time64_t{1546300800}); });
  const std::vector<Snapshot> shots = Probes("  click 9120; click 7452; click 9120; click 7452");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].left, Without(kAllClients, {"KLEIN", "SMITHJ"})) << "GREENE changed after its backup";
  EXPECT_EQ(shots[1].left, kAllClients);
}

TEST_F(ClientLists, MovesKeepBothListsTheCountersAndTheDefaultButtonRight) {
  // Row numbers refer to the lists as they stand at that step. After ACME01 has been moved for
  // good, row 0 of 9104 is BAKER, which is the one double-clicked. Six probes are taken in all,
  // one after each move.
  const selection_test::Run run = RunSelection(R"(
once when dialog 7450 waits:
    select 9104 0,2
    click 1013
    click 7452
    select 9105 1
    click 1014
    click 7452
    dblclick 9104 0
    click 7452
    click 1016
    click 7452
    select 9105 0,1,2,3,4,5,6,7,8,9
    click 1014
    click 7452
    select 9104 9,4
    click 1013
    click 7452
    click 1
)");
  EXPECT_EQ(run.result, IDOK);
  ASSERT_EQ(run.snapshots.size(), 6u);
  const Snapshot& two = run.snapshots[0];
  EXPECT_EQ(two.right, (Ids{"ACME01", "DELTA-S"}));
  EXPECT_EQ(two.rightHighlighted, (Ids{"ACME01", "DELTA-S"}));
  EXPECT_EQ(two.left, Without(kAllClients, {"ACME01", "DELTA-S"}));
  EXPECT_EQ(two.leftHighlighted, (Ids{"BAKER"})) << "the row at the first moved one's place";
  // Of ten clients two have moved: 8 available, 1 highlighted, 2 selected.
  EXPECT_EQ(two.available + "/" + two.highlighted + "/" + two.selected, "8/1/2");
  EXPECT_TRUE(two.enabled.at(IDOK));
  EXPECT_TRUE(two.enabled.at(1014));
  // OK becomes the default as soon as something is chosen, and 1013 takes over again when the
  // right list is emptied (see the fifth snapshot).
  EXPECT_EQ(two.defaultId, IDOK);

  const Snapshot& back = run.snapshots[1];
  EXPECT_EQ(back.right, (Ids{"ACME01"}));
  EXPECT_EQ(back.left, Without(kAllClients, {"ACME01"}));
  // A client moved back is highlighted in the list it returns to, at its place in the ID order.
  EXPECT_EQ(back.leftHighlighted, (Ids{"DELTA-S"}));

  const Snapshot& doubleClicked = run.snapshots[2];
  EXPECT_EQ(doubleClicked.right, (Ids{"ACME01", "BAKER"}));

  const Snapshot& all = run.snapshots[3];
  EXPECT_EQ(all.right, kAllClients);
  EXPECT_TRUE(all.left.empty());
  EXPECT_EQ(all.available + "/" + all.selected, "0/10");
  // With the left list empty there is nothing to select, so both Select All and Select are
  // disabled.
  EXPECT_FALSE(all.enabled.at(1016));
  EXPECT_FALSE(all.enabled.at(1013));
  EXPECT_EQ(all.defaultId, IDOK);

  const Snapshot& none = run.snapshots[4];
  EXPECT_EQ(none.left, kAllClients);
  EXPECT_TRUE(none.right.empty());
  EXPECT_FALSE(none.enabled.at(IDOK));
  EXPECT_FALSE(none.enabled.at(1014));
  EXPECT_EQ(none.defaultId, 1013);

  // The rows were given as 9,4, that is SMITHJ before HOPE990, but the right list is sorted by ID
  // and the chosen clients come out in its order.
  EXPECT_EQ(run.snapshots[5].right, (Ids{"HOPE990", "SMITHJ"}));
  EXPECT_EQ(IdsOf(run.chosenClients), (Ids{"HOPE990", "SMITHJ"}));
}

TEST_F(ClientLists, AChosenClientThatTheFilterHidesLeavesBothListsWhenRemoved) {
  // SMITHJ is chosen first and then 1040 is turned off, which hides SMITHJ's product. Removing it
  // now must not put it back in the left list against the filter; it returns there when the box is
  // ticked again.
  const std::vector<Snapshot> shots = Probes(R"(    select 9104 9
    click 1013
    click 1006
    click 7452
    select 9105 0
    click 1014
    click 7452
    click 1006
    click 7452)");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].right, (Ids{"SMITHJ"})) << "a chosen client stays chosen when the filter changes";
  EXPECT_EQ(shots[0].left, Without(kAllClients, {"OLDTIMER", "SMITHJ"}));
  EXPECT_TRUE(shots[1].right.empty());
  EXPECT_EQ(shots[1].left, Without(kAllClients, {"OLDTIMER", "SMITHJ"}));
  EXPECT_EQ(shots[2].left, kAllClients);
}

TEST_F(ClientLists, AColumnClickSortsBothListsAndTheHighlightFollowsItsClient) {
  // The highlight belongs to the client and not to the row: KLEIN is row 6 by ID and row 8 by
  // name.
  const std::vector<Snapshot> shots = Probes(R"(    select 9104 6
    click 7452
    column 9104 1
    click 7452
    column 9104 1
    click 7452
    column 9104 0
    click 7452)");
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].leftHighlighted, (Ids{"KLEIN"}));
  const Ids byName = {"ACME01", "BAKER",   "PAYROL1", "DELTA-S", "JONESR",
                      "GREENE", "HOPE990", "SMITHJ",  "KLEIN",   "OLDTIMER"};
  EXPECT_EQ(shots[1].left, byName);
  EXPECT_EQ(shots[1].leftHighlighted, (Ids{"KLEIN"}));
  // A second click on the same column doesn't reverse the order.
  EXPECT_EQ(shots[2].left, byName) << "a click on the sort column changes nothing";
  EXPECT_EQ(shots[3].left, kAllClients);
}

TEST_F(ClientLists, TheFocusIsRememberedForTheNextRunAtOKOnly) {
  // A client is chosen as well because OK is disabled without one, and the focus is stored at OK.
  const selection_test::Run first = RunSelection(R"(
once when dialog 7450 waits: click 1007; pick 1012 "Dana Whitfield"; click 9120; select 9104 0; click 1013; click 1
)");
  ASSERT_EQ(first.result, IDOK);
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  // The saved filter is a bit mask: unticking 1007 clears the bit 0x04, and 0xFF without it is
  // 0xFB.
  EXPECT_EQ(settings->GetProdFilter(), 0xFBu);
  EXPECT_TRUE(settings->GetExcludeUnchangedClients());

  // The long condition is itself a check: if the dialog opened without the remembered boxes and
  // preparer, the first step would not match, the second would cancel, and the count of three
  // snapshots would fail. The step then changes a box, reverts with 1018, and changes the box
  // again before cancelling.
  const std::vector<Snapshot> second = RunSelection(R"(
once when dialog 7450 waits and check 1007 unchecked and check 1006 checked and check 9120 checked and combo 1012 text = "Dana Whitfield": click 7452; click 1006; click 7452; click 1018; click 7452; click 1006; click 2
when dialog 7450 waits: click 2
)")
                                           .snapshots;
  ASSERT_EQ(second.size(), 3u);
  // ACME01 is hidden by the box 1007 and BAKER by the preparer.
  const Ids remembered = Without(kAllClients, {"ACME01", "BAKER"});
  EXPECT_EQ(second[0].left, remembered);
  EXPECT_EQ(second[0].revertText, "Revert");
  EXPECT_FALSE(second[0].enabled.at(1018)) << "the focus is the remembered one";
  EXPECT_TRUE(second[1].enabled.at(1018));
  EXPECT_EQ(second[2].left, remembered) << "the revert button puts the remembered focus back";
  EXPECT_FALSE(second[2].enabled.at(1018));

  // The second run was cancelled: its change of 1040 was not remembered.
  EXPECT_EQ(Probes("  click 7452").at(0).left, remembered);
}

// References the dialog lists itself, checked (the way the Restore dialog lists a backup location).
TEST_F(ClientLists, CheckedReferencesThatCannotBeListedAreReported) {
  // Declared outside the callbacks that capture it by reference, because the messages are compared
  // after the run is over.
  std::vector<CString> rejected;
  const selection_test::Run run =
      RunSelection("once when dialog 7450 waits: click 7452\nwhen dialog 7450 waits: click 2\n", kDocKindAll,
                   [&rejected](selection_test::CSelectionDlg& dialog) {
                     // Runs once the dialog is initialised, and BldCltList then replaces the
                     // firm's clients: the probe shows these references and none of the ten.
                     dialog.m_afterInit = [&rejected](selection_test::CSelectionDlg& self) {
                       std::deque<CCltRef> refs(4);
                       refs[0].SetCltID(CTaxCID("SMITHJ"));
                       refs[0].SetSys(tsIndividual);
                       refs[1].SetCltID(CTaxCID("BAD ID!"));
                       // The same ID in lower case counts as a duplicate of refs[0]. The first one
                       // stays listed and this one is reported.
                       refs[2].SetCltID(CTaxCID("smithj"));
                       refs[2].SetName("John & Mary Smith");
                       refs[3].SetCltID(CTaxCID("NEWONE"));
                       self.BldCltList(&refs, nullptr, 1, 0, &rejected, 1, 0, nullptr);
                     };
                   });
  ASSERT_EQ(run.snapshots.size(), 1u);
  // NEWONE is listed although it isn't among the firm's clients, and it sorts before SMITHJ in
  // spite of coming last in refs.
  EXPECT_EQ(run.snapshots[0].left, (Ids{"NEWONE", "SMITHJ"}));
  EXPECT_EQ(rejected,
            (std::vector<CString>{"BAD ID!: not a valid client ID", "SMITHJ John & Mary Smith: listed twice"}));
}

}  // namespace
