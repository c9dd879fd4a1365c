// CUserPathCombo: the host's combo of the folders a user has worked with, kept per tag (1: backup
// locations) in the user's settings, the latest first and at most a given number. The host
// library carries no such combo, so the module brings this one; it keeps the host's interface.
#pragma once

#include <vector>

#include <afx/controls.h>
#include <afx/string.h>

class CUserPathCombo : public CComboBox {
 public:
  CUserPathCombo(int nTag, int nMaxEntries) : m_nTag(nTag), m_nMaxEntries(nMaxEntries) {}

  // Fills the combo with the user's remembered folders of the tag and selects the first.
  void initUserPathCombo();
  // Lets the user pick a folder ("Browse for Folder", starting at the selected row); the folder
  // picked heads the list, is selected and remembered. FALSE when the user cancelled.
  BOOL RunDirPickDialog();
  // Puts the folder at the head of the list and remembers it: a folder listed already (in any
  // letter case) moves up, and the list keeps at most the combo's number of entries.
  void AddUserPath(LPCTSTR path);

  int GetTag() const { return m_nTag; }
  int GetMaxEntries() const { return m_nMaxEntries; }

  // The remembered folders of a tag, the latest first (from the user's settings).
  static std::vector<CString> RememberedPaths(int nTag);

 private:
  // The setting that holds a tag's folders, separated by '|' (no DOS path can hold one).
  static CString SettingName(int nTag);
  void Remember() const;

  int m_nTag = 0;
  int m_nMaxEntries = 0;
};
