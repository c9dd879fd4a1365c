/*
 * Decides where a document's file is to be written. CreateDstFile first checks every name in the
 * file's place, then picks a root, either the caller's folder or one of the firm's own, and
 * finally makes sure that the resolved path lies below that root. An empty string means there is
 * no acceptable destination.
 */
#include "host/documents/docref.h"

#include <win32/paths.h>

#include <cstring>
#include <optional>

#include <strings.h>

#include "host/documents/taxsysio.h"
#include "host/files/files.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The first name of a place, and the rest after its separator.
void SplitFirst(const CString& place, CString* first, CString* rest) {
  int cut = 0;
  while (cut < place.GetLength() && !IsSeparator(place[cut])) ++cut;
  *first = place.Left(cut);
  *rest = cut < place.GetLength() ? place.Mid(cut + 1) : CString();
}

// The full path of relative below root, only when it stays below it.
std::optional<CString> Below(const CString& root, const CString& relative) {
  const auto rootFull = zd::win32::FullDosPath(root.str());
  if (!rootFull) return std::nullopt;
  CString base(*rootFull);
  // The closing separator matters for the prefix test: without it, "C:\Database\x" would count as
  // lying below "C:\Data". The length test also refuses the root itself.
  TermPath(base, 1);
  const auto full = zd::win32::FullDosPath((base + relative).str());
  if (!full || full->size() <= static_cast<std::size_t>(base.GetLength()) ||
      strncasecmp(full->c_str(), base, static_cast<std::size_t>(base.GetLength())) != 0)
    return std::nullopt;
  return CString(*full);
}

// The firm's folder a place belongs to, and the place's part below it.
CString OwnRoot(const CString& place, CString* relative) {
  // System data and office places lose their first folder, since the root returned already stands
  // for it. Other places are kept whole below the documents folder. The root is empty while no
  // profile is loaded.
  CString first;
  CString rest;
  SplitFirst(place, &first, &rest);
  if (first.CompareNoCase(host::docs::kSysDataFolder) == 0) {
    *relative = rest;
    return CTaxSysIO::GetBaseDir(CTaxSysIO::kSysDataDir, tsNone, "SU");
  }
  if (first.CompareNoCase(host::docs::kOfficesFolder) == 0) {
    *relative = rest;
    return CTaxSysIO::GetBaseDir(CTaxSysIO::kOfficeDir, tsNone, "SU");
  }
  *relative = place;
  return CTaxSysIO::GetBaseDir(CTaxSysIO::kDocumentsDir, tsNone, "SU");
}

}  // namespace

CDocRef::CDocRef(const CString& prod, const CString& name, DWORD kind, TaxSys sys)
    : m_strProd(prod), m_strName(name), m_dwKind(kind), m_sys(sys) {}

bool CDocRef::IsPlainName(LPCTSTR name) {
  if (name == nullptr || *name == '\0') return false;
  const std::size_t length = std::strlen(name);
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (name[length - 1] == '.' || name[length - 1] == ' ') return false;  // Windows would drop them
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char ch = static_cast<unsigned char>(name[i]);
    // Refusing the colon rules out drive letters, and refusing both separators keeps the name to
    // one path component.
    if (ch < 0x20 || std::strchr("\\/:*?\"<>|", ch) != nullptr) return false;
  }
  return true;
}

bool CDocRef::IsPlainPlace(LPCTSTR place) {
  if (place == nullptr) return false;
  const CString text(place);
  // Running up to and including the length lets a trailing separator count: "a\" yields "a" and
  // then an empty name, which fails. An empty place fails the same way.
  for (int start = 0; start <= text.GetLength();) {
    int end = start;
    while (end < text.GetLength() && !IsSeparator(text[end])) ++end;
    if (!IsPlainName(text.Mid(start, end - start))) return false;  // an empty name too
    start = end + 1;
  }
  return true;
}

// Returns the full path and, unless only the name is wanted, makes the folders leading to it; the
// file itself is not created.
CString CDocRef::CreateDstFile(const srcfileinfo& file, bool bNameOnly, BOOL bBackup,
                               const char* destinationFolder) const {
  if (!IsPlainPlace(file.place)) return CString();
  CString root;
  CString relative = file.place;
  if (destinationFolder != nullptr && *destinationFolder != '\0') {
    root = destinationFolder;
  } else {
    // Backups and XML exports have no folder of the firm to fall back on, so they need
    // destinationFolder.
    if (bBackup || file.type == kXmlExport) return CString();
    root = OwnRoot(file.place, &relative);
  }
  if (root.IsEmpty() || relative.IsEmpty()) return CString();
  const auto destination = Below(root, relative);
  if (!destination) return CString();
  if (!bNameOnly) {
    CString folder;
    VEKFile::SplitPath(*destination, &folder, nullptr);
    VEKFile::MkdirAll(folder);  // a folder that cannot be made shows as a failed copy
  }
  return *destination;
}
