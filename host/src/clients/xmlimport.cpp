// The host's XML importer (docs/host.md, "Client XML"): the reverse of CltXmlExport and
// DepXmlExport, for the files the module's encrypted XML export writes.
#include "host/clients/xmlimport.h"

#include <ctime>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <afx/msgbox.h>
#include <boost/filesystem/path.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <win32/errors.h>
#include <win32/files.h>

#include "../files/dosfs.h"
#include "host/app/app.h"
#include "host/app/clr.h"
#include "host/app/log.h"
#include "host/app/vekole.h"
#include "host/clients/cltkey.h"
#include "host/clients/names.h"
#include "host/depreciation/dep.h"
#include "host/documents/docref.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "xmltext.h"

namespace {

using boost::property_tree::ptree;

constexpr char kChannel[] = "::xmlimport";
constexpr char kComponentFile[] = "Ciphra.dll";
constexpr char kProgId[] = "ZDEncryption.ComEncryptionObject";
// The importer's temporary files: no file of a client begins with it, so a leftover is never
// taken for one, and the next import into the folder removes it.
constexpr char kTempPrefix[] = "~XI~";
// Exports hold a client's files as base64 text; nothing a client has comes near this.
constexpr std::size_t kMaxExportSize = std::size_t{256} << 20;
constexpr int kExportVersion = 1;

// Why an import does not take place; its text ends the message the person sees.
class ImportFailure : public std::runtime_error {
 public:
  // The text carries no final period, because import() adds one when it shows the message.
  explicit ImportFailure(const CString& why) : std::runtime_error(why.str()) {}
};

// Takes the error code as an argument, so that a caller can save it before clean-up calls
// overwrite the thread's last error.
CString SystemText(DWORD error) {
  const char* text = zd::win32::SystemMessageText(error);
  CString answer;
  answer.Format("%s (error %lu)", text != nullptr ? text : "unknown error", static_cast<unsigned long>(error));
  return answer;
}

// What an export's file name says it holds.
struct ExportName {
  // Decides the password, the root element expected, the folder written to and how the client is
  // registered.
  bool depreciation = false;
  TaxSys sys = tsNone;  // of a client export
  CTaxCID id;
};

// Everything the import expects of the content comes from this name, and ReadFiles later holds the
// content against it. The name is upper-cased first, so "fa_" and ".encr" match in either case.
ExportName ParseName(const CString& fileName) {
  CString upper = fileName;
  upper.MakeUpper();
  const int dot = upper.ReverseFind('.');
  const CString stem = dot < 0 ? upper : upper.Left(dot);
  ExportName name;
  if (dot >= 0 && upper.Mid(dot) == ".ENCR") {
    if (stem.Left(3) == "FA_" && CTaxCID::bIsValCID(stem.Mid(3))) {
      name.depreciation = true;
      name.id = CTaxCID(stem.Mid(3));
      return name;
    }
    // More than four characters means that at least one is left for the ID after the system
    // character and "9US". A stem starting with "19US" gives tsCorporation, and '0' is folded from
    // the legacy system into tsIndividual.
    TaxSys sys = stem.GetLength() > 4 ? tsSysCharToSys(stem[0]) : tsNone;
    if (sys == tsIndividualLegacy) sys = tsIndividual;
    if (sys != tsNone && stem.Mid(1, 3) == "9US" && CTaxCID::bIsValCID(stem.Mid(4))) {
      name.sys = sys;
      name.id = CTaxCID(stem.Mid(4));
      return name;
    }
  }
  throw ImportFailure(fileName + " is not a client XML export (its name is neither <system>9US<ID>.encr nor "
                                 "FA_<ID>.encr)");
}

std::string ReadExport(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) throw ImportFailure(SystemText(GetLastError()));
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw ImportFailure(path + " is a folder");
  // The size comes in two 32-bit halves; the high one must be widened before the shift, or its
  // bits would be lost. The check comes before the file is read into memory.
  const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (size > kMaxExportSize) throw ImportFailure("the file is far larger than any client's export");
  std::string sealed;
  if (!host::ReadWholeFile(path, &sealed)) throw ImportFailure(SystemText(GetLastError()));
  if (sealed.empty()) throw ImportFailure("the file is empty (its export could not be encrypted when it was written)");
  return sealed;
}

// The password the module's export seals each kind with: the client ID and the installation's
// four digits for the client export, the ID alone for the depreciation export.
std::string PasswordOf(const ExportName& name) {
  const std::string id = name.id.GetString().str();
  if (name.depreciation) return id;
  // A profile that is not loaded and one without a suffix end the same way: the import stops here
  // instead of trying the ID alone.
  const std::string suffix = host::Profile::IsLoaded() ? host::Profile::Current().secrets.xmlPasswordSuffix : "";
  if (suffix.empty()) throw ImportFailure("this installation has no XML password suffix (security.ini)");
  return id + suffix;
}

std::string Open(const std::string& sealed, const std::string& password) {
  // The -1 leaves out the terminating zero, which would otherwise become part of the file name.
  // Widening character by character is enough because the name is plain ASCII.
  const std::wstring component(kComponentFile, kComponentFile + sizeof kComponentFile - 1);
  VEKOleObject encryption;
  if (!encryption.attach(vekdll::ClrInterface::createObject(boost::filesystem::path(component), kProgId, nullptr)))
    throw ImportFailure("the encryption component Ciphra.dll cannot be used");
  const OParam plain = encryption.call("Decrypt", {sealed, password});
  if (plain.IsError())
    throw ImportFailure("the file does not open with this installation's password: it was written by another "
                        "installation, or it was changed");
  return plain.strRep();
}

struct ExportFile {
  CString name;
  std::string bytes;
};

// Whether a file of an export is one of that client's own files, a plain name in its folder:
// "<system character><fnm5><kind>.<state>9" for the client, "D<fnm5>..." for its depreciation.
bool BelongsTo(const CString& name, const ExportName& of) {
  // The length is tested before name[8] is read. One system character, five of the base name and
  // two of the kind put the dot at index 8.
  if (!CDocRef::IsPlainName(name) || name.GetLength() < 10 || name[8] != '.') return false;
  if (name.Mid(1, 5).CompareNoCase(of.id.GetCltFNmBase()) != 0) return false;
  if (of.depreciation) return name[0] == 'D' || name[0] == 'd';
  // Two state letters and the year digit after the dot make exactly 12 characters, with the digit
  // at index 11.
  return name.GetLength() == 12 && name[11] == host::kYearDigit && tsSysCharToSys(name[0]) != tsNone;
}

// Checks the header first, then each file, then that the set is complete. Nothing is written to
// disk here, so a refused export leaves the client's files as they were.
std::vector<ExportFile> ReadFiles(const ptree& tree, const ExportName& name) {
  const char* rootName = name.depreciation ? "zandrelDepreciation" : "zandrelClient";
  const auto root = tree.get_child_optional(rootName);
  // The root element must be the only node at the top of the document.
  if (!root || tree.size() != 1)
    throw ImportFailure(CString("the export holds no ") + (name.depreciation ? "depreciation" : "client") + " data");
  // Boost keeps attributes under "<xmlattr>". A missing or unreadable version counts as 0 and is
  // refused like a wrong one.
  if (root->get<int>("<xmlattr>.version", 0) != kExportVersion)
    throw ImportFailure("the export is of a version this installation cannot read");
  const CString id(root->get<std::string>("id", "").c_str());
  if (id.CompareNoCase(name.id.GetString()) != 0)
    throw ImportFailure("the export is of client " + id + ", not of " + name.id.GetString() + " as its name says");
  if (!name.depreciation && root->get<int>("system.<xmlattr>.value", -1) != static_cast<int>(name.sys))
    throw ImportFailure("the export's tax system is not the one its name says");

  std::vector<ExportFile> files;
  std::set<std::string> seen;
  for (const ptree::value_type& element : *root) {
    if (element.first != "file") continue;
    ExportFile file;
    file.name = element.second.get<std::string>("<xmlattr>.name", "").c_str();
    if (!BelongsTo(file.name, name)) throw ImportFailure("the export holds a file \"" + file.name + "\" that is not the client's");
    // The set compares upper-cased names, so two entries that differ only in case count as the
    // same file; otherwise the later one could replace the earlier.
    CString upper = file.name;
    upper.MakeUpper();
    if (!seen.insert(upper.str()).second) throw ImportFailure("the export holds " + file.name + " twice");
    // The order of the tests matters: FromBase64 fills file.bytes before the size is compared. The
    // default of size + 1 can never match, so a missing size attribute counts as damage.
    if (element.second.get<std::string>("<xmlattr>.encoding", "") != "base64" ||
        !host::xml::FromBase64(element.second.data(), &file.bytes) ||
        element.second.get<std::size_t>("<xmlattr>.size", file.bytes.size() + 1) != file.bytes.size())
      throw ImportFailure("the content of " + file.name + " in the export is damaged");
    files.push_back(std::move(file));
  }
  if (name.depreciation) {
    if (files.empty()) throw ImportFailure("the export holds no depreciation files");
    return files;
  }
  // A client export must contain the general file of the system its name gives; a depreciation
  // export only has to contain some file.
  const CString general = host::StdFileName(name.sys, name.id, host::kGeneralKind);
  bool hasGeneral = false;
  for (const ExportFile& file : files) hasGeneral = hasGeneral || file.name.CompareNoCase(general) == 0;
  if (!hasGeneral) throw ImportFailure("the export holds no general file " + general);
  return files;
}

std::vector<ExportFile> ParseExport(const std::string& xml, const ExportName& name) {
  // Parser errors derive from ptree_error and are turned into the one failure type that import()
  // catches. An ImportFailure from ReadFiles is no ptree_error and passes through with its own
  // text.
  try {
    ptree tree;
    std::istringstream in(xml);
    boost::property_tree::read_xml(in, tree);
    return ReadFiles(tree, name);
  } catch (const boost::property_tree::ptree_error& error) {
    throw ImportFailure(CString("the export is not readable: ") + error.what());
  }
}

// The client's session lock while its files are replaced; a client that is locked in any way
// (open, in use elsewhere, checked out) is refused.
class ImportLock {
 public:
  // The queries come first because they can tell who holds the client and why. If the constructor
  // throws, the destructor does not run, so a lock held by someone else is not released by
  // mistake.
  ImportLock(const CTaxCID& id, bool depreciation) : m_id(id) {
    ITaxApp* app = wtxGetApp();
    CString owner;
    CString reason;
    if (app->QueryClientLock(id.GetData(), &owner, &reason))
      throw ImportFailure(reason.IsEmpty() ? "client " + id.GetString() + " is open or in use by " + owner
                                           : "client " + id.GetString() + " is locked by " + owner + " (" + reason + ")");
    // Without a depreciation application there is nobody to ask, and the check is skipped.
    IDepApp* dep = wdpGetApp();
    if (depreciation && dep != nullptr && dep->QueryClientLock(id.GetData(), &owner, &reason))
      throw ImportFailure("the depreciation data of " + id.GetString() + " is in use by " + owner);
    // The query and the lock are separate calls, so the lock can still fail after the query found
    // nothing; its result is checked for that reason.
    if (!app->LockClient(id.GetData(), nullptr)) throw ImportFailure("client " + id.GetString() + " cannot be locked");
  }
  ~ImportLock() { wtxGetApp()->UnlockClient(m_id.GetData()); }
  // A copy would unlock the client a second time, possibly while the first lock is still needed.
  ImportLock(const ImportLock&) = delete;
  ImportLock& operator=(const ImportLock&) = delete;

 private:
  CTaxCID m_id;
};

// The name the data location knows the client by, when it holds it already.
std::optional<CString> Existing(const ExportName& name) {
  // An empty result means that there is nothing to ask about, and the import goes ahead without a
  // question.
  if (name.depreciation) {
    CDepCltKey key;
    if (!key.bAttach(CDepCID(name.id), VEKDataType::CVekDate(), 0)) return std::nullopt;
    return CString("The depreciation data of ") + name.id.GetString();
  }
  CTaxCltKey key;
  if (!key.bAttach(name.id, false)) return std::nullopt;
  return "Client " + name.id.GetString() + " (" + key.GetName() + ")";
}

void RemoveLeftovers(const CString& folder) {
  for (auto it = VEKFile::beginFiles(folder + kTempPrefix + "*"); it != VEKFile::endFiles(); ++it)
    VEKFile::Remove(it.path());
}

// Every file under its temporary name first, then all renamed into place.
void WriteInPlace(const CString& folder, const std::vector<ExportFile>& files) {
  if (!VEKFile::MkdirAll(folder)) throw ImportFailure("the folder " + folder + " cannot be made: " + SystemText(GetLastError()));
  RemoveLeftovers(folder);
  // All targets are checked before anything is written, so one read-only file or a folder of the
  // same name stops the import while the old files are still whole. A target that does not exist
  // yet is fine.
  for (const ExportFile& file : files) {
    const DWORD attributes = GetFileAttributesA(folder + file.name);
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw ImportFailure(folder + file.name + " is a folder");
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw ImportFailure(folder + file.name + " is read-only");
  }
  std::vector<CString> temps;
  for (const ExportFile& file : files) {
    // The temporary file lies in the target folder itself, so that putting it in place needs no
    // copy from another volume.
    const CString temp = folder + kTempPrefix + file.name;
    if (!host::WriteWholeFile(temp, file.bytes.data(), file.bytes.size())) {
      // The error is saved first, since the removals below may change it. The file that failed is
      // not in temps yet and may be partly written, so it is removed separately.
      const DWORD error = GetLastError();
      for (const CString& written : temps) VEKFile::Remove(written);
      VEKFile::Remove(temp);
      throw ImportFailure(folder + file.name + " cannot be written: " + SystemText(error));
    }
    temps.push_back(temp);
  }
  // From here on nothing is undone: files already replaced keep their new content. If the third of
  // five fails, i is 2 and the message says "after 2 of 5 files were replaced", while the
  // temporary files after it are removed.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (host::ReplaceWith(temps[i], folder + files[i].name)) continue;
    const DWORD error = GetLastError();
    for (std::size_t k = i + 1; k < temps.size(); ++k) VEKFile::Remove(temps[k]);
    CString done;
    done.Format("after %d of %d files were replaced, ", static_cast<int>(i), static_cast<int>(files.size()));
    throw ImportFailure(done + folder + files[i].name + " could not be: " + SystemText(error));
  }
}

// The host's lists know the client as its files now are; its history says where they came from.
void Register(const ExportName& name, const CString& path) {
  // The key is attached again after the files are in place, so that the list gets what they say
  // now. If that fails, the function just returns and the import still counts as done. Only a
  // client import leaves an event in the history.
  if (name.depreciation) {
    CDepCltKey key;
    if (key.bAttach(CDepCID(name.id), VEKDataType::CVekDate(), 0)) CDep::DCltList().SetClt(key);
    return;
  }
  CTaxCltKey key;
  if (!key.bAttach(name.id, name.sys)) return;
  CTax::inst().CltList()->SetClt(key);
  CEventData event(CEventIDList::Restore, static_cast<__time64_t>(std::time(nullptr)));
  event.addWhat(CString("From XML export ") + path);
  key.AddEvent(event);
}

}  // namespace

XMLImporter::XMLImporter(const CString& description, bool bReplaceWithoutAsking)
    : m_strDescription(description), m_bReplaceWithoutAsking(bReplaceWithoutAsking) {}

bool XMLImporter::import(const CString& path) {
  // Clears the text of an earlier import, so that after a success no old error remains.
  m_strError.Empty();
  try {
    const ExportName name = ParseName(vek_core_library::Path(path).fnm_ext());
    // The name comes first because the password depends on it. Reading from the inside out, the
    // file is read, opened with the password, then parsed and checked. C++ leaves open which of
    // ReadExport and PasswordOf runs first, so when both would fail, either message may appear.
    const std::vector<ExportFile> files = ParseExport(Open(ReadExport(path), PasswordOf(name)), name);
    const CString folder = name.depreciation ? host::ClientDepFolder(name.id) : host::ClientDataFolder(name.id);
    if (folder.IsEmpty()) throw ImportFailure("there is no current data location");
    // The lock is held to the end of the try block, through the question, the writing and the
    // registration, so the client should not be opened while the question waits for its answer.
    const ImportLock lock(name.id, name.depreciation);
    // Only files named in the export are replaced; others in the folder stay. The second button,
    // No, is the default, so pressing Enter changes nothing. A refusal returns false with
    // m_strError set, but shows no error message.
    if (const std::optional<CString> existing = Existing(name); existing && !m_bReplaceWithoutAsking) {
      const CString question = *existing + " is already in the data location.\nReplace its files with those of " +
                               m_strDescription + "?";
      if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        m_strError = *existing + " was left as it is";
        vek_core_library::dbg::log(kChannel) << path << ": " << m_strError;
        return false;
      }
    }
    WriteInPlace(folder, files);
    Register(name, path);
    vek_core_library::dbg::log(kChannel) << "imported " << files.size() << " files of " << m_strDescription << " from "
                                         << path << " into " << folder;
    return true;
  } catch (const ImportFailure& failure) {
    // Only ImportFailure is handled here; other exceptions, such as std::bad_alloc, go on to the
    // caller, with the lock released on the way.
    m_strError = failure.what();
    vek_core_library::dbg::log(kChannel) << "cannot import " << path << ": " << m_strError;
    AfxMessageBox("Cannot import " + m_strDescription + " from " + path + ":\n" + m_strError + ".",
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
}
