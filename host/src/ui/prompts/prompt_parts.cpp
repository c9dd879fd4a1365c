/*
 * Turns a typed path into a DOS path, choosing the Linux conversion when it starts with a slash.
 */
#include "prompt_parts.h"

#include <optional>
#include <string>

#include <win32/paths.h>

namespace host::ui {

CString PersonPathToDos(const CString& typed) {
  if (typed.IsEmpty()) return CString();
  std::optional<std::string> dos =
      typed[0] == '/' ? zd::win32::LinuxToDosPath(typed.str()) : zd::win32::FullDosPath(typed.str());
  return dos ? CString(*dos) : CString();
}

}  // namespace host::ui
