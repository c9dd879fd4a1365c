// CTaxCltKey: a client reference attached to a client of the current data location (its general
// file read); CTaxClt: the full client object, whose changes are written back on Detach.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <afx/string.h>

#include "host/clients/cltref.h"
#include "host/clients/genrec.h"

class CTaxClt;

class CTaxCltKey : public CCltRef {
  DECLARE_DYNAMIC(CTaxCltKey)

 public:
  CTaxCltKey() = default;
  CTaxCltKey(const CTaxCltKey&) = default;
  CTaxCltKey& operator=(const CTaxCltKey&) = default;
  ~CTaxCltKey() override = default;

  // Attaches to the client the reference names (by ID and system, or by ID alone when its system
  // is tsNone).
  BOOL bAttach(const CCltRef& ref);
  // Attaches to the client's return of one system; tsIndividualLegacy reads the 1040 record.
  BOOL bAttach(const CTaxCID& id, TaxSys sys);
  // Attaches to the client by ID, whatever its system; bReport logs a line when it cannot.
  BOOL bAttach(const CTaxCID& id, bool bReport);
  BOOL IsAttached() const { return m_bAttached; }
  void Detach();

  // The client's data folder (ending with a backslash); "" while detached.
  CString GetDataPath() const { return m_strDataPath; }
  // The general file's full path; "" while detached.
  CString GetGeneralFile() const { return m_strGeneralFile; }

  // Appends the event to the client's history.
  BOOL AddEvent(const CEventData& event);
  // Makes the event the client's current status: in this key, its general record and the host's
  // client list.
  BOOL SetCurrentStatusEvent(const CEventData& event);
  // Ends a check-out: releases the standing lock and records CltCheckIn as event and status.
  BOOL checkIn(int option);
  // state 1: checks the client out (a standing lock "checked out", CltCheckOut as event and
  // status); state 0: cancels a check-out (the lock released, CltCheckOutCancel).
  BOOL checkOut(int state);

  // The client's states (postal codes of its state returns, "CA"), in name order: a position of
  // 0 means no more.
  int GetFirstStatePos() const;
  CString GetNextState(int& pos) const;

 protected:
  BOOL AttachFile(const CTaxCID& id, const CString& generalFile, TaxSys sys);
  // Called after the general record was read (CTaxClt keeps all of it).
  virtual void OnRecordRead(const host::GeneralRecord& record) { (void)record; }

 private:
  void LoadStates();

  BOOL m_bAttached = FALSE;
  CString m_strDataPath;
  CString m_strGeneralFile;
  std::vector<CString> m_states;
};

// The client's own data as XML (docs/host.md, "Client XML").
class CltXmlExport {
 public:
  explicit CltXmlExport(const CTaxClt& client) : m_client(client) {}
  // The XML of the client as its files are now.
  std::stringstream refreshStream() const;

 private:
  const CTaxClt& m_client;
};

class CTaxClt : public CTaxCltKey {
  DECLARE_DYNAMIC(CTaxClt)

 public:
  CTaxClt() = default;
  CTaxClt(const CTaxClt& other);
  CTaxClt& operator=(const CTaxClt& other);
  ~CTaxClt() override;

  using CTaxCltKey::bAttach;

  void SetDate(int kind, const VEKDataType::CVekDate& date) { CCltRef::SetDate(kind, date); }
  void SetDate(int kind, __time64_t dateTime) { CCltRef::SetDate(kind, dateTime); }
  // Brings the client's preparer code up to date with the firm's preparer list (the
  // configuration 99999 "SU", key "prp:<preparer>"); TRUE when it changed.
  BOOL PRPF_CheckForNewCodes();
  // option 0: writes what changed back into the general file, then detaches; otherwise drops the
  // changes. FALSE when a change could not be written.
  BOOL Detach(int option);
  // Replaces the client's notes (its "NT" file) and keeps their host settings; records
  // NotesWritten.
  BOOL writeCltNotes(LPCTSTR text);
  BOOL writeCltNotes(const std::string& text) { return writeCltNotes(text.c_str()); }
  CString readCltNotes() const;
  // The notes file's path; "" while detached.
  CString GetNotesFile() const;
  // Owned by the client; valid while it lives.
  CltXmlExport* xmlExport();

 protected:
  void OnRecordRead(const host::GeneralRecord& record) override { m_record = record; }

 private:
  host::GeneralRecord m_record;
  std::unique_ptr<CltXmlExport> m_xml;
};
