// The calls the restore makes on the cabinet's automation objects, "Application" and
// "ArchiveInterface_Read" (application 201), with their argument orders, and the shapes of their
// answers taken apart. Each call is one step of a reading; a failed one gives an empty or false
// answer and the caller stops the reading it was part of.
//
// The answers are outside input: the client table and every text may be damaged or hostile. The
// readers below never fail on them: a table of another shape gives no rows, texts of any bytes are
// kept as they are (a version text goes back to the cabinet unchanged), and a fiscal year end that
// is no OLE date gives the invalid host date.
#pragma once

#include <string>
#include <vector>

#include <afx/string.h>
#include <ole/variant.h>

#include "host/app/vekole.h"
#include "host/clients/cltref.h"
#include "host/clients/vekdate.h"

namespace cabinet {

inline constexpr char kProductCode[] = "ZD";
inline constexpr int kTaxYear = 2019;
// The owner that stands for the firm's own (non-client) data.
inline constexpr char kGlobalOwner[] = "$GLOBAL";
inline constexpr char kApplicationObject[] = "Application";
inline constexpr char kReaderObject[] = "ArchiveInterface_Read";

// One row of the client table of "getArchiveCltListForDisplay_pth".
struct ClientRow {
  CString id;
  CString name;
  double fye = 0;  // an OLE date
};

// A new object of the cabinet; false when the cabinet is switched off or has no such object.
bool Create(VEKOleObject& object, const char* name);

// "setMiscOption" with "use_data_path" and the data path (either object).
void UseDataPath(VEKOleObject& object, const CString& dataPath);
// "setMiscOption" with "extraction_path" and a folder ("ArchiveInterface_Read").
void UseExtractionPath(VEKOleObject& reader, const CString& folder);
// "initWDate" with the owner, the product code and the date: whether the owner can be read.
bool InitWithDate(VEKOleObject& reader, LPCTSTR owner, const VEKDataType::CVekDate& date);
// "getVersionList" of the owner chosen with InitWithDate.
std::vector<CString> VersionList(VEKOleObject& reader);
// "extractData": the folder the version was extracted into; empty when it was not.
CString ExtractVersion(VEKOleObject& reader, const CString& version);
// "verifyClientPassword" with one try: false when the password was refused.
bool VerifyClientPassword(VEKOleObject& reader);
// "getArchiveCltListWVersion" ("Application"): the owners that have versions.
std::vector<CString> OwnersWithVersions(VEKOleObject& application);
// "getArchiveCltListForDisplay_pth" ("Application") of a data path, read as a client table.
std::vector<ClientRow> ClientTable(VEKOleObject& application, const CString& dataPath);

// Whether an answer of "extractData" names a folder the cabinet made under base (both DOS paths):
// an existing folder strictly inside base, with no link from base down to it. The restore reads
// and renames only inside such a folder, never in a folder the answer names elsewhere.
bool IsExtractionFolder(const CString& folder, const CString& base);
// The Win32 temporary folder, where the cabinet extracts when it is given no folder of its own.
CString TemporaryFolder();

// The date "initWDate" takes for "$GLOBAL": the default tax year end of the tax year.
VEKDataType::CVekDate GlobalDate();

// Splits a list of the cabinet at TAB characters: every TAB ends one part (a TAB right after
// another gives an empty part), and the text after the last TAB is a part only when it is not
// empty ("A\tB\t" gives A and B).
std::vector<CString> SplitAtTabs(const std::string& text);
// The rows of a client table (a two-dimensional safe array of VARIANTs, three columns: client ID,
// name, fiscal year end); none for a value of another shape.
std::vector<ClientRow> ReadClientTable(const VARIANT& table);
// A fiscal year end from an OLE date, split into its year, month and day; a value that is no OLE
// date gives -1 for every part, which is the invalid host date.
VEKDataType::CVekDate FiscalYearEndOf(double oleDate);
// The reference of a client the cabinet holds and the data location does not: the row's ID, name
// and fiscal year end, and the federal entity 99999 of a new reference (shown as "Not in ZD").
CCltRef CabinetOnlyClient(const ClientRow& row);

}  // namespace cabinet
