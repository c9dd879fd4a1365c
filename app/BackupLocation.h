// A backup location that `restore` and `verify` work on: where it is, how it is shown to a person,
// the clients it holds (read through the module as the Restore dialog reads them), and the
// clients a person chose of them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/ModuleLocation.h"
#include "app/RunSummary.h"

namespace zdhost {

// The chosen clients of a location: the named ones it holds, or all of them when none is named;
// every client asked for, in the order asked; and those it does not hold, with the reason.
struct LocationChoice {
  std::deque<CCltRef> chosen;
  std::vector<AskedClient> asked;
  std::map<std::string, std::string> leftOut;
};

class BackupLocation {
 public:
  // given: the location as the person gave it. Throws SessionError for a location that is no
  // folder, holds neither a list file nor client folders, or whose list file lists nothing.
  explicit BackupLocation(const std::string& given);

  const std::string& Dos() const { return m_dos; }
  const std::string& Shown() const { return m_shown; }
  ModuleLocation& Module() { return m_module; }
  // The named clients (each once; SessionError for a name that is no client ID), or all.
  LocationChoice Choose(const std::vector<std::string>& names) const;

 private:
  std::string m_dos;
  std::string m_shown;
  ModuleLocation m_module;
};

// The current data location (user path 0x82100), a DOS path; SessionError when the profile has no
// user settings and so no data location.
std::string DataLocation();

}  // namespace zdhost
