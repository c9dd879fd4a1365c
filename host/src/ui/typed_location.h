// Reading a folder a person typed into a prompt or a path combo. The module only ever sees DOS
// paths; a person on Linux may name a folder the Linux way, and it is converted here, at the
// boundary, through the drive table.
#pragma once

#include <afx/string.h>

namespace host::ui {

// The DOS path of a path a person typed: a DOS path made full, or an absolute Linux path converted
// to the drive that holds it. Empty when it names no place the drive table knows.
CString PersonPathToDos(const CString& typed);

// A location a person typed, as the host's prompts take it: PersonPathToDos, ending with a
// backslash when the folder exists (a location that is still to be made keeps the typed form).
// Empty when it names no place the drive table knows.
CString PersonLocation(const CString& typed);

}  // namespace host::ui
