// CCltStaging: a client's new copy, written beside the client folders it replaces and put in their
// place only once it is complete. The worker asks it for the folder to write instead of each client
// folder it would write: the client's folder in a backup location, or in a restore the client's
// folders in the data location and in the second data path.
//
// Invariant: each of these client folders is, at every moment, the whole old copy or the whole new
// one — never a mixture, never missing — and a copy in which anything failed never takes the old
// one's place. The new copy grows in a staging folder beside the client folder,
// ".zdbr-<ID>.new.<pid>_<host>", which starts as a copy of the client folder made of hard links, so
// that the run's removals and copies act on it exactly as they would on the folder itself and the
// end state is theirs. Once every file is there and on the disk, a commit record
// ".zdbr-<ID>.commit.<pid>_<host>" in the first folder's parent names the client folders; then each
// client folder is renamed ".zdbr-<ID>.old.<pid>_<host>", its staging folder takes its name, and the
// old folders are removed. A record that is not whole means the commit never began. The next run
// that meets these names (Recover, SweepLocation) finishes a recorded commit and removes staging
// folders that were never recorded — but only those of processes that have ended: what a live run
// (of this machine or, where that cannot be asked, of another) is writing is never touched. Nothing
// is ever renamed onto a name that exists, and no name of this program is a client ID (they begin
// with a dot), so no catalogue, rebuild or client list takes one for a client.
//
// This is the one place where a client's copy is staged; whatever makes copies faster (linking
// unchanged files, converting ahead) builds on Folder and Commit.
#pragma once

#include <afx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "host/clients/cid.h"

class CCltStaging {
 public:
  // What this program leaves beside a client folder while it works.
  enum class Kind { Staging, Old, Record, Temporary };
  // ".zdbr-<folder>.<kind>.<owner>"; the owner is this process when none is given.
  static CString OwnName(const CString& folderName, Kind kind, const CString& owner = CString());
  // The parts of one of this program's names; false for any other name.
  static bool ParseOwnName(const CString& name, CString* folderName, Kind* kind, CString* owner);
  // A name this program gives a file only while it writes it: a copy's or a save's temporary
  // name, or one of the names above. Such a file is never part of a client.
  static bool IsOwnTemporaryName(const CString& name);
  // This process, as the names above carry it.
  static CString ThisOwner();

  explicit CCltStaging(const CTaxCID& id);
  // Discards what was not committed.
  ~CCltStaging();
  CCltStaging(const CCltStaging&) = delete;
  CCltStaging& operator=(const CCltStaging&) = delete;

  // The folder to write instead of the client folder target, with a terminating backslash; made
  // the first time it is asked for, as a copy of target (or empty when target does not exist).
  // Empty, with the last error set, when it cannot be made.
  CString Folder(const CString& target);
  // The staging folder that stands for target, or "" when none was made for it.
  CString StagedFolder(const CString& target) const;
  bool HasStaged() const { return !m_folders.empty(); }
  // Removes a file from the new copy: a path inside one of the staging folders loses its name
  // there whatever its read-only attribute (a person may have set it on the old copy's file, which
  // the staged name may share). False, with the last error set, for any other path or when the
  // name stays.
  bool RemoveStagedFile(const CString& path) const;
  // A backup's record stays after the commit, until the catalogue that lists the client is saved
  // (DeleteRecord): a run killed in between leaves the next one the clients to catalogue.
  void KeepRecord(bool keep) { m_bKeepRecord = keep; }
  // The commit record's path.
  CString RecordPath() const;

  // Puts every staging folder in the place of its client folder: RecordingWork, then PutInPlace.
  // False, with the last error set, when it cannot: the client folders are then the old copies
  // again, or, when even that cannot be done, the record stays for the next run to finish.
  bool Commit();
  // The first half of the commit, once nothing more is written into the staging folders: every
  // file and folder of them made durable, then the commit record written and made durable. It
  // works on Linux paths alone, so it may run on another thread while this object stays as it is;
  // it gives 0, or the system error (no record is left then).
  std::function<DWORD()> RecordingWork() const;
  // The second half, after RecordingWork gave 0: the renames, then the old copies' removal.
  bool PutInPlace();
  // Removes the staging folders; nothing of the client folders changes.
  void Discard();

  // Puts right what an interrupted run left for the client in the given parent folders: a
  // recorded commit of a process that has ended is finished, its staging folders without a record
  // go, and so does what a whole-file write of such a process left in the client's own folders
  // (its general file written anew). The records of finished commits stay (their paths are
  // added to *records, when given), for the caller to delete once the client is listed. False,
  // with the last error set, when a client folder cannot be made whole.
  static bool Recover(const CTaxCID& id, const std::vector<CString>& parents, std::vector<CString>* records);
  // Every leftover of ended processes in a backup location: temporary files go, each client's
  // leftovers are put right. Returns the records of the commits found finished, whose clients the
  // catalogue may not list yet (the client is the record's folder name).
  struct FoundRecord {
    CTaxCID id;
    CString path;
  };
  static std::vector<FoundRecord> SweepLocation(const CString& folder);
  static void DeleteRecord(const CString& path);

 private:
  struct Staged {
    CString target;   // the client folder, without a terminating backslash
    CString staging;  // its staging folder, likewise
    CString old;      // where the old copy waits during the commit
    std::string linuxStaging;  // the staging folder on Linux, while no one else reads it; or ""
    bool hadOld = false;
  };
  // The staging folders are read by others again: they are about to take their places, or go.
  void EndUnpublished();
  std::string RecordText() const;
  // Undoes the first `moved` folders' renames; false when one cannot be undone.
  bool RollBack(std::size_t moved);

  CTaxCID m_id;
  std::vector<Staged> m_folders;
  bool m_bKeepRecord = false;
  bool m_bCommitted = false;
};
