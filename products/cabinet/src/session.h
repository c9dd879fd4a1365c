// What one automation object of the cabinet remembers between calls: the data location chosen
// with "use_data_path", the folder chosen with "extraction_path", the owner chosen with
// "initWDate". Each object the host creates starts afresh.
#pragma once

#include <optional>
#include <string>

#include "host/files/files.h"
#include "products/cabinet/owner.h"
#include "products/cabinet/store.h"

namespace products::cabinet {

class CabinetSession {
 public:
  // "use_data_path": a data location of the profile; "extraction_path" (when allowed): an
  // existing folder. False, changing nothing, for an unknown option or a value it refuses.
  bool SetOption(const std::string& name, const std::string& value, bool extractionAllowed);
  // Chooses the owner; false (and no owner) for a text that is none.
  bool SelectOwner(const std::string& text);

  const std::optional<CabinetStore>& Store() const { return m_store; }
  const std::optional<Owner>& SelectedOwner() const { return m_owner; }
  // The chosen extraction folder, else the Win32 temporary folder.
  vek_core_library::Path ExtractionBase() const;

 private:
  std::optional<CabinetStore> m_store;
  std::optional<Owner> m_owner;
  vek_core_library::Path m_extractionBase;
};

// Joins texts with TAB characters between them.
std::string JoinWithTabs(const std::vector<std::string>& parts);

}  // namespace products::cabinet
