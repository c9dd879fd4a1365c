// Runs of the client status dialog in MODE_XML_EXPORT on a fresh copy of the demo firm, as the
// Backup dialog starts them, with the real encryption component; what the run wrote is opened
// again with the products' reading side and compared with the host's own XML of the client.
#pragma once

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "host/clients/cltref.h"
#include "products/encryption/sealed_text.h"
#include "worker_fixture.h"

namespace xml_export_test {

inline constexpr const char* kXmlFolder = "E:\\XML\\";

class XmlExportTest : public worker_test::WorkerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Exports the clients of the data location into the folder; DoModal's result. The finished
  // dialog must show no rows, the progress bar at 0, the last client's "Client n of n", the data
  // path as source and the destination given (else the run fails: no rule answers its wait).
  INT_PTR Export(const std::vector<std::string>& ids, const std::string& folder, const std::string& destinationShown);
  INT_PTR ExportClients(const std::deque<CCltRef>& clients, const std::string& folder,
                        const std::string& destinationShown);

  // The installation's password suffix of the client export.
  static std::string Suffix();
  // The host's XML of a client of the data location, and of its depreciation data.
  static std::string ClientXml(const std::string& id);
  static std::string DepreciationXml(const std::string& id);

  // Every line the debug log got since the test began.
  std::string WholeLog() const { return m_wholeLog.str(); }

 private:
  std::ostringstream m_wholeLog;
};

// The plain text of an export file opened with the password (throws OpenError when it does not
// open), and why it does not open.
std::string Decrypted(const std::string& dosPath, const std::string& password);
products::encryption::OpenFailure FailureOf(const std::string& dosPath, const std::string& password);

}  // namespace xml_export_test
