// A selection dialog of the tests' own, built the way the Backup dialog is: the host's client
// double list with its focus panel, and a CDocDblList for documents in the same place. The box
// "&Documents" switches between the two pairs; the commands and notifications of the shared
// buttons, boxes and counters go to the pair that is shown. "Probe" records what is on screen.
#pragma once

#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <afx/window.h>

#include "documents/DocDblList.h"
#include "host/documents/docref.h"
#include "host/ui/lists/cltfocusdbl.h"

namespace selection_test {

enum : int {
  kClientsLeft = 9104,
  kClientsRight = 9105,
  kDocsLeft = 9111,
  kDocsRight = 9112,
  kAvailCount = 9101,
  kHighlightedCount = 9102,
  kSelectedCount = 9103,
  kSelect = 1013,
  kRemove = 1014,
  kSelectAll = 1016,
  kBox1040 = 1006,
  kBox1120 = 1007,
  kBox1065 = 1008,
  kBox1041 = 1009,
  kBoxOther = 1017,
  kPreparer = 1012,
  kModifyEvent = 1004,
  kEventText = 9183,
  kExcludeBox = 9120,
  kRevert = 1018,
  kDocuments = 7451,
  kProbe = 7452,
};
inline constexpr UINT kTemplateId = 7450;

// What the probe saw.
struct Snapshot {
  std::vector<std::string> left, right;            // column 0 of the shown pair
  std::vector<std::string> leftNames, rightNames;  // column 1
  std::vector<std::string> leftHighlighted, rightHighlighted;
  std::string available, highlighted, selected;  // the counters
  std::map<int, bool> enabled;                   // 1, 2, kSelect, kRemove, kSelectAll, kRevert
  int defaultId = 0;
  DWORD docFilter = 0;
  std::string eventText;
  std::string revertText;
};

class CSelectionDlg : public CCltFocusDblLstCtrl {
 public:
  // kindMask: the kinds of documents the document lists offer.
  explicit CSelectionDlg(DWORD kindMask);
  ~CSelectionDlg() override = default;

  std::vector<Snapshot> m_snapshots;
  std::deque<CCltRef> m_chosenClients;  // at OK
  std::deque<CDocRef> m_chosenDocs;     // at OK
  int m_nChosenClients = -1;
  std::deque<CDocRef> m_docRefs;
  std::unique_ptr<CDocDblList> m_pDocList;
  bool m_bDocuments = false;
  std::function<void(CSelectionDlg&)> m_afterInit;  // runs at the end of OnInitDialog

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override;
  void SaveUMSCInfo() override;
  void DisplayEventDesc() override;

 private:
  void ShowPair();
  bool FromDocList(int id) const { return id == kDocsLeft || id == kDocsRight; }
  void Probe();

  DWORD m_dwKindMask = 0;
};

// What a run of the dialog left behind.
struct Run {
  INT_PTR result = 0;
  std::vector<Snapshot> snapshots;
  std::deque<CCltRef> chosenClients;
  std::deque<CDocRef> chosenDocs;
  std::vector<std::string> transcript;
};

// Runs the dialog (documents of the kinds) with the script; before DoModal, setup may change the
// dialog.
Run RunSelection(const std::string& script, DWORD kindMask = kDocKindAll,
                 const std::function<void(CSelectionDlg&)>& setup = {});

// The client IDs of a client queue.
std::vector<std::string> IdsOf(const std::deque<CCltRef>& clients);

}  // namespace selection_test
