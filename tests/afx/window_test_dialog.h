// A small dialog of the tests' own: one control of each class, a base class with its own message
// map, and a log of every handler that ran.
#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <afx/window.h>

namespace window_test {

enum : int {
  kName = 100,
  kPassword = 101,
  kCount = 102,
  kRemember = 110,
  kOne = 120,
  kTwo = 121,
  kThree = 122,
  kLabel = 130,
  kFlavour = 140,
  kSize = 141,
  kRows = 150,
  kSingle = 151,
  kVersions = 160,
  kProgress = 170,
  kClip = 171,
  kApply = 200,
  kBaseButton = 201,
  kNested = 202,
};

inline constexpr UINT kTemplateId = 7001;
inline constexpr UINT kWhileOpen = WM_USER + 20;
inline constexpr UINT kPrivate = WM_USER + 10;
inline constexpr UINT kBasePrivate = WM_USER + 11;

inline constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kShown | WS_TABSTOP;

inline constexpr zd::res::DialogItem kItems[] = {
    {kName, WC_EDIT, "", kTab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP, 0, 10, 20, 50, 14},
    {kPassword, WC_EDIT, "", kTab | WS_BORDER | ES_PASSWORD, 0, 70, 20, 50, 14},
    {kCount, WC_EDIT, "", kTab | WS_BORDER, 0, 130, 20, 30, 14},
    {kRemember, WC_BUTTON, "&Remember", kTab | BS_AUTOCHECKBOX, 0, 10, 40, 60, 10},
    {kOne, WC_BUTTON, "&One", kTab | BS_AUTORADIOBUTTON | WS_GROUP, 0, 10, 55, 40, 10},
    {kTwo, WC_BUTTON, "&Two", kShown | BS_AUTORADIOBUTTON, 0, 10, 65, 40, 10},
    {kThree, WC_BUTTON, "T&hree", kShown | BS_AUTORADIOBUTTON, 0, 10, 75, 40, 10},
    {kLabel, WC_STATIC, "Flavour:", kShown | SS_LEFT | WS_GROUP, 0, 70, 55, 40, 8},
    {kFlavour, WC_COMBOBOX, "", kTab | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, 0, 110, 55, 60, 50},
    {kSize, WC_COMBOBOX, "", kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 110, 70, 60, 50},
    {kRows, WC_LISTVIEW, "", kTab | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED, 0, 10, 90, 150, 60},
    {kSingle, WC_LISTVIEW, "", kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 0, 170, 90, 100, 60},
    {kVersions, WC_LISTBOX, "",
     kTab | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 10, 155, 100, 40},
    {kProgress, PROGRESS_CLASS, "", kShown | WS_BORDER, 0, 120, 155, 100, 10},
    {kClip, ANIMATE_CLASS, "", kShown | ACS_CENTER | ACS_TRANSPARENT, 0, 120, 170, 100, 20},
    {IDOK, WC_BUTTON, "OK", kTab | BS_DEFPUSHBUTTON | WS_GROUP, 0, 100, 200, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kTab | BS_PUSHBUTTON, 0, 160, 200, 50, 14},
    {kApply, WC_BUTTON, "&Apply", kTab | BS_PUSHBUTTON, 0, 220, 200, 50, 14},
    {kBaseButton, WC_BUTTON, "&Base", kTab | BS_PUSHBUTTON, 0, 10, 200, 40, 14},
    {kNested, WC_BUTTON, "&Nested...", kTab | BS_PUSHBUTTON, 0, 50, 200, 40, 14},
};

inline constexpr zd::res::DialogTemplate kTemplate = {
    kTemplateId, "Test Dialog", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 280, 220,
    "MS Sans Serif", 8, kItems, std::size(kItems)};

// A base dialog with handlers of its own, to show that maps chain.
class CBaseTestDialog : public CDialog {
 public:
  using CDialog::CDialog;
  std::vector<std::string> log;

 protected:
  afx_msg void OnBaseButton() { log.push_back("base button"); }
  afx_msg LRESULT OnBasePrivate(WPARAM wParam, LPARAM) {
    log.push_back("base private " + std::to_string(wParam));
    return 7;
  }
  // The derived map binds IDOK itself; this one must not be reached for it.
  afx_msg void OnBaseOk() { log.push_back("base ok"); }
  DECLARE_MESSAGE_MAP()
};

// The test dialog: logs its handlers; runs `whileOpen` once it is open, then closes with IDOK
// unless the code closed it already or set keepOpen.
class CTestDialog : public CBaseTestDialog {
 public:
  explicit CTestDialog(CWnd* parent = nullptr) : CBaseTestDialog(kTemplate, parent) {}

  std::function<void(CTestDialog&)> whileOpen;
  bool keepOpen = false;
  std::function<void(CTestDialog&)> onApply;
  std::function<void(CTestDialog&)> onNested;

  CString m_name;
  CString m_password;
  int m_count = 0;
  int m_remember = 0;
  int m_choice = -1;
  CString m_flavour;
  int m_size = -1;
  CListCtrl m_list;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  afx_msg void OnApply();
  afx_msg void OnNested();
  afx_msg void OnNameChange() { log.push_back("EN_CHANGE name"); }
  afx_msg void OnFlavourChange() { log.push_back("CBN_SELCHANGE flavour"); }
  afx_msg void OnFlavourOk() { log.push_back("CBN_SELENDOK flavour"); }
  afx_msg void OnFlavourEdit() { log.push_back("CBN_EDITCHANGE flavour"); }
  afx_msg void OnFlavourLeft() { log.push_back("CBN_KILLFOCUS flavour"); }
  afx_msg void OnVersionChange() { log.push_back("LBN_SELCHANGE versions"); }
  afx_msg void OnVersionTicked() { log.push_back("CLBN_CHKCHANGE versions"); }
  afx_msg void OnRemember() { log.push_back("BN_CLICKED remember"); }
  afx_msg void OnRowText(NMHDR* header, LRESULT* result);
  afx_msg void OnRowChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  afx_msg void OnRowDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWhileOpen(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// Runs the body while the dialog is open and answers the modal loop's waits with the script.
INT_PTR RunOpen(CTestDialog& dialog, std::function<void(CTestDialog&)> body);

}  // namespace window_test
