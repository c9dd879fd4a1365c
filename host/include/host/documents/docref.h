// CDocRef: one document of the firm's documents and settings, as the Backup and Restore dialogs
// list it, copy it and hand it to the cabinet: a product text, a name, a kind, and the records of
// its source files. Each record knows its place, the path relative to a documents folder laid out
// as docs/host.md ("Documents and settings") describes, so that a backup keeps it and a restore
// puts it back where it came from.
#pragma once

#include <vector>

#include <afx/string.h>

#include "host/clients/taxsys.h"

// Document kinds; a document has one, and lists are built for a mask of them.
inline constexpr DWORD kDocKindDocuments = 0x01;
inline constexpr DWORD kDocKindSystemSettings = 0x02;
inline constexpr DWORD kDocKindProductSettings = 0x04;
inline constexpr DWORD kDocKindDataMining = 0x08;
inline constexpr DWORD kDocKindClientXml = 0x10;
inline constexpr DWORD kDocKindAll = 0x1F;

// The folders of a documents folder (and of a backup location, which is laid out the same way).
namespace host::docs {
inline constexpr char kLettersFolder[] = "LETTERS";    // documents
inline constexpr char kSysDataFolder[] = "$SYSDATA";   // system settings
inline constexpr char kProductsFolder[] = "PRODUCTS";  // product settings
inline constexpr char kMiningFolder[] = "MINING";      // data-mining documents
inline constexpr char kUpdatesFolder[] = "UPDATES";    // the "Updates" document
inline constexpr char kOfficesFolder[] = "OFFICES";    // "Office listing" (COfficeIO::s_strOfficeDir_)
}  // namespace host::docs

class CDocRef {
 public:
  // Types of source-file records.
  static constexpr int kCopiedFile = 1;  // copied as it is
  static constexpr int kXmlExport = 5;   // a client XML export: imported, never copied

  struct srcfileinfo {
    int type = kCopiedFile;
    CString path;   // the file, a full DOS path
    CString label;  // "<<kind>>document name"
    CString place;  // relative to a documents folder: "LETTERS\ENGAGE.DOC", "$SYSDATA\SYSTEM.INI"
  };

  CDocRef() = default;
  CDocRef(const CString& prod, const CString& name, DWORD kind, TaxSys sys = tsNone);

  // "Zandrel" for the firm's own documents, "Zandrel 1040" for a product, "1040 - OH" for a
  // state product (the state at characters 7 and 8 when the system's name has four characters).
  const CString& GetProd() const { return m_strProd; }
  const CString& GetName() const { return m_strName; }
  DWORD GetKind() const { return m_dwKind; }
  // The tax system of a product's document; tsNone for the firm's own.
  TaxSys GetSys() const { return m_sys; }
  const std::vector<srcfileinfo>& GetSrcFiles() const { return m_srcFiles; }
  void AddSrcFile(const srcfileinfo& file) { m_srcFiles.push_back(file); }

  // Where a file of the document goes, a full DOS path; "" when it has no such place.
  // - With a destination folder (a backup, or a restore into a given folder): the folder + the
  //   record's place.
  // - A restore without one: the file's own place in the firm's folders (CTaxSysIO::GetBaseDir):
  //   "$SYSDATA\..." below base folder 6, "OFFICES\..." below base folder 3, anything else below
  //   the documents and settings folder. A client XML export has no own place (it is imported).
  // - A backup without one: "".
  // The place must be plain names only, and the result never leaves the folder it is put under.
  // Unless bNameOnly is set, the folders on the way are made.
  CString CreateDstFile(const srcfileinfo& file, bool bNameOnly, BOOL bBackup, const char* destinationFolder) const;

  // Whether a place is a relative path of plain names ("A\B.TXT"): no empty name, no "." or "..",
  // no drive, no wildcard or reserved character, no name ending in a dot or a blank.
  static bool IsPlainPlace(LPCTSTR place);
  // Whether one name found on disk is plain in that sense.
  static bool IsPlainName(LPCTSTR name);

 private:
  CString m_strProd;
  CString m_strName;
  DWORD m_dwKind = 0;
  TaxSys m_sys = tsNone;
  std::vector<srcfileinfo> m_srcFiles;
};
