/*
 * Turns typed text into a DOS path for the prompts.
 */
#include "typed_location.h"

#include <optional>
#include <string>

#include <win32/paths.h>

#include "host/ui/prompts/folderpick.h"

namespace host::ui {

CString PersonPathToDos(const CString& typed) {
  if (typed.IsEmpty()) return CString();
  std::optional<std::string> dos =
      typed[0] == '/' ? zd::win32::LinuxToDosPath(typed.str()) : zd::win32::FullDosPath(typed.str());
  return dos ? CString(*dos) : CString();
}

CString PersonLocation(const CString& typed) {
  const CString location = PersonPathToDos(typed);
  if (location.IsEmpty()) return location;
  // The path is already in DOS form, so the second conversion inside ExistingFolder takes the
  // FullDosPath branch. A missing folder comes back empty, and the converted path is kept.
  const CString folder = CFolderPickDlg::ExistingFolder(location);
  return folder.IsEmpty() ? location : folder;
}

}  // namespace host::ui
