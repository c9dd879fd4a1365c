/*
 * Holds the choices made in one session and applies its options. Each setter checks the value
 * before it replaces a store or folder, and ExtractionBase falls back to the temporary folder.
 */
#include "session.h"

#include <win32/paths.h>

#include "tree.h"

namespace products::cabinet {

bool CabinetSession::SetOption(const std::string& name, const std::string& value, bool extractionAllowed) {
  if (name == "use_data_path") {
    // The result goes into a local first, so a refused path leaves the earlier store in place.
    auto store = CabinetStore::ForDataPath(value);
    if (!store) return false;
    m_store = std::move(store);
    return true;
  }
  if (name == "extraction_path" && extractionAllowed) {
    const auto full = zd::win32::FullDosPath(value);
    if (!full || !VEKFile::IsDir(full->c_str()) || IsSymbolicLink(vek_core_library::Path(*full))) return false;
    m_extractionBase = vek_core_library::Path(*full);
    return true;
  }
  return false;
}

bool CabinetSession::SelectOwner(const std::string& text) {
  m_owner = Owner::Parse(text);
  return m_owner.has_value();
}

vek_core_library::Path CabinetSession::ExtractionBase() const {
  if (!m_extractionBase.empty()) return m_extractionBase;
  char temp[1024] = {};
  const DWORD length = GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; both give
  // an empty path, which callers must handle.
  return length > 0 && length < sizeof temp ? vek_core_library::Path(temp) : vek_core_library::Path();
}

std::string JoinWithTabs(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "\t") + parts[i];
  return text;
}

}  // namespace products::cabinet
