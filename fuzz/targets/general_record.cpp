// Bytes as a client's general file in a backup location, read by the catalogue; and the same
// bytes, cut or zero-filled to a whole record, given to the record applier: both read the same.
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "engine/ArchCltList.h"
#include "environment.h"
#include "targets.h"

namespace zd::fuzz {

void GeneralRecord(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = BackupLocation();
  mkdir((folder + "/AB").c_str(), 0700);
  WriteFile(folder + "/AB/4AB___NG.US9", std::string_view(reinterpret_cast<const char*>(data), size));
  CArchCltList list("B:\\", FALSE, FALSE, FALSE);
  CCltRef ref;
  Require(list.ReadCltRef(CTaxCID("AB"), "AB", ref), "a general file of any content gives a reference");
  Require(ref.GetCltID() == CTaxCID("AB") && ref.GetBM() == 0, "the reference is the folder's client, without flags");

  std::vector<BYTE> record(CArchCltList::GeneralRecordFields::kSize, 0);
  std::copy_n(data, std::min(size, record.size()), record.begin());
  CCltRef applied;
  applied.SetCltID(CTaxCID("AB"));
  CArchCltList::ApplyGeneralRecord(record.data(), applied);
  Require(applied == ref, "the applier reads what the catalogue reads");
}

}  // namespace zd::fuzz
