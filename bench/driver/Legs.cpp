/*
 * Turns the collected runs of a comparison into the text table on standard output. PrintTable
 * takes a filled Comparison and hands its legs to small print helpers, which reduce the runs to
 * medians through Leg's two median methods. Nothing is stored or changed here, so the rounds have
 * to be finished first. A figure that was not measured shows as a missing line or as zero.
 */
#include "Legs.h"

#include <algorithm>
#include <cstdio>

namespace zdbench {

namespace {

// Sorts a copy of the picked values, so the runs keep their round order for the per-round listing.
// Seconds of 1.4, 1.0 and 1.2 give 1.2; an even count gives the mean of the middle two. With long
// values that mean is an integer division: 100 and 103 give 101.
template <class Value, class Get>
Value Median(const std::vector<ChildRun>& runs, Get get) {
  // Without runs the result is zero; the even branch below would otherwise read before the start
  // of the vector.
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

// A ratio above 1 means the module is slower: medians of 3.0 s against 2.0 s print 1.50 x. A peer
// median of zero, as with no runs, prints 0.00 instead of dividing by zero.
void PrintRatio(const Leg& module, const Leg& peer, const char* goal) {
  const double peerSeconds = peer.MedianSeconds();
  const double ratio = peerSeconds > 0 ? module.MedianSeconds() / peerSeconds : 0;
  std::printf("      %-32s %8.2f x", ("against " + peer.name).c_str(), ratio);
  if (goal != nullptr) std::printf("   goal %s", goal);
  std::printf("\n");
}

// System calls per copied file of the module's command and of its peer, from the run under strace.
void PrintSystemCalls(const Leg& module, const Leg& peer, int files) {
  // A count of -1 marks a leg that was not traced, and the line is then left out.
  if (module.systemCalls < 0 || peer.systemCalls < 0 || files <= 0) return;
  // The peer's name is cut at its second space, so "cp -a to an empty folder" becomes "cp -a".
  std::printf("      %-32s %8.1f   %s %.1f\n", "system calls per copied file", static_cast<double>(module.systemCalls) / files,
              peer.name.substr(0, peer.name.find(' ', peer.name.find(' ') + 1)).c_str(), static_cast<double>(peer.systemCalls) / files);
}

void PrintPerClient(const Leg& small, const Leg& large, int smallClients, int clients) {
  if (small.runs.empty() || large.runs.empty() || smallClients <= 0 || clients <= 0) return;
  const double atSmall = small.MedianSeconds() * 1000.0 / smallClients;
  const double atLarge = large.MedianSeconds() * 1000.0 / clients;
  std::printf("  %-36s %6.2f ms at %d, %6.2f ms at %d clients (%+.0f %%)\n", large.name.c_str(), atSmall, smallClients,
              atLarge, clients, atSmall > 0 ? (atLarge / atSmall - 1.0) * 100.0 : 0.0);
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
  // The goal is text for the reader; no code compares the ratio with it.
  PrintRatio(figures.backup, figures.cp, "<= 2.00 x, then 1.25 x");
  PrintRatio(figures.backup, figures.rsync, nullptr);
  PrintSystemCalls(figures.backup, figures.cp, figures.files);
  std::printf("\n");
  PrintLeg(figures.backupOver, everyRound);
  PrintLeg(figures.rsyncOver, everyRound);
  PrintRatio(figures.backupOver, figures.rsyncOver, "<= 1.50 x");
  PrintSystemCalls(figures.backupOver, figures.rsyncOver, figures.files);
  std::printf("\n");
  PrintLeg(figures.restore, everyRound);
  PrintLeg(figures.cpBack, everyRound);
  PrintRatio(figures.restore, figures.cpBack, "<= 2.00 x");
  PrintSystemCalls(figures.restore, figures.cpBack, figures.files);

  // smallClients stays 0 when the second scale was not run, and its legs are then empty.
  if (figures.smallClients > 0) {
    std::printf("\nTime per client (median)\n");
    PrintPerClient(figures.smallBackup, figures.backup, figures.smallClients, figures.clients);
    PrintPerClient(figures.smallBackupOver, figures.backupOver, figures.smallClients, figures.clients);
  }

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
