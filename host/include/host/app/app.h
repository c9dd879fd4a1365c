// The host application as the module sees it: wtxGetApp() gives the ITaxApp (a CVekApp too) with
// the open client, client locks, the user, the application folder and the service container.
#pragma once

#include <memory>
#include <string>

#include <afx/string.h>

#include "host/app/services.h"
#include "host/clients/cid.h"
#include "host/clients/taxsys.h"

class CTaxClt;
class CWnd;

// The MFC file-close command: closes the client the host has open.
constexpr UINT ID_HOST_FILE_CLOSE = 0xE102;

class CVekApp {
 public:
  CVekApp() = default;
  CVekApp(const CVekApp&) = delete;
  CVekApp& operator=(const CVekApp&) = delete;
  virtual ~CVekApp() = default;

  // Whether the host is inside a modal operation of its own (zdhost and tests set it).
  BOOL InModalState() const { return m_bModalState ? TRUE : FALSE; }
  void SetModalState(bool modal) { m_bModalState = modal; }
  // The profile's debug mode (0 off).
  int GetDebugMode() const;
  // Whether the host runs as a virtual office (a profile setting).
  static BOOL InVirtualOffice();
  CModSvcContainer* Mods() { return &m_mods; }

 private:
  bool m_bModalState = false;
  CModSvcContainer m_mods;
};

class ITaxApp : public CVekApp {
 public:
  // The application folder, a DOS path ending with a backslash.
  virtual CString GetAppFolder() = 0;
  // The user's list shading preference (bit 0: shade alternate rows).
  virtual DWORD GetListShading() = 0;
  virtual CString GetUserName() = 0;
  // Whether the client is locked; owner and reason (either may be null) receive the lock's.
  virtual BOOL QueryClientLock(LPCTSTR id, CString* owner, CString* reason) = 0;
  // Locks the client for the current user (nonzero on success): without a reason the lock of
  // this process, with one a standing lock.
  virtual BOOL LockClient(LPCTSTR id, LPCTSTR reason = nullptr) = 0;
  // Releases this process's lock on the client, or else the user's standing lock.
  virtual BOOL UnlockClient(LPCTSTR id) = 0;
  // Whether a client is open; *out (may be null) receives its ID.
  virtual BOOL GetOpenClientID(CTaxCID* out) = 0;
  // The open client, or null.
  virtual CTaxClt* GetOpenClient() = 0;

  // Whether the installation runs the full depreciation system (a profile setting).
  BOOL IsFullDepSystem() const;
};

ITaxApp* wtxGetApp();

// Sends a command to the host's window. ID_HOST_FILE_CLOSE (0xE102) closes the open client; other
// commands are logged and not handled (FALSE).
BOOL SendMFCCommand(CWnd* window, UINT command);

// The record of the host service "OpenClient".
struct OpenClientSvcRec {
  CTaxCID m_cid;
  TaxSys m_sys = tsNone;
  DWORD m_dwReserved = 0;
};

namespace host {

// The host application of this process: what zdhost and tests drive.
class TaxApp : public ITaxApp {
 public:
  static TaxApp& Instance();

  CString GetAppFolder() override;
  DWORD GetListShading() override;
  CString GetUserName() override;
  BOOL QueryClientLock(LPCTSTR id, CString* owner, CString* reason) override;
  BOOL LockClient(LPCTSTR id, LPCTSTR reason = nullptr) override;
  BOOL UnlockClient(LPCTSTR id) override;
  BOOL GetOpenClientID(CTaxCID* out) override;
  CTaxClt* GetOpenClient() override;

  // Opens a client (its lock taken, the event Opened recorded); sys tsNone opens whatever system
  // the client has. False when it does not exist or another user holds it; an open client is
  // closed first.
  bool OpenClient(const CTaxCID& id, TaxSys sys = tsNone);
  // Saves and closes the open client (its lock released, the event Closed recorded); false when
  // none is open.
  bool CloseClient();

  // Host state the services answer from.
  void SetPrinting(bool printing) { m_bPrinting = printing; }
  void SetLetterViewPresent(bool present) { m_bLetterView = present; }
  bool IsPrinting() const { return m_bPrinting; }
  bool IsLetterViewPresent() const { return m_bLetterView; }
  // The main window's title, as "UpdateFrameTitle" last made it: "Zandrel - <office> - <data
  // location>" (empty until it is first updated).
  const CString& GetFrameTitle() const { return m_strFrameTitle; }
  void UpdateFrameTitle();
  // Takes the printing and letter-view switches from the current profile and closes any open
  // client (after a profile is loaded).
  void Reset();

 private:
  TaxApp();
  void RegisterHostServices();

  std::unique_ptr<CTaxClt> m_openClient;
  bool m_bPrinting = false;
  bool m_bLetterView = false;
  CString m_strFrameTitle;
};

}  // namespace host
