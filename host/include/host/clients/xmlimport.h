// XMLImporter: takes a client's encrypted XML export (docs/host.md, "Client XML") back into the
// current data location — a client export's return files into the client's folder, a depreciation
// export's files into the client's depreciation folder.
//
// An export is opened through the encryption component ("Decrypt") with the password its writer
// used and checked whole before anything is written: its client ID against its file name, every
// file's name (one of that client's own files, a plain name), size and base64 content. Then every
// file is written under a temporary name beside its place ("~XI~" + its name) and, once all are
// written, renamed into place, so the client keeps either its files as they were or those of the
// export; files of the client that the export does not hold stay as they are. A client that is
// locked, open or checked out is not touched. A failure changes nothing; it is shown in a message
// box and logged on "::xmlimport".
#pragma once

#include <afx/string.h>

class XMLImporter {
 public:
  // description names what is imported in the messages ("<<Client XML>>SMITHJ").
  // bReplaceWithoutAsking: a client the data location already holds is replaced without asking;
  // otherwise the person is asked, and No leaves the client as it is.
  XMLImporter(const CString& description, bool bReplaceWithoutAsking);

  // Imports one export file (a DOS path): "<system character>9US<ID>.encr" or "FA_<ID>.encr".
  // True when its files are in place.
  bool import(const CString& path);
  // Why the last import did not take place; "" after one that did.
  const CString& GetError() const { return m_strError; }

 private:
  CString m_strDescription;
  bool m_bReplaceWithoutAsking = false;
  CString m_strError;
};
