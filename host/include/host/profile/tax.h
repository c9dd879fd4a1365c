// The host's tax objects: CTax::inst() with the user settings (CUsrMisc), the client list
// (CCltList), the data locations (CSysPath), the offices (COfficeIO) and the configuration
// (TaxConfigIO). All of them read and write the current profile.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <afx/string.h>

#include "host/clients/cltref.h"

class CComboBox;
class CWnd;

// A data location's record, as CSysPath::GetPathInfo gives it.
struct CPathInfo {
  DWORD m_dwID = 0;
  CString m_strName;
  CString m_strPath1;  // the data path (the clients' folders)
  CString m_strPath2;  // the second data path (depreciation data, inventories)
  CString m_strPath3;  // the cabinet's data path
};

class CSysPath {
 public:
  BOOL GetPathInfo(DWORD id, CPathInfo* info) const;
  DWORD GetCurrentID() const;
  // Makes another data location current (and remembers it in the profile); FALSE for an unknown id.
  BOOL SetCurrent(DWORD id);
  std::vector<DWORD> GetIDs() const;
};

class COfficeIO {
 public:
  // The folder name of office data inside a backup location.
  static const char s_strOfficeDir_[];

  BOOL officeExists(LPCTSTR name) const;
  // The office's base folder with a terminating backslash; empty for an unknown office.
  CString GetOfficeBasedir(LPCTSTR name) const;
  std::vector<CString> GetNames() const;
  // Fills an office combo with the office names (the combo's rows are emptied first); FALSE when
  // the dialog has no such combo. An enhanced combo selects the row of its bound value.
  BOOL setupOfficeCombo(CWnd* pDialog, int nID) const;
  BOOL setupOfficeCombo(CComboBox& combo) const;
  // Reads the office list again from the profile.
  BOOL reload();
  BOOL bAttach() { return reload(); }
};

// One configuration (a tax system and a state, such as 99999 and "SU"): texts by key.
class TaxConfigIO {
 public:
  TaxConfigIO(int sys, std::string state) : m_nSys(sys), m_state(std::move(state)) {}
  // The key's text; "" when it is not set.
  std::string get(const std::string& key) const;
  // Sets and saves it.
  void set(const std::string& key, const std::string& value);

 private:
  int m_nSys = 0;
  std::string m_state;
};

struct WinMiscOpts {
  BOOL bPromptOfficeSelectionDlg = FALSE;
};

class CUsrMisc {
 public:
  // A path by path id: a path the user has remembered under the id, else for 0x82100 the client
  // data folder of the current data location, 0x82200 its second data path, 0x12100 the documents
  // and settings folder, 0x482000 its cabinet data path. Folders end with a backslash; "" when
  // unknown.
  CString GetPath(DWORD id) const;
  void PutPath(DWORD id, LPCTSTR path);

  // The current data location's client data folder (ending with a backslash).
  CString GetCltBasedir() const;
  // The client data folder of an ID in the current data location.
  CString GetCltBasedir(const CTaxCID& id) const;
  CString GetCltBaseUTDatadir(const CTaxCID& id) const;

  CString DefOffice() const;
  // Makes the office the user's default; TRUE when that changed it (the office must exist).
  BOOL ChgDefOffice(LPCTSTR office);
  // The firm's default office follows the user's.
  void SyncDefOfficeConfigWithDefOffice();
  CString GetOfficeBasedir() const;

  DWORD GetProdFilter() const;
  void PutProdFilter(DWORD filter);
  BOOL GetExcludeUnchangedClients() const;
  void PutExcludeUnchangedClients(BOOL exclude);
  bool bGetFocusBySW() const;
  void PutFocusBySW(bool focus);
  CString GetFocusOption(LPCTSTR name) const;
  void PutFocusOption(LPCTSTR name, LPCTSTR value);
  const WinMiscOpts& GetWinMiscOpts() const;
  // Saves the user's settings in the profile.
  void FlushUMSC();

 private:
  mutable WinMiscOpts m_winMiscOpts;
};

// The clients of the current data location, kept sorted by ID and saved in the host state.
class CCltList {
 public:
  // Whether the data location holds the client: it is listed and a folder of it is still there
  // (its data folder or its folder in the second data path). The list is a cache of the data
  // location, so an entry whose folders were removed behind the host's back is no client that
  // a restore would overwrite; it stays listed (GetClt, GetAll) until the list is rebuilt.
  BOOL IsClt(const CTaxCID& id) const;
  // The client's reference, valid until the list next changes; null when it is not listed.
  const CCltRef* GetClt(const CTaxCID& id) const;
  BOOL GetClt(const CTaxCID& id, CCltRef* out) const;
  // Adds or replaces the client (by ID) and saves the list; FALSE for a reference without a valid ID.
  BOOL SetClt(const CCltRef& ref);
  BOOL RemoveClt(const CTaxCID& id);
  std::vector<CCltRef> GetAll() const;
  int GetCount() const;
  // Lists every client folder of the data location that holds a general file, from its general
  // record; saves the list. Returns the number listed.
  int Rebuild();
  // From now on the list file is saved after every `batch` changes instead of after each one,
  // and once more at EndBatch (or when the list is read from another file): a process that ends
  // in between leaves the file at most `batch` changes behind the list in memory.
  void BeginBatch(int batch);
  // Saves what the batch holds and saves after every change again; FALSE when that save fails.
  BOOL EndBatch();
  // Whether the list holds changes its file does not have yet (while a batch waits for its save).
  bool HasUnsavedChanges() const { return m_nPending > 0; }

 private:
  void Load() const;
  bool Save() const;
  // Saves now, or only counts the change while a batch has room for it.
  bool Changed();
  int Find(const CTaxCID& id, bool* found) const;

  mutable std::vector<CCltRef> m_clients;
  mutable std::vector<std::string> m_records;  // per entry: its bytes in the list file, "" until made
  mutable std::string m_loadedFrom;  // the state file the entries came from
  mutable unsigned m_nGeneration = 0;  // of the profile they came from
  int m_nBatch = 0;                     // 0: every change is saved
  mutable int m_nPending = 0;           // changes not yet in the list file
};

class CTax {
 public:
  static CTax& inst();

  // Null when the user settings are not available (the profile's session switch, or no user).
  CUsrMisc* UsrMisc();
  CCltList* CltList() { return &m_cltList; }
  CSysPath* SysPath() { return &m_sysPath; }
  COfficeIO* Offices() { return &m_offices; }
  TaxConfigIO* config(int sys, LPCTSTR state);
  // Applies the user's default office as the office the host works in; FALSE when it is unknown.
  BOOL changeOfficePath();
  // The office folder changeOfficePath last applied.
  const CString& GetOfficePath() const { return m_strOfficePath; }
  // Takes the current data location's folders anew, after documents and settings were restored
  // under them: the client list is read again from the host state when it is next asked for.
  // FALSE when there is no current data location.
  BOOL changeDataPath();

 private:
  CUsrMisc m_usrMisc;
  CCltList m_cltList;
  CSysPath m_sysPath;
  COfficeIO m_offices;
  std::map<std::string, std::unique_ptr<TaxConfigIO>> m_configs;
  CString m_strOfficePath;
};

namespace host {
// Folders of the current data location (DOS paths ending with a backslash; "" when none).
CString DataRoot();
CString SecondDataRoot();
CString ClientDataFolder(const CTaxCID& id);
CString ClientDepFolder(const CTaxCID& id);
}  // namespace host
