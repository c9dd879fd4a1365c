/*
 * Turns a set of options into a complete firm on disk and offers two commands, one that builds the
 * demo firm and one that prints a client list. The constructor settles the list of client specs,
 * and Build then works through it: profile first, then common folders and documents, then each
 * client with its depreciation and inventory, and the XML exports last. That order matters,
 * because the later steps use DOS paths and settings of the profile loaded at the start. Filler
 * bytes come from Content, which starts a fresh generator for each name, so adding a file leaves
 * the bytes of the others alone. Failed steps throw, and RunDemo turns the exception into one
 * error line and a return code of 1.
 */
#include "host/firm/builder.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <random>
#include <sstream>
#include <stdexcept>

#include <boost/filesystem.hpp>

#include <win32/errors.h>
#include <win32/files.h>

#include "host/app/app.h"
#include "host/clients/cltkey.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"
#include "host/clients/qel.h"
#include "host/depreciation/dep.h"
#include "host/files/cltzip.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "products/encryption/sealed_text.h"

namespace host::firm {

namespace {

namespace fs = boost::filesystem;
using VEKDataType::CVekDate;

// WriteProfile uses this ID twice, for the location entry and for the current data location in the
// settings; the two must agree or the settings would name a location that is not in the profile.
constexpr DWORD kLocationId = 1;
constexpr __time64_t kCreated = 1546300800;  // 2019-01-01 00:00 UTC: fixed, so records compare

// A deterministic generator: std::mt19937's output is fixed by the standard (the distributions
// are not, so none is used).
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : m_engine(seed) {}
  std::uint32_t Next() { return static_cast<std::uint32_t>(m_engine()); }
  // Both bounds are included: Between(16, 256) adds Next() % 241 to 16. It needs low <= high and a
  // range narrower than all 32-bit values, since the full range would wrap the divisor to 0.
  std::uint32_t Between(std::uint32_t low, std::uint32_t high) { return low + Next() % (high - low + 1); }

 private:
  std::mt19937 m_engine;
};

// An FNV-1a hash whose start value is mixed with the seed, so a different seed or a different text
// gives a different stream. The cast to unsigned char keeps bytes above 127 from being
// sign-extended, which would make the result depend on the platform's char.
std::uint32_t SeedOf(std::uint32_t seed, const std::string& text) {
  std::uint32_t hash = 2166136261u ^ seed;
  for (const char ch : text) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
  return hash;
}

// Pads to eight digits, so 0x1f becomes "0000001f" and a key joined from several values has a
// fixed length.
std::string Hex(std::uint32_t value) {
  std::ostringstream text;
  text << std::hex << std::setw(8) << std::setfill('0') << value;
  return text.str();
}

// The number in the message is the thread's last error at the time of the check, so pass the
// result of the Win32-style call directly, with no other such call between.
void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + " (Win32 error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

// The parameter has been moved from by the time the body runs, so the body reads m_options only.
// Nothing is written to disk here; a count of 0 or less selects the demo clients.
FirmBuilder::FirmBuilder(FirmOptions options) : m_options(std::move(options)) {
  m_clients = m_options.generatedClients > 0 ? GeneratedClients(m_options.generatedClients, m_options.seed)
                                             : DemoClients();
}

std::vector<ClientSpec> FirmBuilder::DemoClients() {
  std::vector<ClientSpec> clients;
  // The reference returned points into the vector and the next add may reallocate it, so finish
  // changing one client before adding the next.
  auto add = [&clients](std::string id, std::string name, TaxSys sys, TaxEnt entity) -> ClientSpec& {
    ClientSpec client;
    client.id = std::move(id);
    client.name = std::move(name);
    client.sys = sys;
    client.entity = entity;
    clients.push_back(client);
    return clients.back();
  };
  ClientSpec& smith = add("SMITHJ", "John & Mary Smith", tsIndividual, teIndividual);
  smith.states = {"CA"};
  smith.returnFileSizes = {48128, 16384, 9216};
  smith.depPriorPeriods = 5;
  smith.depAuxFiles = true;
  smith.exportFile = true;
  smith.xmlExport = true;
  ClientSpec& acme = add("ACME01", "Acme Manufacturing Inc", tsCorporation, teCorporation);
  // A fiscal year that ends in June, where the other demo clients keep the December default. Its
  // 11 prior periods reach back month by month to July 2018, the first month of that fiscal year.
  acme.fye = CVekDate(6, 30, 2019);
  acme.returnFileSizes = {204800, 65536, 32768};
  acme.depPriorPeriods = 11;
  acme.inventory = true;
  acme.flags = kCltGroupMember;
  ClientSpec& baker = add("BAKER", "Baker & Sons", tsPartnership, tePartnership);
  baker.states = {"NJ", "NY"};
  baker.readOnlyFile = true;
  baker.preparer = "Lee Ortiz";
  baker.prp = "P0200";
  ClientSpec& delta = add("DELTA-S", "Delta Services Corp", tsSCorporation, teSCorporation);
  // Zero still means depreciation data, only without prior-period files; the default of -1 is what
  // means none.
  delta.depPriorPeriods = 0;
  delta.depAuxFiles = true;
  add("GREENE", "Greene Family Trust", tsFiduciary, teFiduciary);
  ClientSpec& hope = add("HOPE990", "Hope Foundation", tsExempt, teExempt);
  hope.flags = kCltNoAutoOpen;
  add("JONESR", "Estate of Ruth Jones", tsEstate, teEstate);
  add("KLEIN", "Paul Klein", tsGift, teGift);
  ClientSpec& old = add("OLDTIMER", "Walter Oldtimer", tsIndividual, teIndividual);
  old.legacyFiles = true;
  add("PAYROL1", "Corner Bakery Payroll", tsPayroll, teCorporation);
  return clients;
}

std::vector<ClientSpec> FirmBuilder::GeneratedClients(int count, std::uint32_t seed) {
  // kSystems and kEntities are read with the same index, so entry n of one must belong to entry n
  // of the other. A new pair also needs the upper bound of the draw for kind raised from 8.
  static constexpr TaxSys kSystems[] = {tsIndividual, tsCorporation, tsSCorporation, tsPartnership, tsFiduciary,
                                        tsExempt,     tsEstate,      tsGift,         tsEmployeePlan};
  static constexpr TaxEnt kEntities[] = {teIndividual, teCorporation, teSCorporation, tePartnership, teFiduciary,
                                         teExempt,     teEstate,      teGift,         teEmployeePlan};
  static constexpr const char* kStates[] = {"CA", "NY", "TX", "FL", "IL", "PA", "OH", "GA"};
  // One generator serves all clients in turn, so the first clients of a long list equal those of a
  // shorter list with the same seed. Adding, removing or reordering a draw in the loop changes
  // everything drawn after it.
  Rng rng(seed);
  std::vector<ClientSpec> clients;
  for (int i = 0; i < count; ++i) {
    ClientSpec client;
    std::ostringstream id;
    // The first client is C000001. The width is a minimum, so IDs keep seven characters up to
    // client 999999.
    id << "C" << std::setw(6) << std::setfill('0') << (i + 1);
    client.id = id.str();
    client.name = "Client " + std::to_string(i + 1);
    const int kind = static_cast<int>(rng.Between(0, 8));
    client.sys = kSystems[kind];
    client.entity = kEntities[kind];
    // Values in a braced list are evaluated left to right, which keeps the three draws in a fixed
    // order; as arguments of a plain function call they would have none.
    client.returnFileSizes = {rng.Between(8 * 1024, 300 * 1024), rng.Between(4 * 1024, 64 * 1024),
                              rng.Between(2 * 1024, 32 * 1024)};
    // One client in four on average gets a state return. The second draw happens only then, so
    // clients do not all use the same number of draws.
    if (rng.Between(0, 3) == 0) client.states.push_back(kStates[rng.Between(0, 7)]);
    // Goes by position, not by chance: indexes 0, 3, 6 and so on, so 10 clients give four with
    // depreciation. The others keep -1.
    if (i % 3 == 0) {
      client.depPriorPeriods = static_cast<int>(rng.Between(0, 6));
      client.depAuxFiles = rng.Between(0, 1) == 1;
    }
    clients.push_back(client);
  }
  return clients;
}

// Realistic bytes: runs of zeros, of record-like text and of binary values, as return data has.
std::string FirmBuilder::Content(std::uint32_t seed, const std::string& fileName, std::uint32_t size) {
  // The name is part of the seed, so two files with different names get unrelated bytes even when
  // their sizes match. Callers that need distinct content must pass distinct names.
  Rng rng(SeedOf(seed, fileName));
  std::string data(size, '\0');
  std::uint32_t at = 0;
  while (at < size) {
    // The last run is cut to the space that is left, so the writes below never pass the end of the
    // string. A size of 0 skips the loop and gives an empty string.
    const std::uint32_t run = std::min(rng.Between(16, 256), size - at);
    const std::uint32_t kind = rng.Between(0, 2);
    char* out = data.data() + at;
    // Adding 0 to 94 to a space covers the printable ASCII characters from 32 to 126.
    if (kind == 1)
      for (std::uint32_t i = 0; i < run; ++i) out[i] = static_cast<char>(' ' + rng.Between(0, 94));
    else if (kind == 2)
      for (std::uint32_t i = 0; i < run; ++i) out[i] = static_cast<char>(rng.Next() & 0xFF);
    at += run;  // kind 0: the zeros are there already
  }
  return data;
}

void FirmBuilder::WriteFile(const std::string& dosPath, const std::string& data) {
  // The length goes along with the pointer, so zero bytes inside the content are written like any
  // others.
  Require(WriteWholeFile(dosPath.c_str(), data.data(), data.size()), "cannot write " + dosPath);
}

void FirmBuilder::Build() {
  if (m_options.folder.empty()) throw std::runtime_error("no folder for the firm");
  // Checked before anything is written, so an existing profile is left untouched. A build that
  // fails later does not remove what it has already written.
  if (fs::exists(fs::path(m_options.folder) / "zandrel.ini"))
    throw std::runtime_error(m_options.folder + " already holds a profile");
  WriteProfile();
  // The drive letters in the DOS paths used from here on are the volumes of this profile, so it
  // has to be loaded before the folders and files are made.
  Profile::Load(m_options.folder);
  TaxApp::Instance().Reset();
  WriteFolders();
  WriteDocuments();
  for (const ClientSpec& client : m_clients) WriteClient(client);
  // A separate pass after all clients are written, since an export attaches to the finished client
  // and its depreciation data.
  for (const ClientSpec& client : m_clients)
    if (client.xmlExport) WriteXmlExport(client);
}

void FirmBuilder::WriteProfile() {
  const fs::path root(m_options.folder);
  boost::system::error_code error;
  for (const char* drive : {"C", "E", "A"}) fs::create_directories(root / "drives" / drive, error);
  if (error) throw std::runtime_error(m_options.folder + ": cannot be made (" + error.message() + ")");

  Profile profile = Profile::Read(m_options.folder);
  // Relative folders: the profile can be moved or copied whole.
  profile.volumes.push_back({"C:", "drives/C", DRIVE_FIXED, std::nullopt});
  profile.volumes.push_back({"E:", "drives/E", DRIVE_FIXED, std::nullopt});
  // The folder drives/A is made in either case; this option decides whether the profile lists it
  // as a drive with a limited capacity.
  if (m_options.removableDrive)
    profile.volumes.push_back({"A:", "drives/A", DRIVE_REMOVABLE, m_options.removableCapacity});
  profile.locations.push_back({kLocationId, "Main data", kDataPath, kSecondPath, kCabinetPath});
  profile.offices.push_back({"Main Office", "C:\\ZANDREL\\OFFICES\\MAIN\\"});
  profile.offices.push_back({"Branch Office", "C:\\ZANDREL\\OFFICES\\BRANCH\\"});
  profile.users.push_back({"ADMIN", "Firm Administrator",
                           {Privilege::BackupClients, Privilege::RestoreClients, Privilege::OpenClients,
                            Privilege::ManageUsers}});
  profile.users.push_back({"CLERK", "Front Desk", {Privilege::OpenClients}});
  // A reference into the profile, so the assignments below change what profile.Write() saves.
  ProfileSettings& settings = profile.settings;
  settings.documentsPath = kDocumentsPath;
  settings.dataLocation = kLocationId;
  settings.defaultOffice = "Main Office";
  settings.currentUser = "ADMIN";
  // These switches set only what the profile says is present. Which depreciation files are written
  // depends on each client's spec.
  settings.cabinetPresent = m_options.cabinet;
  settings.depreciationPresent = m_options.depreciation;
  settings.fullDepSystem = m_options.depreciation;
  profile.userSettings["ADMIN"].prodFilter = 0xFF;
  profile.userSettings["CLERK"].prodFilter = 0x01;
  profile.SetConfigValue(99999, "SU", "prp:Dana Whitfield", "P0100");
  profile.SetConfigValue(99999, "SU", "prp:Lee Ortiz", "P0201");
  Rng rng(m_options.seed);
  // The prefix is followed by four values of eight hex digits each, 32 digits in all.
  profile.secrets.archiveKey = "zd-" + Hex(rng.Next()) + Hex(rng.Next()) + Hex(rng.Next()) + Hex(rng.Next());
  // Adding 0 to 8999 to 1000 gives 1000 to 9999, so the suffix has four digits whatever is drawn.
  // WriteXmlExport reads it back from the loaded profile.
  profile.secrets.xmlPasswordSuffix = std::to_string(1000 + rng.Between(0, 8999));
  profile.Write();
}

void FirmBuilder::WriteFolders() {
  // The two office folders repeat the paths given to the office entries in WriteProfile; change
  // them together.
  for (const char* folder : {kDataPath, kSecondPath, kDocumentsPath, kCabinetRoot, kCabinetPath,
                             "C:\\ZANDREL\\OFFICES\\MAIN\\", "C:\\ZANDREL\\OFFICES\\BRANCH\\"})
    Require(VEKFile::MkdirAll(folder), std::string("cannot make ") + folder);
  // A folder of the data location that is no client's.
  Require(VEKFile::MkdirAll((std::string(kDataPath) + "TEMP FILES").c_str()), "cannot make a work folder");
  WriteFile(std::string(kDataPath) + "TEMP FILES\\scratch.tmp", Content(m_options.seed, "scratch.tmp", 512));
}

void FirmBuilder::WriteDocuments() {
  const std::string docs = kDocumentsPath;
  // These folders must exist before the files below are written into them; UPDATES\FORMS is a
  // second level that holds a file of its own.
  for (const char* folder : {"LETTERS", "$SYSDATA", "PRODUCTS", "MINING", "UPDATES", "UPDATES\\FORMS"})
    Require(VEKFile::MkdirAll((docs + folder).c_str()), "cannot make " + docs + folder);
  WriteFile(docs + "LETTERS\\ENGAGE.DOC", Content(m_options.seed, "ENGAGE.DOC", 6144));
  WriteFile(docs + "LETTERS\\INVOICE.DOC", Content(m_options.seed, "INVOICE.DOC", 4096));
  WriteFile(docs + "$SYSDATA\\SYSTEM.INI", "[system]\nfirm=Whitfield & Ortiz CPAs\n");
  WriteFile(docs + "$SYSDATA\\PRINT.CFG", Content(m_options.seed, "PRINT.CFG", 1024));
  WriteFile(docs + "PRODUCTS\\1040.SET", Content(m_options.seed, "1040.SET", 2048));
  WriteFile(docs + "PRODUCTS\\1040OH.SET", Content(m_options.seed, "1040OH.SET", 1024));
  WriteFile(docs + "PRODUCTS\\1040OI.SET", Content(m_options.seed, "1040OI.SET", 1024));  // a fiscal-year state
  WriteFile(docs + "PRODUCTS\\1120.SET", Content(m_options.seed, "1120.SET", 2048));
  WriteFile(docs + "MINING\\QUERIES.DM", Content(m_options.seed, "QUERIES.DM", 3072));
  WriteFile(docs + "UPDATES\\UPDATE19.EXE", Content(m_options.seed, "UPDATE19.EXE", 65536));
  WriteFile(docs + "UPDATES\\README.TXT", "Program updates for tax year 2019.\r\n");
  WriteFile(docs + "UPDATES\\FORMS\\F1040.FRM", Content(m_options.seed, "F1040.FRM", 8192));
  // Both offices have a file called OFFICE.DAT of the same size, so Content gets a separate name
  // for each; with the real name the two files would be identical.
  WriteFile("C:\\ZANDREL\\OFFICES\\MAIN\\OFFICE.DAT", Content(m_options.seed, "MAIN.DAT", 512));
  WriteFile("C:\\ZANDREL\\OFFICES\\BRANCH\\OFFICE.DAT", Content(m_options.seed, "BRANCH.DAT", 512));
}

void FirmBuilder::WriteClient(const ClientSpec& spec) {
  const CTaxCID id(spec.id.c_str());
  // Stops before any folder is made for this client, because the folder and file names below are
  // all derived from the ID.
  if (!id.bIsValCID()) throw std::runtime_error("'" + spec.id + "' is not a valid client ID");
  const std::string folder = std::string(kDataPath) + id.CreateCltDir().str() + "\\";
  Require(VEKFile::MkdirAll(folder.c_str()), "cannot make " + folder);

  CCltRef ref;
  ref.SetCltID(id);
  ref.SetName(spec.name.c_str());
  ref.SetFedEnt(spec.entity);
  ref.SetSys(spec.sys);
  ref.SetFYE(spec.fye);
  ref.SetPrep(spec.preparer.c_str());
  ref.SetPRP(spec.prp.c_str());
  // dtDateAddSubMths changes the date it is called on, so each due date starts from its own copy
  // of the year end. For ACME01, June 2019 leads to October 2019 and April 2020.
  CVekDate due = spec.fye;
  ref.SetDate(kDateDue, due.dtDateAddSubMths(4));
  CVekDate extended = spec.fye;
  ref.SetDate(kDateExtendedDue, extended.dtDateAddSubMths(10));
  ref.SetDate(kDateTimeCreated, kCreated);
  ref.SetDate(kDateTimeChanged, kCreated + 86400);
  ref.SetBMVal(spec.flags);
  GeneralRecord record;
  record.SetFrom(ref);
  // Filler for the return-data part of the general record only. Its length is exactly the distance
  // between the two offsets, so the fields set from ref outside that range are not overwritten.
  const std::string returnData = Content(m_options.seed, spec.id + ".record",
                                         GeneralRecord::kReturnDataEnd - GeneralRecord::kReturnDataOffset);
  std::copy(returnData.begin(), returnData.end(), record.Data() + GeneralRecord::kReturnDataOffset);
  const std::string general = folder + StdFileName(spec.sys, id, kGeneralKind).str();
  Require(record.WriteFile(general.c_str()), "cannot write " + general);

  // The federal return goes through the same loop as the states, as its first entry, so a client
  // without state returns still gets its federal files.
  std::vector<std::string> states = {kFederal};
  states.insert(states.end(), spec.states.begin(), spec.states.end());
  for (const std::string& state : states) {
    // Stops at the shorter of the two lists, so a spec may give fewer sizes than there are kinds,
    // and extra sizes are ignored.
    for (std::size_t k = 0; k < spec.returnFileSizes.size() && k < std::size(kReturnKinds); ++k) {
      const std::string name = StdFileName(spec.sys, id, kReturnKinds[k], state.c_str()).str();
      // State files are a quarter of the federal size plus 512 bytes: for SMITHJ, 48128 gives
      // 12032 + 512 = 12544.
      const std::uint32_t size = state == kFederal ? spec.returnFileSizes[k] : spec.returnFileSizes[k] / 4 + 512;
      WriteFile(folder + name, Content(m_options.seed, name, size));
    }
  }
  if (spec.legacyFiles) {
    for (const char* kind : {kGeneralKind, "RT"}) {
      std::string legacy = StdFileName(tsIndividual, id, kind).str();
      // Only the first character, the one for the tax system, differs from the current name. The
      // content is drawn for the changed name, so it is not a copy of the current file.
      legacy[0] = cSysToSysChar(tsIndividualLegacy);
      WriteFile(folder + legacy, Content(m_options.seed, legacy, 4096));
    }
  }
  if (spec.exportFile) {
    const std::string name = qel::CQELExportFileName(id, 'C', CVekDate()).getFileName().str();
    WriteFile(folder + name, Content(m_options.seed, name, 2048));
    // The extension is appended to the whole export name, not put in place of its own, so the two
    // files sit side by side.
    WriteFile(folder + name + ".TXT", "Client export of " + spec.id + " for tax year 2019\r\n");
  }

  CTaxClt client;
  Require(client.bAttach(id, spec.sys), "cannot attach " + spec.id);
  client.AddEvent(CEventData(CEventIDList::Created, kCreated));
  // Free text comes first and the settings section last, so the notes hold both kinds of content.
  const std::string notes = "Notes for " + spec.name + "\nEngagement letter signed.\n[HostAppSettings]\nview=summary\n"
                            "preparer=" + spec.preparer + "\n";
  Require(client.writeCltNotes(notes.c_str()), "cannot write the notes of " + spec.id);

  // The archive packs the return files as they are now.
  CTaxCIDZip zip(folder.c_str(), id, 0);
  // The leading ? accepts any system character, so files under the legacy character fall under the
  // pattern too. After the ID's base come two free characters, and the extension is two free
  // characters and the year digit.
  const CString pattern = CString(folder.c_str()) + "?" + id.GetCltFNmBase() + "??.??" + kYearDigit;
  Require(zip.CompressPattern(pattern, spec.sys, 1), "cannot pack the archive of " + spec.id);

  // Set only after the forms file has been written and packed, since a read-only file refuses
  // further writes.
  if (spec.readOnlyFile) {
    const std::string forms = folder + StdFileName(spec.sys, id, "PR").str();
    Require(SetFileAttributesA(forms.c_str(), FILE_ATTRIBUTE_READONLY), "cannot make " + forms + " read-only");
  }
  if (spec.depPriorPeriods >= 0) WriteDepreciation(spec);
  if (spec.inventory) WriteInventory(spec);

  Require(CTax::inst().CltList()->SetClt(client), "cannot list " + spec.id);
  // Comes after WriteDepreciation, so the key is attached when the client's depreciation files are
  // already on disk.
  if (spec.depPriorPeriods >= 0) {
    CDepCltKey key;
    if (key.bAttach(CDepCID(id), CVekDate(), 0)) CDep::DCltList().SetClt(key);
  }
  client.Detach(1);
}

void FirmBuilder::WriteDepreciation(const ClientSpec& spec) {
  const CDepCID id(spec.id.c_str());
  const std::string folder = std::string(kSecondPath) + id.CreateCltDir().str() + "\\";
  Require(VEKFile::MkdirAll(folder.c_str()), "cannot make " + folder);

  WDGenRec record;
  const CString name(spec.name.c_str());
  // Copies at most the width of the field, so a longer ID or name is cut and cannot run into the
  // next field.
  std::copy(id.GetData(), id.GetData() + std::min(id.GetString().GetLength(), WDGenRec::kIdWidth),
            record.m_data + WDGenRec::kIdOffset);
  std::copy(name.GetString(), name.GetString() + std::min(name.GetLength(), WDGenRec::kNameWidth),
            record.m_data + WDGenRec::kNameOffset);
  record.m_data[WDGenRec::kMethodOffset] = 'M';  // MACRS
  CVekDate first = spec.fye;
  // One month further back than the oldest prior period. SMITHJ has 5, so this is six months
  // before the year end, and the asset count below is 3 + 5 = 8.
  first.dtDateAddSubMths(-(spec.depPriorPeriods + 1));
  record.SetDword(WDGenRec::kPeriodEndOffset, spec.fye.GetValue());
  record.SetDword(WDGenRec::kAssetCountOffset, 3 + static_cast<DWORD>(spec.depPriorPeriods));
  record.SetDword(WDGenRec::kFirstPeriodOffset, first.GetValue());
  record.SetDword(WDGenRec::kFYEOffset, spec.fye.GetValue());
  // Built with an explicit size, because the record is binary and a zero byte would otherwise end
  // the string early. The file is this record followed by 1536 filler bytes.
  std::string general(reinterpret_cast<const char*>(record.m_data), WDGenRec::kSize);
  general += Content(m_options.seed, spec.id + ".depgn", 1536);
  const CString dir(folder.c_str());
  // A null date asks for the name of the current period's file; the prior periods below pass their
  // date to get names of their own.
  WriteFile(CDepCltIO::strStdFNm(dir, id, "GT", nullptr).str(), general);
  for (const char* kind : {"AS", "BK"}) {
    const std::string file = CDepCltIO::strStdFNm(dir, id, kind, nullptr).str();
    // Content gets the same string as WriteFile here, folder included, so moving the data to
    // another path also changes the bytes.
    WriteFile(file, Content(m_options.seed, file, 4096));
  }
  const std::string map = (CString(folder.c_str()) + "D" + id.GetCltFNmBase() + "MP.MAP").str();
  WriteFile(map, Content(m_options.seed, map, 1024));
  // The packed prior-year data: a plain zip file of one entry.
  const std::string packed = CDepCltIO::strStdFNm(dir, id, "ZP", nullptr).str();
  {
    const std::string entry = Content(m_options.seed, packed + ".entry", 2048);
    // The entry needs to be a real file to be packed. It is written next to the other data and
    // removed again, so that only the zip file stays in the folder.
    const std::string entryDos = folder + "D" + id.GetCltFNmBase().str() + "AS.18L";
    WriteFile(entryDos, entry);
    Require(VEKCompress::Pack(packed.c_str(), {CString(entryDos.c_str())}), "cannot write " + packed);
    VEKFile::Remove(entryDos.c_str());
  }
  CVekDate period = spec.fye;
  for (int i = 0; i < spec.depPriorPeriods; ++i) {
    // The date moves on by one month each round and is changed before it is used, so the first
    // file is for the month before the year end.
    period.dtDateAddSubMths(-1);
    const std::string file = CDepCltIO::strStdFNm(dir, id, "GT", &period).str();
    WriteFile(file, Content(m_options.seed, file, 2048));
  }
  if (spec.depAuxFiles) {
    for (const char* extension : {".WIZ", ".CLT", ".DAT", ".IMG", ".XLS"}) {
      vek_core_library::Path aux(CDepCltIO::strStdFNm(dir, id, "AS", nullptr));
      // Replaces the extension of the AS file's name, so the five files share its stem and differ
      // only in extension.
      aux.extension(extension);
      WriteFile(aux.str().str(), Content(m_options.seed, aux.str().str(), 1536));
    }
  }
}

void FirmBuilder::WriteInventory(const ClientSpec& spec) {
  const std::string inventory = std::string(kSecondPath) + CTaxCID(spec.id.c_str()).CreateCltDir().str() + "\\Inventry\\";
  for (const char* sub : {"RAW", "FINISHED"}) {
    Require(VEKFile::MkdirAll((inventory + sub).c_str()), "cannot make " + inventory + sub);
    // Two files in each of the two subfolders, four inventory files in all.
    for (int i = 1; i <= 2; ++i) {
      const std::string file = inventory + sub + "\\ITEMS" + std::to_string(i) + ".INV";
      WriteFile(file, Content(m_options.seed, file, 3072));
    }
  }
  // A file directly in the inventory folder is no inventory file.
  WriteFile(inventory + "INDEX.TXT", "RAW\r\nFINISHED\r\n");
}

void FirmBuilder::WriteXmlExport(const ClientSpec& spec) {
  CTaxClt client;
  Require(client.bAttach(CTaxCID(spec.id.c_str()), spec.sys), "cannot attach " + spec.id);
  const std::string id = client.GetCltID().GetString().str();
  const auto Write = [this](const std::string& name, const std::string& xml, const std::string& password) {
    const std::string sealed = products::encryption::Seal(xml, password);
    // An empty result means that sealing failed; it is caught before WriteFile, so no empty export
    // is left behind.
    if (sealed.empty()) throw std::runtime_error("cannot encrypt the XML export " + name);
    WriteFile(std::string(kDocumentsPath) + name, sealed);
  };
  // The password is the client ID followed by the suffix from the current profile, while the
  // depreciation export below uses the ID alone. Whatever opens the files has to follow the same
  // rule.
  Write(cSysToSysChar(spec.sys) + std::string("9US") + id + ".encr", client.xmlExport()->refreshStream().str(),
        id + Profile::Current().secrets.xmlPasswordSuffix);
  CDepClt dep;
  // A client without depreciation data does not attach, and that is no error: it just gets the one
  // export.
  if (dep.bAttach(CDepCID(id.c_str()), spec.fye, nullptr, 0))
    Write("FA_" + id + ".encr", dep.xmlExport()->writeStream().str(), id);
  client.Detach(1);
}

int RunDemo(const std::string& folder, std::ostream& out, std::ostream& err) {
  // Apart from the folder, the defaults apply, so each run uses the same seed and the demo
  // clients.
  FirmOptions options;
  options.folder = folder.empty() ? Profile::DefaultFolder() : folder;
  try {
    FirmBuilder builder(options);
    builder.Build();
    out << "Built the demo firm in " << options.folder << ": " << builder.Clients().size() << " clients in "
        << FirmBuilder::kDataPath << ", documents in " << FirmBuilder::kDocumentsPath << ", backup disk "
        << FirmBuilder::kBackupDrive << "\n";
    return 0;
  } catch (const std::exception& error) {
    err << "zdhost demo: " << error.what() << "\n";
    return 1;
  }
}

int ListClients(std::ostream& out, std::ostream& err) {
  if (!Profile::IsLoaded()) {
    err << "zdhost clients: no profile is loaded\n";
    return 1;
  }
  // The host's list of clients is only a cache of the data location's folders.
  try {
    // Called for its exception only. Without it, a list kept from earlier could still be printed
    // for a location whose folder is gone.
    Profile::Current().ExistingCurrentLocation();
  } catch (const ProfileError& error) {
    err << "zdhost clients: " << error.what() << "\n";
    return 1;
  }
  CCltList* list = CTax::inst().CltList();
  // Rebuilds only an empty list; a list with entries is printed as it stands.
  if (list->GetCount() == 0) list->Rebuild();
  // The widths are minimums: a name longer than 42 characters is printed whole and pushes the rest
  // of its line to the right.
  out << std::left << std::setw(12) << "ID" << std::setw(42) << "Name" << std::setw(14) << "System" << "Year end\n";
  for (const CCltRef& ref : list->GetAll())
    out << std::left << std::setw(12) << ref.GetCltID().GetData() << std::setw(42) << ref.GetName().GetString()
        << std::setw(14) << lpstrSysToStr(ref.GetSys()) << ref.GetFYE().Format().GetString() << "\n";
  return 0;
}

int RunClients(const std::string& folder, std::ostream& out, std::ostream& err) {
  // Tested ahead of Load so that the message can name the command that makes a profile. Unlike
  // RunDemo, an empty folder is not replaced by the default one; it means the current directory
  // here.
  if (!fs::exists(fs::path(folder) / "zandrel.ini")) {
    err << "zdhost clients: no profile in " << folder << " (zdhost demo makes one)\n";
    return 1;
  }
  try {
    Profile::Load(folder);
  } catch (const std::exception& error) {
    err << "zdhost clients: " << error.what() << "\n";
    return 1;
  }
  return ListClients(out, err);
}

}  // namespace host::firm
