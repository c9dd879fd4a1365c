// The entries of a folder equal to a name ignoring case, with the names of settled folders kept.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

namespace zd::win32::detail {

struct EntryLookup {
  bool found = false;
  std::string name;
  int error = 0;  // errno of a folder that cannot be read
};

// The entry of `dir` equal to `name` ignoring case; of several, the one first in byte order, so
// the choice never changes. Answered from a kept listing of the folder while the folder's status
// shows it unchanged since; otherwise the folder is read (and, when it has settled, its names kept).
// `dirInfo`, when given, is the folder's status just read.
EntryLookup FindEqualIgnoringCase(const std::string& dir, const std::string& name,
                                  const struct stat* dirInfo = nullptr);

// The same, answered only from a kept listing of the folder that is current; nothing when the
// folder would have to be read.
std::optional<EntryLookup> KeptEntryEqualIgnoringCase(const std::string& dir, const std::string& name,
                                                       const struct stat* dirInfo = nullptr);

// Called as `dir` becomes an unpublished folder: drops whatever listing of it or below it does not
// match the folders as they are, since such listings are used from then on without a look.
void CheckListingsAsUnpublished(const std::string& dir);

// Whether `dir`, a folder at or below an unpublished one (see BeginUnpublishedFolder), holds no
// entry equal to `name` ignoring case, as its kept listing tells without a call; false for any
// other folder, and when no listing of it is kept.
bool KnownMissingFromUnpublishedFolder(const std::string& dir, const std::string& name);

// Keeps an empty listing of `dir`, a folder this process has just made: the names it is given
// afterwards are all made through this layer (a staging folder filled with copies), so it need
// never be read to learn that a name is not in it.
void KeepListingOfNewFolder(const std::string& dir);

// An entry of a folder: its name and its kind as a dirent gives it (DT_REG, DT_DIR, DT_LNK …, or
// DT_UNKNOWN where that is not known).
using EntryVisitor = std::function<void(const std::string& name, unsigned char type)>;

// Calls `each` with every entry in `dir` but "." and "..", in no particular order: from the kept
// listing while the folder is unchanged, else read. 0, or the errno of a folder that cannot be read.
// `dirInfo`, when given, is the folder's status just read.
int ForEachEntry(const std::string& dir, const EntryVisitor& each, const struct stat* dirInfo = nullptr);

}  // namespace zd::win32::detail
