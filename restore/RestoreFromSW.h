// CRestoreFromSW: "Restore Client from Stowcase" (template 5448, display id "SW"). Before one client
// is restored from the cabinet, the person ticks one of the versions the cabinet keeps of it; on
// "&Restore" the cabinet's archive reader extracts that version into a folder of its own, and the
// extracted files are given the client's current ID when the version was stored under an earlier
// one. The Restore dialog then restores the client from m_extractParent. Destroying the object
// asks the host to clean the extraction up ("CleanupGetCltFromSW").
//
//   CRestoreFromSW versions(&client, cabinetDataPath);
//   if (versions.DoModal() != IDCANCEL && !versions.m_extractParent.empty())
//     ... restore client from versions.m_extractParent ...
//
// What the cabinet hands back is outside input: only a folder inside the Win32 temporary folder
// (where the reader extracts) is touched, and an earlier ID is taken only when it is a valid
// client ID. A version whose earlier ID cannot be told is not used: the person is told so and
// nothing is restored.
#pragma once

#include <vector>

#include <afx/controls.h>
#include <afx/string.h>

#include "host/clients/cltref.h"
#include "host/files/files.h"
#include "host/ui/vekdialog.h"

class CRestoreFromSW : public CVekDialog {
 public:
  CRestoreFromSW(const CCltRef* pClient, const CString& cabinetDataPath);
  ~CRestoreFromSW() override;

  CString GetDispID() const override { return "SW"; }
  BOOL WantEnterAsTab() const override { return TRUE; }

  // Gives the files of an extracted client folder the client's ID: the folder is renamed to the
  // client's folder name and, when the archive in it carries an earlier ID, the files are
  // renamed and packed again under the current one. The client's folder afterwards; empty when
  // the earlier ID cannot be told (nothing is renamed or packed then).
  static vek_core_library::Path AdoptExtractedClient(const vek_core_library::Path& extracted, const CCltRef& client);

  const CCltRef* m_pClient = nullptr;       // the client to restore; not owned
  CCheckListBox m_versionList;              // 9140
  vek_core_library::Path m_extractFolder;   // the extracted client folder
  vek_core_library::Path m_extractParent;   // its parent, the folder to restore from
  vek_core_library::Path m_cabinetDataPath;  // the reader's data path

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnRestore();
  afx_msg void OnSelchangeVersions();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadVersions(std::vector<CString>* pVersions) const;
  // The list box as wide as its widest version text, a check mark and its edges.
  void FitHorizontalExtent(const std::vector<CString>& versions);
};
