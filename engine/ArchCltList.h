// CArchCltList: the catalogue of the clients stored in one backup location. In memory it is a
// queue of client references kept sorted by client ID; on disk it is the list file CltBKLst.TV9 in
// the location's folder. When the list file is missing it can be rebuilt from the location's
// client folders.
//
// Invariant of the list file's save: the list file is at every moment a whole catalogue, the one
// before the save or the one after it, byte for byte what writing the new catalogue from the start
// of the old file would leave (the old file's bytes past the new end stay behind it). The new bytes
// are written beside it under a temporary name, flushed to the disk and renamed over it in one
// step, by the one run that holds the location (CLocationHold). A list file that does not load is
// never replaced: a catalogue that saves keeps it aside under a name of its own and rebuilds
// itself from the client folders, and says so once.
#pragma once

#include <afx/file.h>
#include <afx/object.h>
#include <afx/string.h>

#include <deque>
#include <memory>
#include <vector>

#include "host/clients/cid.h"
#include "host/clients/cltref.h"
#include "engine/LocationHold.h"
#include "host/files/files.h"

class CArchive;

class CArchCltList : public CObject {
  DECLARE_SERIAL(CArchCltList)

 public:
  static constexpr int MAX_ARCH_CLIENTS = 30000;
  static constexpr LONG kListFileVersion = 4;
  static constexpr char kListFileDigit = '9';  // the last character of the list file's name
  static constexpr int kArchiveBufferSize = 4096;
  // Written share-exclusive, so that a second writer fails while a save is in progress; read
  // denying writers.
  static constexpr UINT kWriteFlags =
      CFile::typeBinary | CFile::modeNoTruncate | CFile::modeCreate | CFile::shareExclusive | CFile::modeReadWrite;
  static constexpr UINT kReadFlags = CFile::typeBinary | CFile::shareDenyWrite | CFile::modeRead;

  // The part of a client's general file the catalogue reads, and where its fields are.
  struct GeneralRecordFields {
    static constexpr int kSize = 24576;
    static constexpr int kNameOffset = 10, kNameWidth = 40;
    static constexpr int kFedEntOffset = 238;
    static constexpr int kFYEOffset = 239;
    static constexpr int kPRPOffset = 528, kPRPWidth = 11;
    static constexpr int kPrepOffset = 541, kPrepWidth = 36;
    static constexpr int kDateOffset = 7618;      // date kinds 0 and 1, 32 bits each
    static constexpr int kDateTimeOffset = 7626;  // date-time kinds 0 to 5, 64 bits each
  };

  // What a list file that did not load is kept as: its name and this, then "-2", "-3", ….
  static constexpr const char* kDamagedSuffix = ".damaged";

  // An empty folder, saving whenever the catalogue changes.
  CArchCltList();
  // path: the backup location folder (given a terminating backslash).
  CArchCltList(LPCTSTR path, BOOL bSuspendSave, BOOL bModified, BOOL bAutoSave);
  CArchCltList(const CArchCltList&) = delete;
  CArchCltList& operator=(const CArchCltList&) = delete;
  // Saves a modified catalogue; a save that fails here is logged and dropped.
  ~CArchCltList() override;

  // Storing: version, count, the records. Loading replaces the catalogue with the records that
  // name a valid client, in client-ID order.
  void Serialize(CArchive& ar) override;
  // Saves the catalogue when it changed and may be saved.
  virtual void Flush();
  // Empties the catalogue and ends a suspended save.
  virtual void Clear();

  // The list file's path, into name; returns name.
  CString& GetListFileName(CString& name) const;
  // The list file exists and is not empty.
  bool HasListFile() const;
  // The open list file, or the list file opened for writing or reading. Throws CFileException
  // when it cannot be opened.
  CFile* OpenListFile(bool forWriting);
  // Lets go of the open list file; a list file left empty is removed.
  void CloseListFile();
  // Reads the catalogue from the list file; false (and an empty catalogue) when there is no list
  // file or it cannot be read.
  bool LoadList();
  // Writes the catalogue into the list file when there is room for it: beside it, then in its
  // place. Throws CFileException when it cannot be written, when another run holds the location
  // (sharingViolation) or when a reader has the list file open; the list file is then unchanged.
  bool SaveList();
  // Whether the location has room for the serialised catalogue; a failing free-space call is shown
  // with the system's text and answers false.
  bool HasRoomForList(const VEKMemFile& file) const;

  // The key's client ID against the entry at index (<0, 0, >0). Throws std::out_of_range
  // outside the catalogue.
  int CompareAt(const CCltRef& key, int index);
  // Whether the ID is catalogued, and at which index.
  bool FindClt(const CTaxCID& id, int* index = nullptr);
  // Adds or replaces the client's entry; false when the catalogue is full or the reference names
  // no valid client.
  bool AddClt(const CCltRef& ref);
  bool RemoveAt(int index);

  // Makes the catalogue ready for a run that writes into the location: holds the location for the
  // run, puts right what an interrupted run of this program left there (a commit is finished and
  // its client catalogued), and loads the list file. False, with *why set to what a person should
  // read, when the location cannot be written: its list file is in use by another run, or cannot
  // be opened (the system's text). Nothing is written then.
  bool OpenForRun(CString* why);
  bool IsOpenForRun() const { return m_hold.Held(); }
  // The run is over: the location is let go (a later save holds it while it saves).
  void EndRun() { m_hold.Release(); }
  // A client's copy was committed in the location: its commit record goes once the catalogue that
  // lists it is saved.
  void NoteCommitted(const CString& recordPath) { m_unsavedRecords.push_back(recordPath); }

  // Catalogues every client folder of the location; true when at least one client was found.
  bool RebuildFromFolders();
  // Reads one client's reference from its general file in the client's folder of this location
  // (folderName, below the location folder). False when the folder holds no general file.
  bool ReadCltRef(const CTaxCID& id, LPCTSTR folderName, CCltRef& out) const;
  // Applies the fields of a general record (kSize bytes) to a reference.
  static void ApplyGeneralRecord(const BYTE* record, CCltRef& out);

  const CString& GetPath() const { return m_strPath; }
  // Another folder for the catalogue; the entries stay until Clear.
  void SetPath(LPCTSTR path);
  // The catalogue, loaded from the list file on first use.
  const std::deque<CCltRef>& GetClients();
  int GetCount() { return static_cast<int>(GetClients().size()); }

  BOOL IsSuspendSave() const { return m_bSuspendSave; }
  BOOL IsModified() const { return m_bModified; }
  BOOL IsAutoSave() const { return m_bAutoSave; }
  void SetAutoSave(BOOL bAutoSave) { m_bAutoSave = bAutoSave; }

 private:
  // Loads the list file into an empty catalogue unless a save is suspended.
  void LazyLoad();
  // Binary search for the key's client ID: true when found; *pos is its index or where it goes.
  bool Search(const CCltRef& key, int* pos);
  // The general file a general-file pattern stands for (its '?' at index wildcard), or "" when
  // there is none.
  static CString FindGeneralFile(const CString& pattern, int wildcard);
  // Sorts entries read out of order and keeps the first entry of each ID.
  void RestoreOrder();
  // A list file that does not load (or an empty one where the location holds clients) is kept
  // aside and the catalogue rebuilt from the client folders; the first time, a message says so.
  void RecoverListFile();
  // Renames the list file to a name of its own; "" when it cannot.
  CString KeepAside();
  // The bytes of the list file from offset on.
  std::string TailOfListFile(const CString& name, ULONGLONG offset) const;
  void Tell(const CString& message);

  // Why the last LoadList failed.
  enum class LoadFailure { None, Open, Content };

  BOOL m_bSuspendSave = FALSE;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoSave = TRUE;
  std::deque<CCltRef> m_clients;
  CString m_strPath;
  std::unique_ptr<CFile> m_pListFile;
  CLocationHold m_hold;                  // while a run writes the location
  bool m_bRebuilding = false;            // RebuildFromFolders is at work
  bool m_bTold = false;                  // the rebuild has been said
  LoadFailure m_loadFailure = LoadFailure::None;
  std::vector<CString> m_unsavedRecords;  // commit records that go with the next save
};
