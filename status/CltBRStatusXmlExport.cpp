// The encrypted XML export of the current client (MODE_XML_EXPORT): the host's XML of the
// client's return data, and of its depreciation data when it has any, each sealed by the
// encryption component into one file of the XML folder.
#include <fstream>
#include <optional>

#include <afx/messages.h>
#include <afx/thread.h>
#include <win32/paths.h>

#include "host/app/app.h"
#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/clients/taxsys.h"
#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "status/CltBRStatus.h"
#include "status/EncryptText.h"

namespace {

constexpr const char* kLogChannel = "::import";
constexpr const char* kExtension = ".encr";
constexpr const char* kClientExportYear = "9";
constexpr const char* kClientExportState = "US";
constexpr const char* kDepreciationPrefix = "FA_";

// The installation's four digits that follow the client ID in the client export's password (the
// party that reads the exports uses the same setting); empty when the installation has none.
std::string PasswordSuffix() {
  return host::Profile::IsLoaded() ? host::Profile::Current().secrets.xmlPasswordSuffix : std::string();
}

// Replaces the file with exactly the text; an empty text leaves an empty file. A file that cannot
// be opened is not written.
void WriteExportFile(const std::string& dosPath, const std::string& text) {
  const std::optional<std::string> path = zd::win32::DosToLinuxPath(dosPath);
  std::ofstream out;
  if (path) out.open(*path, std::ios::out);
  if (out.is_open()) out << text;
  if (!out.is_open() || !out.flush())
    vek_core_library::dbg::log(kLogChannel) << "exportEncryptedClientDataXML() - cannot write " << dosPath;
}

}  // namespace

std::string CCltBRStatus::exportEncryptedClientDataXML() {
  // The open client's changes must be in its files before they are exported.
  SendMFCCommand(AfxGetMainWnd(), ID_FILE_CLOSE);

  const std::string folder = m_job.m_strDstPath.str();
  if (folder.empty()) return std::string();

  // Without the client's record there is neither an ID to name the files nor data to export.
  CTaxClt client;
  if (!client.bAttach(m_curClient)) {
    vek_core_library::dbg::log(kLogChannel) << "exportEncryptedClientDataXML() - client "
                                            << m_curClient.GetCltID().GetString() << " is not in the data location";
    return std::string();
  }
  const std::string id = client.GetCltID().GetString().str();
  const std::string name = id + kExtension;
  const std::string clientPath =
      folder + cSysToSysChar(client.GetSys()) + kClientExportYear + kClientExportState + name;

  const std::string xml = client.xmlExport()->refreshStream().str();
  std::string encrypted;
  const std::string suffix = PasswordSuffix();
  if (suffix.empty())
    vek_core_library::dbg::log(kLogChannel) << "exportEncryptedClientDataXML() - the installation has no XML password "
                                               "suffix; the client export of "
                                            << id << " is left empty";
  else
    EncryptText(id + suffix, xml, &encrypted);
  WriteExportFile(clientPath, encrypted);

  CDepClt depClient;
  if (depClient.bAttach(CDepCID(id.c_str()), m_curClient.GetFYE(), nullptr, 0)) {
    const std::string depXml = depClient.xmlExport()->writeStream().str();
    EncryptText(id, depXml, &encrypted);
    WriteExportFile(folder + kDepreciationPrefix + name, encrypted);
  }
  return clientPath;
}
