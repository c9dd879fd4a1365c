// CUserPathCombo: the combo of the folders a user has worked with, such as the backup locations.
//
// The folders are kept in the user's settings (users/<user>.ini, section [focus]) under a key,
// separated by '|' (which no DOS path holds), the latest first and at most a given number. A combo
// is built with a tag (1: backup locations, key "userPaths1", label "Backup location") and its
// number of entries; forceChange moves it to another key and label for the rest of its life (the
// Send To modes use "UserSendtoPaths", "Send to location"). Without user settings
// (CTax::UsrMisc() null) the combo stays empty and nothing is remembered.
//
// - initUserPathCombo / loadPaths: the combo lists the remembered folders and selects the first.
// - RunDirPickDialog: "Browse for Folder" on the folder the combo shows, titled by the label; the
//   folder picked heads the list, is selected and remembered at once.
// - AddUserPath: the same for a folder given in code; commitCurrentPath: for the combo's text, when
//   it names an existing folder (typed as a DOS or a Linux path).
// - TakeTypedPath: a Linux path a person typed into the combo becomes the DOS path of the drive
//   that holds it, as the host's prompts read one, when the person leaves the combo (CBN_KILLFOCUS,
//   handed on by the host's dialog base) or presses a button with Enter while typing in it. A DOS
//   path, and a Linux path on no drive, stay as typed: the dialog's own check of the location
//   tells the person about those. Nothing is remembered by it.
// A folder listed already (in any letter case) moves up instead of being listed twice, and the
// oldest beyond the number of entries drops out.
#pragma once

#include <vector>

#include <afx/controls.h>
#include <afx/string.h>

class CUserPathCombo : public CComboBox {
  DECLARE_DYNAMIC(CUserPathCombo)

 public:
  CUserPathCombo(int nTag, int nMaxEntries);

  void initUserPathCombo();
  // Lists the remembered folders again (after another piece changed them).
  void loadPaths() { initUserPathCombo(); }
  // FALSE when the user cancelled the pick.
  BOOL RunDirPickDialog();
  void AddUserPath(LPCTSTR path);
  // FALSE when the combo's text names no existing folder (nothing changes then).
  BOOL commitCurrentPath();
  // The text typed as a Linux path, as the DOS path of its drive.
  void TakeTypedPath();
  // A notification that Windows reflects to the combo (the host's dialog base hands it on).
  void OnReflectedCommand(UINT nCode);
  // From now on the combo lists and remembers the folders of another key.
  void forceChange(LPCTSTR label, LPCTSTR key, int nMaxEntries);

  int GetTag() const { return m_nTag; }
  int GetMaxEntries() const { return m_nMaxEntries; }
  const CString& GetKey() const { return m_strKey; }
  const CString& GetLabel() const { return m_strLabel; }

  // The remembered folders of a tag, or of a key, the latest first.
  static std::vector<CString> RememberedPaths(int nTag);
  static std::vector<CString> RememberedPaths(LPCTSTR key);
  // The key of a tag's folders ("userPaths1").
  static CString KeyOfTag(int nTag);

 private:
  void Remember() const;

  int m_nTag = 0;
  int m_nMaxEntries = 0;
  CString m_strKey;
  CString m_strLabel;
};
