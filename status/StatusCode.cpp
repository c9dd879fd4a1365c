/*
 * Turns a completion code into a string id by adding it to the base, so DiskFull (7) gives 2520 +
 * 7 = 2527, and decides which codes stop the run.
 */
#include "status/StatusCode.h"

#include "resources/resource.h"

UINT StatusTextId(StatusCode code) { return IDS_STATUS_BASE + static_cast<UINT>(code); }

CString StatusText(StatusCode code) {
  CString text;
  text.LoadString(StatusTextId(code));
  return text;
}

bool EndsRun(StatusCode code) {
  switch (code) {
    case StatusCode::Aborted:
    case StatusCode::Failed:
    case StatusCode::DiskFull:
      return true;
    default:
      return false;
  }
}
