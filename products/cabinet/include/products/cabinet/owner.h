// Whose data a drawer holds: one client (by its ID) or the firm's global data, "$GLOBAL".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/clients/cid.h"

namespace products::cabinet {

class Owner {
 public:
  static constexpr std::string_view kGlobalName = "$GLOBAL";

  // A valid client ID (any case; kept in upper case) or "$GLOBAL" (any case); nothing for any
  // other text, so that an owner can always name a folder of the store.
  static std::optional<Owner> Parse(std::string_view text);
  static Owner Global() { return Owner(std::string(kGlobalName)); }
  // Nothing when the ID is not valid.
  static std::optional<Owner> Client(const CTaxCID& id) { return Parse(id.GetData()); }

  // "AB12" or "$GLOBAL": also the name of the drawer's folder.
  const std::string& Name() const { return m_name; }
  bool IsGlobal() const { return m_name == kGlobalName; }

  friend bool operator==(const Owner& a, const Owner& b) { return a.m_name == b.m_name; }
  friend bool operator<(const Owner& a, const Owner& b) { return a.m_name < b.m_name; }

 private:
  explicit Owner(std::string name) : m_name(std::move(name)) {}
  std::string m_name;
};

}  // namespace products::cabinet
