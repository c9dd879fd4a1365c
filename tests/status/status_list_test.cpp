// The completion list in the status dialog's place: its columns, one row per processed client with
// texts supplied on demand, the sort rules of a column click, and the errors of bad indexes.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <afx/exception.h>
#include <afx/inspect.h>
#include <gtest/gtest.h>

#include "status_list_host.h"

namespace {

using status_test::CStatusListHost;
using status_test::Client;
using Cells = std::vector<std::string>;

const char* const kDone = "Done";
const char* const kLocked = "Not Completed, client data locked by another user";

// A run whose clients end with 1, 6 and 1. Sorted by ID the done clients come B1, C1; sorted by
// name C1 (Alice), B1 (Carol).
std::deque<CCltRef> ThreeClients() { return {Client("B1", "Carol"), Client("A1", "Zed"), Client("C1", "Alice")}; }

void AddOneSixOne(CStatusListHost& host) {
  host.m_list.AddStatusRow(0, StatusCode::Done);
  host.m_list.AddStatusRow(1, StatusCode::Locked);
  host.m_list.AddStatusRow(2, StatusCode::Done);
}

TEST(StatusList, ColumnsAndOneRowPerProcessedClient) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    EXPECT_EQ(zd::ui::ListColumns(h.m_list.m_hWnd), (Cells{"Client ID", "Client Name", "Completion Status"}));
    EXPECT_EQ(h.m_list.GetColumnWidth(0), 90);
    EXPECT_EQ(h.m_list.GetColumnWidth(1), 160);
    RECT client{};
    h.m_list.GetClientRect(&client);
    EXPECT_EQ(h.m_list.GetColumnWidth(2), client.right - client.left - 250);
    EXPECT_NE(h.m_list.GetStyle() & LVS_SHOWSELALWAYS, 0u);
    EXPECT_NE(h.m_list.GetStyle() & LVS_REPORT, 0u);

    AddOneSixOne(h);
    EXPECT_EQ(h.Column(0), (Cells{"B1", "A1", "C1"}));
    EXPECT_EQ(h.Column(1), (Cells{"Carol", "Zed", "Alice"}));
    EXPECT_EQ(h.Column(2), (Cells{kDone, kLocked, kDone}));
    EXPECT_EQ(h.m_list.GetItemCount(), 3);
  });
  EXPECT_EQ(host.Run(), IDOK);
}

TEST(StatusList, ColumnClicksFollowTheSortRules) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    AddOneSixOne(h);
    struct Step {
      int column;
      Cells ids;
      const char* why;
    };
    const Step steps[] = {
        {2, {"B1", "C1", "A1"}, "statuses alphabetically, equal ones by ID (nothing sorted before)"},
        {1, {"C1", "B1", "A1"}, "names"},
        {2, {"C1", "B1", "A1"}, "equal statuses by name, the column sorted before"},
        {0, {"A1", "B1", "C1"}, "IDs"},
        {2, {"B1", "C1", "A1"}, "equal statuses by ID again"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.why);
      const int repaints = h.Repaints();
      h.ClickColumn(step.column);
      EXPECT_EQ(h.Column(0), step.ids);
      EXPECT_GT(h.Repaints(), repaints);
    }
    // Each row still shows its own client's texts.
    EXPECT_EQ(h.Column(1), (Cells{"Carol", "Alice", "Zed"}));
    EXPECT_EQ(h.Column(2), (Cells{kDone, kDone, kLocked}));
  });
  host.Run();
}

TEST(StatusList, ClickingTheSortColumnAgainDoesNothing) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    AddOneSixOne(h);
    h.ClickColumn(1);
    h.ClickColumn(1);  // not reversed
    EXPECT_EQ(h.Column(1), (Cells{"Alice", "Carol", "Zed"}));
    const int repaints = h.Repaints();
    h.ClickColumn(1);
    EXPECT_EQ(h.Repaints(), repaints);  // not even sorted again
    // ... and the previous column is still the ID: statuses tie by name only after a name sort.
    h.ClickColumn(2);
    EXPECT_EQ(h.Column(0), (Cells{"C1", "B1", "A1"}));
  });
  host.Run();
}

TEST(StatusList, NamesSortIgnoringCase) {
  // Compared by case, "ALPHA" < "Beta" < "alpha"; ignoring it the two alphas are equal.
  CStatusListHost host({Client("X1", "alpha"), Client("X2", "Beta"), Client("X3", "ALPHA")}, [](CStatusListHost& h) {
    for (int i = 0; i < 3; ++i) h.m_list.AddStatusRow(i, StatusCode::Done);
    h.ClickColumn(1);
    const Cells names = h.Column(1);
    EXPECT_EQ(names[2], "Beta");
    EXPECT_EQ(Cells({names[0], names[1]}) == Cells({"alpha", "ALPHA"}) ||
                  Cells({names[0], names[1]}) == Cells({"ALPHA", "alpha"}),
              true)
        << names[0] << ", " << names[1];
  });
  host.Run();
}

TEST(StatusList, RowsAddedAfterASortAreAppendedUnsorted) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    h.m_list.AddStatusRow(0, StatusCode::Done);
    h.m_list.AddStatusRow(1, StatusCode::Locked);
    h.ClickColumn(1);
    EXPECT_EQ(h.Column(1), (Cells{"Carol", "Zed"}));
    h.m_list.AddStatusRow(2, StatusCode::Aborted);
    EXPECT_EQ(h.Column(1), (Cells{"Carol", "Zed", "Alice"}));
    EXPECT_EQ(h.Column(2), (Cells{kDone, kLocked, "Not Completed, process ABORTED by user"}));
    // The next click on another column sorts all of them.
    h.ClickColumn(0);
    EXPECT_EQ(h.Column(0), (Cells{"A1", "B1", "C1"}));
  });
  host.Run();
}

// Asks the list for one cell into a buffer of the size, with guard bytes behind it: the text, or
// "(untouched)" when nothing was written.
std::string Cell(CStatusListCtrl& list, int row, int column, int size) {
  char buffer[80];
  std::memset(buffer, '#', sizeof buffer);
  NMLVDISPINFO info;
  info.hdr.code = LVN_GETDISPINFO;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  info.item.pszText = buffer;
  info.item.cchTextMax = size;
  list.GetDispInfo(&info);
  if (std::all_of(std::begin(buffer), std::end(buffer), [](char c) { return c == '#'; })) return "(untouched)";
  for (std::size_t i = static_cast<std::size_t>(size); i < sizeof buffer; ++i)
    if (buffer[i] != '#') return "(written past the buffer)";
  const void* end = std::memchr(buffer, '\0', static_cast<std::size_t>(size));
  if (end == nullptr) return "(no terminator)";
  return std::string(buffer, static_cast<std::size_t>(static_cast<const char*>(end) - buffer));
}

TEST(StatusList, CellTextIsCutToTheListsBuffer) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    AddOneSixOne(h);
    struct Case {
      int column;
      int size;
      const char* text;
    };
    const Case cases[] = {
        {2, 80, kLocked}, {2, 14, "Not Completed"}, {2, 1, ""},  {0, 2, "A"},
        {1, 4, "Zed"},    {1, 3, "Ze"},             {1, 0, "(untouched)"},
        {5, 80, "(untouched)"},  // a column the list has no text for
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.column << "/" << c.size);
      EXPECT_EQ(Cell(h.m_list, 1, c.column, c.size), c.text);
    }
  });
  host.Run();
}

TEST(StatusList, BadIndexesRaiseTheirErrors) {
  CStatusListHost host(ThreeClients(), [](CStatusListHost& h) {
    AddOneSixOne(h);
    EXPECT_THROW(Cell(h.m_list, 3, 0, 80), CInvalidArgException);
    EXPECT_THROW(Cell(h.m_list, -1, 0, 80), CInvalidArgException);
    EXPECT_THROW(h.m_list.GetStatusText(3), CInvalidArgException);
    EXPECT_THROW(h.m_list.GetStatusText(-1), CInvalidArgException);
    EXPECT_EQ(h.m_list.GetStatusText(1), kLocked);
    // A row whose client index lies outside the run's clients.
    h.m_list.AddStatusRow(7, StatusCode::Done);
    try {
      Cell(h.m_list, 3, 1, 80);
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "invalid deque<T> subscript");
    }
  });
  host.Run();
}

}  // namespace
