// CDocBckupRstrStatus: the modal dialog that backs up or restores documents and settings (template
// 5446, "Restore Status"; "Backup Status" for a backup). It walks the chosen documents one by one,
// showing "Document %d of %d", the file being copied from and to and a progress bar, and lists
// every file it copies with its product, document and file name:
// - a document's source files are copied to the places the host gives them (CDocRef::CreateDstFile):
//   below the destination folder for a backup, back to their own places for a restore;
// - the "Updates" document copies the UPDATES folder of the source into that of the destination,
//   folder by folder;
// - a client XML export is imported through the host's importer (XMLImporter), never copied;
// - a backup to the cabinet hands the whole list to the host service "SaveDocsToStowcase" instead,
//   and the service's calls of CDocBckupRstrToSWHook fill the dialog.
// A file is copied at most once per run (two documents may share it). Nothing is written outside
// the destination folder of a backup or the host's document folders of a restore: a name that
// leaves its folder, or a link below a backup location, is refused.
//
// How a caller runs it (the Backup and Restore dialogs):
//   CDocBckupRstrStatus status(&documents, source, destination, this, bBackup, bCabinet, category);
//   status.m_bAutoClose = TRUE;  // only where the run must close by itself (Send To, Receive From)
//   const INT_PTR result = status.DoModal();
// - documents: the chosen documents, in order; read, never changed, and must live until DoModal
//   returns. Their number is taken at construction.
// - source, destination: folders (DOS paths). A backup: the documents and settings folder and the
//   backup location (or the cabinet data path). A restore: the backup location and the documents
//   and settings folder (placed files go to their own places; the UPDATES folder goes below it).
// - category: 1 Documents, 2 System settings, 3 Product settings, 4 Data Mining (it labels the
//   version a backup to the cabinet stores).
// After DoModal:
// - result IDOK: the dialog closed itself (m_bAutoClose) after the whole run; IDCANCEL: the person
//   closed it with "&Done", or the run was aborted (then m_nEndResult is IDCANCEL too).
// - GetFailedFiles(): the files that were not copied or stored, each "<file>: <reason>" (empty when
//   everything was); the person has been shown them in a message box at the end of the run. A
//   cancelled disk-full prompt ends the run early without a failure of its own; an XML export
//   that cannot be imported is reported by the importer itself and is not among them.
// - m_nTotal, m_nIndex: how many documents were chosen and how far the run got.
#pragma once

#include <deque>
#include <set>
#include <string>

#include <afx/array.h>
#include <afx/commctrl.h>
#include <afx/controls.h>
#include <afx/string.h>

#include "host/documents/docref.h"
#include "host/ui/newlistctrl.h"
#include "host/ui/vekdialog.h"

class CDocBckupRstrStatus : public CVekDialog {
  DECLARE_DYNAMIC(CDocBckupRstrStatus)

 public:
  CDocBckupRstrStatus(std::deque<CDocRef>* documents, const CString& srcPath, const CString& dstPath, CWnd* pParent,
                      BOOL bBackup, bool bCabinet, int category);
  ~CDocBckupRstrStatus() override = default;

  // The list's LVN_GETDISPINFO handler: row r shows document names[r] and file names[r], and in
  // its first column the document's product (after the fiscal-state rule) or, for an update
  // file, its name. A row outside the rows raises CInvalidArgException.
  virtual void GetDocDispInfo(NMHDR* pNMHDR, LRESULT* pResult);

  // What the copier and the cabinet hook show: the counter, the texts of the file copied from and
  // to (shown at the next UpdateData), and one row per file (sizeHint: LVM_SETITEMCOUNT's hint).
  void ShowDocumentOf(int number, int total);
  void ShowCopying(const CString& from, const CString& to);
  void AddFileRow(int sizeHint, const CString& product, const CString& document, const CString& fileName);
  // A file that was not copied or stored, and why.
  void AddFailure(const CString& file, const CString& reason);
  const CStringArray& GetFailedFiles() const { return m_failures; }

  // The text a source file's label shows in the "Document" column: what follows ">>" when the
  // label holds both "<<" and ">>", else the whole label.
  static CString DocumentText(const CString& label);
  // The "Product" column's text of a product: "OH" (from "HO" or "OI"), "NK" (from "JN" or "NK")
  // and "OC" (from "OD") at positions 7 and 8, with " fiscal" appended; others as they are.
  static CString DisplayedProduct(const CString& product);

  // Members in the order the dialog keeps them.
  CString m_strCopyingFrom;  // edit 9151
  CString m_strCopyingTo;    // edit 9152
  CString m_strDocumentOf;   // static 9154
  CProgressCtrl m_progress;  // 9155
  int m_nContinue = 1;       // 0 once the run must stop before the next document
  BOOL m_bBackup = FALSE;
  BOOL m_bAutoClose = FALSE;  // set by callers: press OK by itself when the run is done
  bool m_bCabinet = false;
  int m_nCategory = 0;
  int m_nTotal = 0;
  int m_nIndex = 0;
  int m_nEndResult = 0;  // IDCANCEL after a confirmed abort
  CDocRef m_curDocument;
  std::deque<CDocRef>* m_pDocuments = nullptr;  // not owned
  CString m_strSrcPath;
  CString m_strDstPath;
  CNewListCtrl m_list;  // 9153
  CStringArray m_products;       // per row
  CStringArray m_documentNames;  // per row
  CStringArray m_fileNames;      // per row
  DWORD m_dwSecPerCluster = 0;
  DWORD m_dwBytesPerSector = 0;
  DWORD m_dwFreeClusters = 0;
  DWORD m_dwTotalClusters = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDoDocumentProcess(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The copier (DocBckupRstrStatusCopy.cpp).
  bool CopyDocumentFiles();
  bool CopyUpdates();
  bool CopyUpdatesFolder(const CString& source, const CString& destination, const CString& shownPrefix, int depth);
  void ImportXmlExport(const CDocRef::srcfileinfo& file);
  // The copy of one file, overwriting, made writable; a failure is added to the failed files.
  void CopyOne(const CString& source, const CString& destination);
  // Whether the destination was copied before in this run (it is remembered otherwise).
  bool AlreadyCopied(const CString& destination);
  // Whether a source may be read and a destination written: no link below the backup location
  // (a backup's destination, a restore's source) on the way. Asked before a file gets its row.
  bool IsSafeCopy(const CString& source, const CString& destination, CString* why) const;
  // For a destination folder on a removable drive: room for the file being copied, or a new disk.
  bool CheckDestinationSpace(const CString& folder);
  bool ReadDiskGeometry(const CString& drive);

  // The hand-off to the cabinet (DocBckupRstrToSWHook.cpp).
  void SaveDocsToCabinet();

  void PumpWaitingMessages();
  void ReportFailures();

  CStringArray m_failures;
  std::set<std::string> m_copied;  // destinations copied in this run, in upper case
};
