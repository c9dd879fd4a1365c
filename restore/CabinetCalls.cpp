/*
 * Wraps the cabinet's automation calls in plain functions and turns their answers into strings,
 * rows and dates. A reading creates an object, sets its data or extraction path, chooses an owner
 * with InitWithDate and then asks for versions or extracts one. Lists arrive as tab-separated text
 * and go through SplitAtTabs; the client table arrives as a VARIANT and goes through
 * ReadClientTable. The folder named by an extraction is to be tested with IsExtractionFolder
 * before it is used. The functions keep no state of their own: what was set before lives in the
 * object passed in.
 */
#include "restore/CabinetCalls.h"

#include <tuple>

#include <ole/oledate.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "host/files/files.h"

namespace cabinet {

namespace {

// Has to agree with the three element types of the vector in ReadClientTable and with the fields
// of ClientRow.
constexpr int kClientTableColumns = 3;
constexpr int kVersionListFlag = 0;
constexpr int kPasswordTries = 1;

OParamList Params(std::initializer_list<OParam> params) { return OParamList(params); }

}  // namespace

bool Create(VEKOleObject& object, const char* name) { return object.create(name, VEKOle::Cabinet, -1); }

void UseDataPath(VEKOleObject& object, const CString& dataPath) {
  object.call("setMiscOption", Params({OParam("use_data_path"), OParam(dataPath)}));
}

void UseExtractionPath(VEKOleObject& reader, const CString& folder) {
  reader.call("setMiscOption", Params({OParam("extraction_path"), OParam(folder)}));
}

bool InitWithDate(VEKOleObject& reader, LPCTSTR owner, const VEKDataType::CVekDate& date) {
  return reader.call("initWDate", Params({OParam(owner), OParam(kProductCode), OParam(date)})).intRep() != 0;
}

std::vector<CString> VersionList(VEKOleObject& reader) {
  return SplitAtTabs(reader.call("getVersionList", Params({OParam(kTaxYear), OParam(kVersionListFlag)})).strRep());
}

CString ExtractVersion(VEKOleObject& reader, const CString& version) {
  return CString(reader.call("extractData", Params({OParam(version)})).strRep().c_str());
}

bool VerifyClientPassword(VEKOleObject& reader) {
  return reader.call("verifyClientPassword", Params({OParam(kPasswordTries)})).intRep() != 0;
}

std::vector<CString> OwnersWithVersions(VEKOleObject& application) {
  return SplitAtTabs(
      application.call("getArchiveCltListWVersion", Params({OParam(kProductCode), OParam(kTaxYear)})).strRep());
}

std::vector<ClientRow> ClientTable(VEKOleObject& application, const CString& dataPath) {
  OParam answer = application.call("getArchiveCltListForDisplay_pth",
                                   Params({OParam(kProductCode), OParam(kTaxYear), OParam(dataPath)}));
  // After release() this function owns the VARIANT and must clear it. That waits until the rows
  // have been read, which by then hold their own copies of the texts.
  VARIANT table = answer.release();
  std::vector<ClientRow> rows = ReadClientTable(table);
  VariantClear(&table);
  return rows;
}

namespace {

// The full form of a DOS path with one trailing backslash; empty when it has none.
CString FullFolder(const CString& path) {
  const std::optional<std::string> full = zd::win32::FullDosPath(path.GetString());
  if (!full || !zd::win32::VolumeRoot(*full)) return CString();
  CString folder(full->c_str());
  TermPath(folder, 1);
  return folder;
}

bool IsLinkOrMissing(const CString& path) {
  const DWORD attributes = GetFileAttributesA(path);
  // A plain file counts as missing too, since a folder is required.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool IsExtractionFolder(const CString& folder, const CString& base) {
  if (folder.IsEmpty() || base.IsEmpty()) return false;
  const CString inside = FullFolder(folder);
  const CString root = FullFolder(base);
  if (inside.IsEmpty() || root.IsEmpty() || inside.GetLength() <= root.GetLength() ||
      inside.Left(root.GetLength()).CompareNoCase(root) != 0)
    return false;
  // Every folder from the answer up to (not including) base is a real folder, not a link.
  for (vek_core_library::Path step(inside); step.str().GetLength() > root.GetLength(); --step) {
    CString current = step.str();
    TermPath(current, 0);
    if (IsLinkOrMissing(current)) return false;
    // A root is its own parent, so stepping up would no longer shorten the path and the loop would
    // not end.
    if (step.parent() == step) break;
  }
  return true;
}

CString TemporaryFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof(buffer), buffer);
  // When the buffer is too small the call returns the size it needs, so a length at or above the
  // buffer size is a failure, like zero.
  return length > 0 && length < sizeof(buffer) ? CString(buffer) : CString();
}

VEKDataType::CVekDate GlobalDate() {
  VEKDataType::CVekDate date;
  date.SetDefTaxFYE(kTaxYear);
  return date;
}

std::vector<CString> SplitAtTabs(const std::string& text) {
  std::vector<CString> parts;
  std::size_t start = 0;
  // For "A\t\tB" the first TAB gives "A", the second an empty part, and the rest "B" is added
  // after the loop.
  for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
    parts.emplace_back(text.substr(start, tab - start).c_str());
    start = tab + 1;
  }
  if (start < text.size()) parts.emplace_back(text.substr(start).c_str());
  return parts;
}

std::vector<ClientRow> ReadClientTable(const VARIANT& table) {
  vek_core_library::VariantVector_3<std::string, std::string, double> cells(VT_VARIANT, kClientTableColumns);
  std::vector<ClientRow> rows;
  if (!cells.attach(table)) return rows;
  for (const auto& [id, name, fye] : cells) rows.push_back({CString(id.c_str()), CString(name.c_str()), fye});
  return rows;
}

VEKDataType::CVekDate FiscalYearEndOf(double oleDate) {
  SYSTEMTIME parts{};
  if (!VariantTimeToSystemTime(oleDate, &parts)) return VEKDataType::CVekDate(-1, -1, -1);
  // For example, 43830 gives month 12, day 31, year 2019; a time of day is dropped.
  return VEKDataType::CVekDate(parts.wMonth, parts.wDay, parts.wYear);
}

CCltRef CabinetOnlyClient(const ClientRow& row) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(row.id));
  ref.SetName(row.name);
  ref.SetFYE(FiscalYearEndOf(row.fye));
  return ref;
}

}  // namespace cabinet
