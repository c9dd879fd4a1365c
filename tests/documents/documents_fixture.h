// Runs of the document status dialog on a fresh copy of the demo firm, with the real products and
// the scripted backend. Document queues are made the way the Backup and Restore dialogs make them
// (CDocList); what a run showed is read from the window model while its windows are there.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "document_lists.h"
#include "host/documents/docref.h"
#include "worker_fixture.h"

namespace documents_test {

using worker_test::Tree;

inline constexpr const char* kDocs = "C:\\ZANDREL\\DOCS\\";
inline constexpr const char* kOffice = "C:\\ZANDREL\\OFFICES\\MAIN\\";
inline constexpr const char* kCabinet = "C:\\STOWCASE\\LOC1\\";
inline constexpr const char* kBackupFolder = "E:\\BK\\";

// What the dialog showed when it closed.
struct DocRun {
  INT_PTR result = 0;
  std::string title;
  std::string documentOf;  // 9154
  std::string copyingFrom;  // 9151
  std::string copyingTo;    // 9152
  std::string button;       // 2
  int progress = 0;
  int rangeHigh = 0;
  std::vector<std::string> columns;            // of list 9153
  std::vector<std::vector<std::string>> rows;  // its cells, as the list shows them
  std::vector<std::string> documentOfSeen;     // 9154 as the run pumped, each text once in a row
  std::vector<std::string> transcript;
  std::vector<std::string> messages;
  std::vector<std::string> failures;  // GetFailedFiles
  std::vector<std::string> products, documentNames, fileNames;  // the dialog's rows
};

struct DocRunOptions {
  bool backup = true;
  bool cabinet = false;
  int category = 1;
  bool autoClose = false;
  // What the person does before answering a message box (such as putting a new disk in).
  std::function<void(const zd::ui::MessageBoxRequest&)> beforeAnswer;
};

class DocumentsTest : public worker_test::WorkerTest {
 protected:
  static std::deque<CDocRef> FirmDocuments(DWORD mask) { return host::test::FirmDocuments(mask); }
  static std::deque<CDocRef> LocationDocuments(const std::string& folder, DWORD mask, bool oneFolder = false) {
    return host::test::LocationDocuments(folder, mask, oneFolder);
  }

  // Runs the dialog; a rule closes it at "&Done" unless it closes by itself.
  DocRun Run(std::deque<CDocRef> documents, const std::string& source, const std::string& destination,
             const std::string& script = "", DocRunOptions options = {});
  DocRun Backup(const std::deque<CDocRef>& documents, const std::string& destination, const std::string& script = "",
                DocRunOptions options = {});
  DocRun Restore(const std::deque<CDocRef>& documents, const std::string& source, const std::string& script = "",
                 DocRunOptions options = {});

  // Every file of the firm's documents folder and of the user's office.
  Tree FirmDocumentFiles() const;
  // Removes the documents of every kind folder and the office's file.
  void EmptyDocumentFolders() const;
};

}  // namespace documents_test
