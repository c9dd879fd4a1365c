// Every completion code: its string id, its text from the module's string table, and whether it
// ends the run.
#include <gtest/gtest.h>

#include "status/StatusCode.h"

namespace {

// Walks a table of completion codes and checks each one's number, string id, text and effect on
// the run. Only Aborted, Failed and DiskFull end a run; with the others the next client still gets
// its turn.
TEST(StatusCodes, EveryCodeHasItsTextAndItsPlaceInTheRun) {
  struct Case {
    StatusCode code;
    int value;
    const char* text;
    bool endsRun;
  };
  // The numbers are written out because they also select the text. They have gaps: 10, 11 and 13
  // do not occur here.
  const Case cases[] = {
      {StatusCode::Done, 1, "Done", false},
      {StatusCode::DoneNotDeleted, 2, "Done, client data not deleted from current year data path", false},
      {StatusCode::AlreadyExists, 3, "Not Completed, client data already exists on destination drive", false},
      {StatusCode::Aborted, 4, "Not Completed, process ABORTED by user", true},
      {StatusCode::Failed, 5, "Not Completed, error occurred during process", true},
      {StatusCode::Locked, 6, "Not Completed, client data locked by another user", false},
      {StatusCode::DiskFull, 7, "Not Completed, not enough disk space on destination drive", true},
      {StatusCode::WindowsDataExists, 8, "Not Completed, windows data exists for this client", false},
      {StatusCode::SourceMissing, 9, "Not Completed, client data does not exist on source data path", false},
      {StatusCode::DepreciationInUse, 12, "Not Completed, depreciation data in use by another application", false},
      {StatusCode::DrawerCheckedOut, 14, "Not Completed, client drawer checked out in Stowcase", false},
  };
  // Casting -1 gives a value below Done only if the underlying type is signed.
  static_assert(sizeof(StatusCode) == 4 && static_cast<StatusCode>(-1) < StatusCode::Done, "a signed 32-bit code");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(static_cast<int>(c.code), c.value);
    // String ids are 2520 plus the code, so Done is 2521 and DrawerCheckedOut is 2534.
    EXPECT_EQ(StatusTextId(c.code), 2520u + static_cast<UINT>(c.value));
    EXPECT_EQ(StatusText(c.code), c.text);
    EXPECT_EQ(EndsRun(c.code), c.endsRun);
  }
}

}  // namespace
