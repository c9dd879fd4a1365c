/*
 * Prepares an export folder and a log capture for each test, drives the status dialog through one
 * export with a scripted user, and supplies both sides of the later comparison. ClientXml and
 * DepreciationXml build the expected XML from the attached client, while Decrypted and FailureOf
 * open the files the run wrote.
 */
#include "xml_export_fixture.h"

#include <filesystem>
#include <stdexcept>

#include <ui/scripted.h>

#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "status/CltBRStatus.h"

namespace xml_export_test {

namespace {

// A text in the double quotes of a script.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += (c == '\\' || c == '"') ? std::string{'\\', c} : std::string{c};
  return quoted + "\"";
}

}  // namespace

void XmlExportTest::SetUp() {
  WorkerTest::SetUp();
  host::DebugLog::Attach(&m_wholeLog);
  std::filesystem::create_directories(worker_test::Linux(kXmlFolder));
}

void XmlExportTest::TearDown() {
  // The log holds a pointer to a member of this fixture, so it has to be detached before the
  // object goes.
  host::DebugLog::Detach(&m_wholeLog);
  WorkerTest::TearDown();
}

INT_PTR XmlExportTest::Export(const std::vector<std::string>& ids, const std::string& folder,
                              const std::string& destinationShown) {
  return ExportClients(DataClients(ids), folder, destinationShown);
}

INT_PTR XmlExportTest::ExportClients(const std::deque<CCltRef>& clients, const std::string& folder,
                                     const std::string& destinationShown) {
  // Both numbers are the count, because the finished dialog stands on the last client: two clients
  // give "Client 2 of 2".
  const std::string clientOf = "Client " + std::to_string(clients.size()) + " of " + std::to_string(clients.size());
  // A single rule: its conditions must hold together before button 2 is clicked, and that click
  // lets DoModal return.
  zd::ui::ScriptedBackend backend("when dialog 5444 waits and button 2 reads \"&Done\" and list 9146 rows = 0 and "
                                  "progress 9148 pos = 0 and static 9147 reads " + Quoted(clientOf) +
                                  " and static 9144 reads " + Quoted(worker_test::kData) + " and static 9145 reads " +
                                  Quoted(destinationShown) + ": click 2");
  zd::ui::ScopedBackend scoped(backend);
  CCltBRStatus dialog(clients, worker_test::kData, folder.c_str(), nullptr, true, MODE_XML_EXPORT, true,
                      CEventIDList::BACKUP_ENCRYPTED_XML, false, false, false);
  return dialog.DoModal();
}

std::string XmlExportTest::Suffix() { return host::Profile::Current().secrets.xmlPasswordSuffix; }

std::string XmlExportTest::ClientXml(const std::string& id) {
  CTaxClt client;
  if (!client.bAttach(CTaxCID(id.c_str()), false)) throw std::runtime_error("no client " + id);
  return client.xmlExport()->refreshStream().str();
}

std::string XmlExportTest::DepreciationXml(const std::string& id) {
  CTaxCltKey key;
  CDepClt client;
  // The key is attached first because the second attach needs its GetFYE value; the || skips that
  // attach when the first one fails.
  if (!key.bAttach(CTaxCID(id.c_str()), false) || !client.bAttach(CDepCID(id.c_str()), key.GetFYE(), nullptr, 0))
    throw std::runtime_error("no depreciation data of " + id);
  return client.xmlExport()->writeStream().str();
}

std::string Decrypted(const std::string& dosPath, const std::string& password) {
  return products::encryption::Decrypt(worker_test::ReadFile(dosPath), password);
}

products::encryption::OpenFailure FailureOf(const std::string& dosPath, const std::string& password) {
  try {
    Decrypted(dosPath, password);
  } catch (const products::encryption::OpenError& e) {
    return e.Failure();
  }
  // A file that opens is an error here, so a caller never gets a failure value that did not
  // happen.
  throw std::runtime_error(dosPath + " opened with the password");
}

}  // namespace xml_export_test
