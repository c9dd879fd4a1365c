// The document lists (CDocDblList) in the selection dialog, on the demo firm's documents: the
// moves with their counters, buttons and default button, the product filter and its boxes, the
// already chosen documents after a filter change, and sorting.
#include <gtest/gtest.h>

#include "firm_fixture.h"
#include "selection_dialog.h"

namespace {

using selection_test::RunSelection;
using selection_test::Snapshot;
using Names = std::vector<std::string>;

// The two kinds together give six rows: two letters and four product settings files. The row
// numbers in the scripts depend on this mix, so tests that pass a different mask use different
// numbers.
constexpr DWORD kLettersAndProducts = kDocKindDocuments | kDocKindProductSettings;

class DocumentLists : public host::test::FirmTest {
 protected:
  // The probes of a run that shows the documents first and ends with Cancel.
  std::vector<Snapshot> Probes(const std::string& actions, DWORD kinds = kLettersAndProducts) {
    // The dialog opens on the clients, so 7451 is clicked first to show the documents. The kinds
    // given here decide which documents are offered.
    return RunSelection(
               "once when dialog 7450 waits:\n    click 7451\n" + actions + "\nwhen dialog 7450 waits: click 2\n",
               kinds)
        .snapshots;
  }
};

TEST_F(DocumentLists, TheDocumentsAreOfferedSortedByProductThenName) {
  const std::vector<Snapshot> shots =
      Probes("    click 7452\n    column 9111 1\n    click 7452\n    column 9111 1\n    click 7452");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].left, (Names{"1040 - OH", "1040 - OI", "Zandrel", "Zandrel", "Zandrel 1040", "Zandrel 1120"}));
  // Column 0 shows the product, which two letters share, so the file names are compared too.
  // ENGAGE.DOC and INVOICE.DOC, both under Zandrel, are in name order.
  EXPECT_EQ(shots[0].leftNames,
            (Names{"1040OH.SET", "1040OI.SET", "ENGAGE.DOC", "INVOICE.DOC", "1040.SET", "1120.SET"}));
  EXPECT_EQ(shots[0].leftHighlighted, (Names{"1040 - OH"}));
  EXPECT_EQ(shots[0].available, "6");
  EXPECT_EQ(shots[0].defaultId, 1013);
  EXPECT_FALSE(shots[0].enabled.at(IDOK));
  const Names byName = {"1040.SET", "1040OH.SET", "1040OI.SET", "1120.SET", "ENGAGE.DOC", "INVOICE.DOC"};
  EXPECT_EQ(shots[1].leftNames, byName);
  // Clicking the sorted column again leaves the order as it is, as in the client lists.
  EXPECT_EQ(shots[2].leftNames, byName);
}

TEST_F(DocumentLists, MovesHighlightTheMovedDocumentAndTheRowAtItsPlace) {
  // Row 2 is ENGAGE.DOC. With it gone, row 4 is the last of five, 1120.SET. Row 0 of the right
  // list is then ENGAGE.DOC again, and the double click sends it back.
  const std::vector<Snapshot> shots = Probes(R"(    select 9111 2
    click 1013
    click 7452
    select 9111 4
    click 1013
    click 7452
    dblclick 9112 0
    click 7452)");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].rightNames, (Names{"ENGAGE.DOC"}));
  EXPECT_EQ(shots[0].rightHighlighted, (Names{"Zandrel"}));
  EXPECT_EQ(shots[0].leftNames, (Names{"1040OH.SET", "1040OI.SET", "INVOICE.DOC", "1040.SET", "1120.SET"}));
  EXPECT_EQ(shots[0].leftHighlighted, (Names{"Zandrel"})) << "INVOICE.DOC took ENGAGE.DOC's row";
  EXPECT_EQ(shots[0].available + "/" + shots[0].selected, "5/1");
  EXPECT_EQ(shots[0].defaultId, IDOK);
  EXPECT_TRUE(shots[0].enabled.at(IDOK));
  EXPECT_TRUE(shots[0].enabled.at(1014));
  // The last row moved: the row before it keeps the highlight.
  EXPECT_EQ(shots[1].rightNames, (Names{"ENGAGE.DOC", "1120.SET"}));
  EXPECT_EQ(shots[1].rightHighlighted, (Names{"Zandrel 1120"}));
  // After the move four rows are left, so there is no row 4 to highlight and the new last row,
  // 1040.SET, gets it.
  EXPECT_EQ(shots[1].leftHighlighted, (Names{"Zandrel 1040"}));
  EXPECT_EQ(shots[2].rightNames, (Names{"1120.SET"}));
  EXPECT_EQ(shots[2].leftNames, (Names{"1040OH.SET", "1040OI.SET", "ENGAGE.DOC", "INVOICE.DOC", "1040.SET"}));
}

TEST_F(DocumentLists, TheDefaultButtonFollowsTheCounts) {
  // All six documents go over, come back, and go over again through Select All, so the buttons are
  // seen with each list empty in turn.
  const std::vector<Snapshot> shots = Probes(R"(    select 9111 0,1,2,3,4,5
    click 1013
    click 7452
    select 9112 0,1,2,3,4,5
    click 1014
    click 7452
    click 1016
    click 7452)");
  ASSERT_EQ(shots.size(), 3u);
  const Snapshot& all = shots[0];
  EXPECT_TRUE(all.left.empty());
  EXPECT_EQ(all.available + "/" + all.selected, "0/6");
  EXPECT_FALSE(all.enabled.at(1013));
  EXPECT_FALSE(all.enabled.at(1016));
  EXPECT_TRUE(all.enabled.at(IDOK));
  EXPECT_EQ(all.defaultId, IDOK);
  const Snapshot& none = shots[1];
  EXPECT_TRUE(none.right.empty());
  EXPECT_FALSE(none.enabled.at(IDOK));
  EXPECT_FALSE(none.enabled.at(1014));
  EXPECT_TRUE(none.enabled.at(1016));
  // Nothing is chosen but documents are on offer, so the default is Select and not OK.
  EXPECT_EQ(none.defaultId, 1013);
  EXPECT_EQ(shots[2].right.size(), 6u) << "Select All moves every document";
  EXPECT_FALSE(shots[2].enabled.at(1016));

  // No document offered and none chosen: Cancel.
  const std::vector<Snapshot> empty = Probes("    click 1006\n    click 1007\n    click 7452", kDocKindProductSettings);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].left.empty());
  EXPECT_TRUE(empty[0].right.empty());
  EXPECT_EQ(empty[0].defaultId, IDCANCEL);
}

TEST_F(DocumentLists, ARemovedDocumentOfAFilteredProductVanishesUntilItsBoxIsTickedAgain) {
  // With settings files alone there are four rows, and row 3 is 1120.SET. Its box 1007 is unticked
  // while it is chosen: it stays in the right list, appears in neither once removed, and comes
  // back to the left when the box is ticked.
  const std::vector<Snapshot> shots = Probes(R"(    select 9111 3
    click 1013
    click 1007
    click 7452
    select 9112 0
    click 1014
    click 7452
    click 1007
    click 7452)",
                                             kDocKindProductSettings);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].rightNames, (Names{"1120.SET"}));
  EXPECT_EQ(shots[0].leftNames, (Names{"1040OH.SET", "1040OI.SET", "1040.SET"}));
  EXPECT_TRUE(shots[1].rightNames.empty());
  EXPECT_EQ(shots[1].leftNames, (Names{"1040OH.SET", "1040OI.SET", "1040.SET"}));
  EXPECT_EQ(shots[2].leftNames, (Names{"1040OH.SET", "1040OI.SET", "1040.SET", "1120.SET"}));
}

TEST_F(DocumentLists, AChosenDocumentIsNotOfferedAgainAfterAFilterChange) {
  // Unticking and ticking 1006 builds the left list anew. The chosen 1040.SET must be left out of
  // it, otherwise it would stand in both lists and the counts would be 4/1 instead of 3/1.
  const std::vector<Snapshot> shots = Probes(R"(    select 9111 2
    click 1013
    click 1006
    click 1006
    click 7452)",
                                             kDocKindProductSettings);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rightNames, (Names{"1040.SET"}));
  EXPECT_EQ(shots[0].leftNames, (Names{"1040OH.SET", "1040OI.SET", "1120.SET"}));
  EXPECT_EQ(shots[0].available + "/" + shots[0].selected, "3/1");
}

TEST_F(DocumentLists, OtherSetsAndClearsAllFiveOtherSystemsWhateverTheirStates) {
  const std::vector<Snapshot> shots =
      Probes("    click 7452\n    click 1017\n    click 7452\n    click 1017\n    click 7452");
  ASSERT_EQ(shots.size(), 3u);
  // The five other systems are the bits 0x1F0, of which the saved 0xFF holds four. Other clears
  // all five, leaving 0x0F, and then sets all five, giving 0x1FF. So two clicks don't lead back to
  // the starting value.
  EXPECT_EQ(shots[0].docFilter, 0xFFu) << "the user's saved filter";
  EXPECT_EQ(shots[1].docFilter, 0x0Fu);
  EXPECT_EQ(shots[2].docFilter, 0x1FFu);
}

TEST_F(DocumentLists, TheProductBoxesFilterBothPairsInStep) {
  // Calls RunSelection directly because the Probes helper would switch to the documents before the
  // first box is clicked. Button 7451 toggles: the first click shows the documents, the second the
  // clients.
  const std::vector<Snapshot> shots = RunSelection(R"(
once when dialog 7450 waits:
    click 1006
    click 7451
    click 7452
    click 1007
    click 7451
    click 7452
    click 2
)",
                                                   kDocKindProductSettings)
                                          .snapshots;
  ASSERT_EQ(shots.size(), 2u);
  // A box clicked while the clients are shown filters the documents too.
  EXPECT_EQ(shots[0].docFilter, 0xFEu);
  // Box 1006 covers the three 1040 files, so 1120.SET alone is left.
  EXPECT_EQ(shots[0].leftNames, (Names{"1120.SET"}));
  // A box clicked while the documents are shown reaches the clients when they are shown again.
  EXPECT_EQ(shots[1].left,
            (std::vector<std::string>{"BAKER", "DELTA-S", "GREENE", "HOPE990", "JONESR", "KLEIN", "PAYROL1"}));
}

TEST_F(DocumentLists, TheChosenDocumentsComeOutInTheChosenListsOrder) {
  // The rows are given as 5,0, last before first, yet the result follows the sorted right list:
  // 1040OH.SET (row 0) comes before 1120.SET (row 5).
  const selection_test::Run run = RunSelection(R"(
once when dialog 7450 waits:
    click 7451
    select 9111 5,0
    click 1013
    click 1
)",
                                               kLettersAndProducts);
  EXPECT_EQ(run.result, IDOK);
  ASSERT_EQ(run.chosenDocs.size(), 2u);
  EXPECT_EQ(run.chosenDocs[0].GetName(), "1040OH.SET");
  EXPECT_EQ(run.chosenDocs[1].GetName(), "1120.SET");
}

}  // namespace
