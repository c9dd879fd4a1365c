// The catalogue of a backup location holding 30000 clients: loading and saving its list file,
// adding a client to a full catalogue with its save, and rebuilding it from the 30000 client
// folders, against a plain loop that reads the same 30000 general records.
//
// The location is made once per run by a lean generator: one folder per client holding only its
// general file, as the host writes it (24576 bytes). Figures are printed as a table at the end.
#include <afx/file.h>
#include <afx/resources.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <win32/drives.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArchCltList.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"
#include "resources/ModuleResources.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = CArchCltList::MAX_ARCH_CLIENTS;
constexpr const char* kLocation = "E:\\BK\\";    // the rebuild's folders and list file
constexpr const char* kListOnly = "E:\\LIST\\";  // a list file without folders

CString ClientId(int i) {
  CString id;
  id.Format("C%06d", i + 1);
  return id;
}

CCltRef ClientRef(int i) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(ClientId(i)));
  ref.SetName(CString("Client ") + ClientId(i));
  ref.SetFedEnt(static_cast<TaxEnt>(i % 4));
  ref.SetFYE(VEKDataType::CVekDate(12, 31, 2019));
  ref.SetPrep("Dana Whitfield");
  ref.SetPRP("P0100");
  ref.SetDate(kDateTimeCreated, static_cast<__time64_t>(1546300800 + i));
  return ref;
}

CString GeneralFile(int i) {
  const CTaxCID id(ClientId(i));
  return CString(kLocation) + id.CreateCltDir() + "\\" + host::StdFileName(tsIndividual, id, host::kGeneralKind);
}

// The backup location, made once and removed at exit.
class Location {
 public:
  Location() {
    char pattern[] = "/tmp/zdbench-catalogue-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    m_root = pattern;
    fs::create_directories(m_root + "/E/BK");
    fs::create_directories(m_root + "/E/LIST");
    zd::win32::Drives().SetDrive("E", m_root + "/E");
    if (AfxFindStringResource(IDS_ARCHIVE_LIST_NAME) == nullptr) {
      static AFX_EXTENSION_MODULE state;
      AfxInitExtensionModule(state, zd::res::InstanceOf(zdbr::ResourceTable()));
      static CDynLinkLibrary library(state);
    }
    std::fprintf(stderr, "Writing %d client folders under %s ...\n", kClients, m_root.c_str());
    for (int i = 0; i < kClients; ++i) {
      const CCltRef ref = ClientRef(i);
      host::GeneralRecord record;
      record.SetFrom(ref);
      fs::create_directory(m_root + "/E/BK/" + ref.GetCltID().GetString().str());
      if (!record.WriteFile(GeneralFile(i))) throw std::runtime_error("cannot write " + GeneralFile(i).str());
    }
    CArchCltList list(kListOnly, FALSE, FALSE, TRUE);
    for (int i = 0; i < kClients; ++i) list.AddClt(ClientRef(i));
    list.Flush();
  }
  ~Location() {
    std::error_code error;
    fs::remove_all(m_root, error);
  }
  std::string ListFileOfLocation() const { return m_root + "/E/BK/CltBKLst.TV9"; }

 private:
  std::string m_root;
};

Location& TheLocation() {
  static Location location;
  return location;
}

void BM_LoadList(benchmark::State& state) {
  TheLocation();
  for (auto _ : state) {
    CArchCltList list(kListOnly, FALSE, FALSE, FALSE);
    if (!list.LoadList() || list.GetCount() != kClients) state.SkipWithError("the list did not load");
  }
}

void BM_SaveList(benchmark::State& state) {
  TheLocation();
  CArchCltList list(kListOnly, FALSE, FALSE, TRUE);
  if (list.GetCount() != kClients) state.SkipWithError("the list did not load");
  for (auto _ : state) list.SaveList();
}

// The 30000th client into a catalogue of 29999, with the save that follows.
void BM_AddCltToFullCatalogue(benchmark::State& state) {
  TheLocation();
  CArchCltList list(kListOnly, FALSE, FALSE, TRUE);
  list.GetClients();
  list.SetAutoSave(FALSE);
  list.RemoveAt(kClients / 2);
  list.SetAutoSave(TRUE);
  const CCltRef added = ClientRef(kClients / 2);
  for (auto _ : state) {
    if (!list.AddClt(added)) state.SkipWithError("not added");
    list.Flush();
    state.PauseTiming();
    list.SetAutoSave(FALSE);
    list.RemoveAt(kClients / 2);
    list.SetAutoSave(TRUE);
    state.ResumeTiming();
  }
  list.AddClt(added);
  list.Flush();
}

// A client of a full catalogue backed up again: its old entry goes (one save), the new one comes
// in and is saved.
void BM_ReplaceCltInFullCatalogue(benchmark::State& state) {
  TheLocation();
  CArchCltList list(kListOnly, FALSE, FALSE, TRUE);
  const CCltRef replaced = ClientRef(kClients / 3);
  for (auto _ : state) {
    if (!list.AddClt(replaced)) state.SkipWithError("not replaced");
    list.Flush();
  }
}

void BM_RebuildFromFolders(benchmark::State& state) {
  const Location& location = TheLocation();
  for (auto _ : state) {
    CArchCltList list(kLocation, FALSE, FALSE, TRUE);
    if (!list.RebuildFromFolders() || list.GetCount() != kClients) state.SkipWithError("the rebuild missed clients");
    state.PauseTiming();
    fs::remove(location.ListFileOfLocation());
    state.ResumeTiming();
  }
}

// The reference: each general record read once through the same file layer, nothing else.
void BM_ReadGeneralRecordsPlainLoop(benchmark::State& state) {
  TheLocation();
  std::vector<CString> files;
  for (int i = 0; i < kClients; ++i) files.push_back(GeneralFile(i));
  std::vector<BYTE> record(CArchCltList::GeneralRecordFields::kSize);
  for (auto _ : state) {
    for (const CString& path : files) {
      CFile file;
      if (!file.Open(path, CArchCltList::kReadFlags)) state.SkipWithError("cannot open a general record");
      file.Read(record.data(), static_cast<UINT>(record.size()));
      file.Close();
    }
    benchmark::DoNotOptimize(record.data());
  }
}

// Each benchmark is repeated; the summary shows the median of the repetitions.
constexpr int kRepetitions = 5;
constexpr int kSlowRepetitions = 3;  // the walks over 30000 folders

BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_AddCltToFullCatalogue)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ReplaceCltInFullCatalogue)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_RebuildFromFolders)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(kSlowRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ReadGeneralRecordsPlainLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(kSlowRepetitions)
    ->ReportAggregatesOnly();

// Collects the median wall time of each benchmark for the summary (the time of its one run when
// it is not repeated).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && m_ms.count(run.run_name.str()) == 0;
      if (median || single) m_ms[run.run_name.str()] = run.GetAdjustedRealTime();  // in the run's unit (ms)
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintSummary() const {
    auto ms = [this](std::string name) {
      if (name.find("/repeats:") == std::string::npos) name += "/repeats:" + std::to_string(kRepetitions);
      const auto it = m_ms.find(name);
      return it == m_ms.end() ? -1.0 : it->second;
    };
    std::printf("\nCatalogue of %d clients (medians)  measured    goal\n", kClients);
    std::printf("  load the list file              %8.1f ms   < 100 ms\n", ms("BM_LoadList"));
    std::printf("  save the list file              %8.1f ms   < 100 ms\n", ms("BM_SaveList"));
    std::printf("  add to a full catalogue + save  %8.1f ms   < 50 ms\n", ms("BM_AddCltToFullCatalogue"));
    std::printf("  replace in a full one + saves   %8.1f ms\n", ms("BM_ReplaceCltInFullCatalogue"));
    const double rebuild = ms("BM_RebuildFromFolders/min_time:2.000/repeats:3");
    const double plain = ms("BM_ReadGeneralRecordsPlainLoop/min_time:2.000/repeats:3");
    std::printf("  rebuild from the folders        %8.1f ms   < 2 x plain loop\n", rebuild);
    std::printf("  plain loop over the records     %8.1f ms   (ratio %.2f)\n", plain,
                plain > 0 ? rebuild / plain : 0.0);
  }

 private:
  std::map<std::string, double> m_ms;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
