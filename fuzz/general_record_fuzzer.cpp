// Bytes as a client's general file in a backup location, read by the catalogue; and the same
// bytes, cut or zero-filled to a whole record, given to the record applier.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ArchCltList.h"
#include "fuzz_location.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = zd::fuzz::BackupLocation();
  static const bool made = mkdir((folder + "/AB").c_str(), 0700) == 0;
  (void)made;
  zd::fuzz::WriteFile(folder + "/AB/4AB___NG.US9", data, size);
  CArchCltList list("B:\\", FALSE, FALSE, FALSE);
  CCltRef ref;
  if (!list.ReadCltRef(CTaxCID("AB"), "AB", ref)) __builtin_trap();
  if (ref.GetCltID() != CTaxCID("AB") || ref.GetBM() != 0) __builtin_trap();

  std::vector<BYTE> record(CArchCltList::GeneralRecordFields::kSize, 0);
  std::copy_n(data, std::min(size, record.size()), record.begin());
  CCltRef applied;
  applied.SetCltID(CTaxCID("AB"));
  CArchCltList::ApplyGeneralRecord(record.data(), applied);
  if (!(applied == ref)) __builtin_trap();
  return 0;
}
