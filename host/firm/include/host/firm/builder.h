// The firm builder: writes a whole host profile with a firm in it — drives, a data location with
// clients of several tax systems (return and state files, notes, an encrypted archive, depreciation
// data with prior periods and auxiliary files, an inventory, an export, a read-only file),
// offices, users, documents and settings with an UPDATES folder and a client's XML export, and a
// cabinet root. The content of every file is fixed by the seed, so tests can compare bytes (an XML
// export's plain text is; its encryption draws a fresh salt). docs/host.md describes what it makes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/clients/taxsys.h"
#include "host/clients/vekdate.h"

namespace host::firm {

// One client the builder writes.
struct ClientSpec {
  std::string id;
  std::string name;
  TaxSys sys = tsIndividual;
  TaxEnt entity = teIndividual;
  VEKDataType::CVekDate fye = VEKDataType::CVekDate(12, 31, 2019);
  std::string preparer = "Dana Whitfield";
  std::string prp = "P0100";
  std::vector<std::string> states;  // postal codes of state returns
  std::vector<std::uint32_t> returnFileSizes = {12288, 6144, 3072};  // RT, WK, PR
  DWORD flags = 0;
  bool legacyFiles = false;  // also files under the old 1040 character '0'
  int depPriorPeriods = -1;  // -1: no depreciation data; n >= 0: n prior-period "GT" files
  bool depAuxFiles = false;
  bool inventory = false;
  bool readOnlyFile = false;  // the forms file ("PR") is read-only
  bool exportFile = false;
  // The client's encrypted XML export in the documents folder, as the module's XML export writes
  // it (with the depreciation export when the client has depreciation data).
  bool xmlExport = false;
};

struct FirmOptions {
  std::string folder;        // the profile folder (a Linux path); the drives are made inside it
  std::uint32_t seed = 2019;
  int generatedClients = 0;  // 0: the demo firm's clients; n > 0: n generated clients
  bool removableDrive = false;  // a removable A: of removableCapacity bytes
  std::uint64_t removableCapacity = 1457664;
  bool cabinet = true;
  bool depreciation = true;
};

class FirmBuilder {
 public:
  explicit FirmBuilder(FirmOptions options);

  // Writes the firm and loads its profile (it is the current profile afterwards). Throws
  // std::runtime_error (or host::ProfileError) with a clear message when something cannot be
  // written; the folder must not hold a profile yet.
  void Build();

  const FirmOptions& Options() const { return m_options; }
  const std::vector<ClientSpec>& Clients() const { return m_clients; }

  // The demo firm's clients, and n generated ones (realistic sizes, a third with depreciation).
  static std::vector<ClientSpec> DemoClients();
  static std::vector<ClientSpec> GeneratedClients(int count, std::uint32_t seed);
  // The bytes the builder writes for a client's file: deterministic for (seed, file name, size).
  static std::string Content(std::uint32_t seed, const std::string& fileName, std::uint32_t size);

  // DOS paths of the built firm.
  static constexpr const char* kDataPath = "C:\\ZANDREL\\DATA\\";
  static constexpr const char* kSecondPath = "C:\\ZANDREL\\DEPDATA\\";
  static constexpr const char* kDocumentsPath = "C:\\ZANDREL\\DOCS\\";
  static constexpr const char* kCabinetRoot = "C:\\STOWCASE\\";
  static constexpr const char* kCabinetPath = "C:\\STOWCASE\\LOC1\\";
  static constexpr const char* kBackupDrive = "E:\\";

 private:
  void WriteProfile();
  void WriteFolders();
  void WriteDocuments();
  void WriteClient(const ClientSpec& client);
  void WriteDepreciation(const ClientSpec& client);
  void WriteInventory(const ClientSpec& client);
  void WriteXmlExport(const ClientSpec& client);
  void WriteFile(const std::string& dosPath, const std::string& data);

  FirmOptions m_options;
  std::vector<ClientSpec> m_clients;
};

// `zdhost demo [DIR]`: builds the demo firm into the folder (the default profile folder when empty)
// and reports what it made on out. Returns 0, or 1 with one line on err.
int RunDemo(const std::string& folder, std::ostream& out, std::ostream& err);
// The current data location's clients, one line each: ID, name, system, fiscal year end. Returns
// 0, or 1 with one line on err.
int ListClients(std::ostream& out, std::ostream& err);
// `zdhost clients`: loads the profile in the folder and lists its clients.
int RunClients(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace host::firm
