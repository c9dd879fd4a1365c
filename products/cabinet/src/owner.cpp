/*
 * Turns a text into an owner: the upper-cased name is compared with the global name first, then
 * checked as a client ID.
 */
#include "products/cabinet/owner.h"

namespace products::cabinet {

std::optional<Owner> Owner::Parse(std::string_view text) {
  CString name(std::string(text).c_str());
  if (static_cast<std::size_t>(name.GetLength()) != text.size()) return std::nullopt;  // an embedded zero
  name.MakeUpper();
  if (name.str() == kGlobalName) return Global();
  if (!CTaxCID::bIsValCID(name)) return std::nullopt;
  return Owner(name.str());
}

}  // namespace products::cabinet
