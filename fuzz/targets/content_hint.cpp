// Bytes as the "info.dat" of a received folder, read by the Restore dialog's content-hint reader.
// Whatever they hold, the reading ends, and a hint it gives is one piece of one line: no line end,
// at most the 241 characters a 255-character piece leaves after "contents-hint:".
#include "environment.h"
#include "restore/ContentHint.h"
#include "targets.h"

namespace zd::fuzz {

void ContentHint(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = BackupLocation();
  WriteFile(folder + "/info.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<CString> hint = ReadContentHint("B:\\");
  if (!hint) return;
  Require(hint->GetLength() <= 241, "a hint is at most 241 characters");
  Require(hint->Find('\n') < 0, "a hint holds no line end");
}

}  // namespace zd::fuzz
