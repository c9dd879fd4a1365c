#include "Legs.h"

#include <algorithm>
#include <cstdio>

namespace zdbench {

namespace {

template <class Value, class Get>
Value Median(const std::vector<ChildRun>& runs, Get get) {
  if (runs.empty()) return Value{};
  std::vector<Value> values;
  for (const ChildRun& run : runs) values.push_back(get(run));
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MiB(unsigned long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void PrintLeg(const Leg& leg, bool everyRound) {
  std::printf("  %-36s %8.3f s", leg.name.c_str(), leg.MedianSeconds());
  if (everyRound) {
    std::printf("   (");
    for (std::size_t i = 0; i < leg.runs.size(); ++i) std::printf("%s%.3f", i == 0 ? "" : " ", leg.runs[i].seconds);
    std::printf(")");
  }
  std::printf("\n");
}

void PrintRatio(const Leg& module, const Leg& peer, const char* goal) {
  const double peerSeconds = peer.MedianSeconds();
  const double ratio = peerSeconds > 0 ? module.MedianSeconds() / peerSeconds : 0;
  std::printf("      %-32s %8.2f x", ("against " + peer.name).c_str(), ratio);
  if (goal != nullptr) std::printf("   goal %s", goal);
  std::printf("\n");
}

}  // namespace

double Leg::MedianSeconds() const {
  return Median<double>(runs, [](const ChildRun& run) { return run.seconds; });
}

long Leg::MedianPeakKiB() const {
  return Median<long>(runs, [](const ChildRun& run) { return run.peakKiB; });
}

void PrintTable(const Comparison& figures, bool everyRound) {
  std::printf("\nBackup and restore of %d clients: %.1f MiB in %d files (backup location: %.1f MiB in %d files)\n",
              figures.clients, MiB(figures.bytes), figures.files, MiB(figures.backupBytes), figures.backupFiles);
  std::printf("Medians of %d rounds, wall time of the whole command, page cache warm\n\n", figures.rounds);

  PrintLeg(figures.backup, everyRound);
  PrintLeg(figures.cp, everyRound);
  PrintLeg(figures.rsync, everyRound);
  PrintRatio(figures.backup, figures.cp, "<= 1.25 x");
  PrintRatio(figures.backup, figures.rsync, nullptr);
  std::printf("\n");
  PrintLeg(figures.backupOver, everyRound);
  PrintLeg(figures.rsyncOver, everyRound);
  PrintRatio(figures.backupOver, figures.rsyncOver, "<= 1.00 x");
  std::printf("\n");
  PrintLeg(figures.restore, everyRound);
  PrintLeg(figures.cpBack, everyRound);
  PrintRatio(figures.restore, figures.cpBack, nullptr);

  std::printf("\nPeak resident memory (median)\n");
  if (figures.smallClients > 0)
    std::printf("  backup of %5d clients               %8.1f MiB\n", figures.smallClients,
                figures.smallBackup.MedianPeakKiB() / 1024.0);
  std::printf("  backup of %5d clients               %8.1f MiB\n", figures.clients,
              figures.backup.MedianPeakKiB() / 1024.0);
  std::printf("  backup over the existing backup      %8.1f MiB\n", figures.backupOver.MedianPeakKiB() / 1024.0);
  std::printf("  restore of %5d clients              %8.1f MiB\n", figures.clients,
              figures.restore.MedianPeakKiB() / 1024.0);
  std::printf("  cp -a / rsync -a                     %8.1f / %.1f MiB\n", figures.cp.MedianPeakKiB() / 1024.0,
              figures.rsync.MedianPeakKiB() / 1024.0);
}

}  // namespace zdbench
