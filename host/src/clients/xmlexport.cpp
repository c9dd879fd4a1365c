// The XML of a client's own data and of its depreciation data (docs/host.md, "Client XML").
#include <string>

#include "host/clients/cltkey.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"
#include "host/depreciation/dep.h"
#include "host/files/cltfiles.h"
#include "host/files/files.h"
#include "xmltext.h"

namespace {

// A file that cannot be read is left out and the export goes on without it. The size is that of
// the raw bytes, not of the base64 text, and the importer compares it with what it decodes.
void WriteFiles(std::ostream& out, const std::vector<CString>& files) {
  for (const CString& file : files) {
    std::string data;
    if (!host::ReadWholeFile(file, &data)) continue;
    out << "  <file name=\"" << host::xml::Escape(vek_core_library::Path(file).fnm_ext().str()) << "\" size=\""
        << data.size() << "\" encoding=\"base64\">" << host::xml::Base64(data) << "</file>\n";
  }
}

// Only the text is escaped; the element name goes out as given and must already be a valid XML
// name.
void WriteText(std::ostream& out, const char* element, const CString& text) {
  out << "  <" << element << ">" << host::xml::Escape(text.str()) << "</" << element << ">\n";
}

}  // namespace

// The importer checks the root's name and version, the id and the system's value before it accepts
// the files, so a change to these must be made on both sides. The other elements are not read back
// there.
std::stringstream CltXmlExport::refreshStream() const {
  std::stringstream out;
  const CTaxClt& c = m_client;
  out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zandrelClient version=\"1\">\n";
  WriteText(out, "id", c.GetCltID().GetString());
  WriteText(out, "name", c.GetName());
  out << "  <system value=\"" << static_cast<int>(c.GetSys()) << "\">" << host::xml::Escape(lpstrSysToStr(c.GetSys()))
      << "</system>\n";
  // An entity without a row in the table is written as a blank, with its number still in the
  // attribute.
  out << "  <entity value=\"" << static_cast<int>(c.GetFedEnt()) << "\">"
      << host::xml::Escape(std::string(1, cFedEntToChar(c.GetFedEnt()))) << "</entity>\n";
  out << "  <fye>" << host::xml::IsoDate(c.GetFYE().GetValue()) << "</fye>\n";
  WriteText(out, "preparer", c.GetPrep());
  WriteText(out, "prp", c.GetPRP());
  for (int kind = 0; kind < CCltRef::kDateKinds; ++kind)
    out << "  <date kind=\"" << kind << "\">" << host::xml::IsoDate(c.GetDate(kind).GetValue()) << "</date>\n";
  for (int kind = 0; kind < CCltRef::kDateTimeKinds; ++kind)
    out << "  <dateTime kind=\"" << kind << "\">" << c.GetDateTime(kind) << "</dateTime>\n";
  out << "  <flags>" << c.GetBM() << "</flags>\n";
  std::vector<CString> returnFiles;
  // A client that is not attached gets its descriptive elements but no files.
  if (c.IsAttached()) {
    // The return files only: the archive packs them again, the export is the host's own.
    for (const CString& file : host::StandardFiles(c.GetDataPath(), c.GetCltID(), "??")) {
      CString name;
      VEKFile::SplitPath(file, nullptr, &name);
      // ZIP names must be ruled out first, because they start with a digit and digits such as '1'
      // and '4' are system characters too. The second test drops files starting with 'D' or 'C',
      // which belong to no system.
      if (!host::IsZipFileName(name, nullptr) && tsSysCharToSys(name[0]) != tsNone) returnFiles.push_back(file);
    }
  }
  WriteFiles(out, returnFiles);
  out << "</zandrelClient>\n";
  return out;
}

std::stringstream DepXmlExport::writeStream() const {
  std::stringstream out;
  const CDepClt& d = m_client;
  WDGenRec record;
  d.ReadDepGN(&record);
  out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zandrelDepreciation version=\"1\">\n";
  WriteText(out, "id", d.GetCID().GetString());
  WriteText(out, "name", d.GetName());
  out << "  <fye>" << host::xml::IsoDate(record.GetFYE().GetValue()) << "</fye>\n";
  out << "  <periodEnd>" << host::xml::IsoDate(record.GetPeriodEnd().GetValue()) << "</periodEnd>\n";
  out << "  <firstPeriodEnd>" << host::xml::IsoDate(record.GetFirstPeriodEnd().GetValue()) << "</firstPeriodEnd>\n";
  std::vector<CString> files;
  if (d.IsAttached()) {
    // Depreciation files are found by name alone: 'D', the ID's base name, two more characters and
    // whatever extension.
    const CString pattern = d.GetDataPath() + "D" + d.GetCID().GetCltFNmBase() + "??.*";
    for (VEKFile::iterator it = VEKFile::beginFiles(pattern); it != VEKFile::endFiles(); ++it) files.push_back(it.path());
  }
  WriteFiles(out, files);
  out << "</zandrelDepreciation>\n";
  return out;
}
