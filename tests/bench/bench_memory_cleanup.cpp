// How long one memory cleanup walk takes on this machine: every process under
// /proc opened and advised to page out its private writable memory. Counters:
// processes seen, processes the kernel took advice for, MiB of mappings
// advised, and how much MemAvailable rose over the run (the first walk
// frees most; later ones find little left).
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <string>

#include "services/process_pager_linux.h"

namespace {

using namespace caldera;

double MemAvailableMiB() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") return kib / 1024.0;
    meminfo.ignore(64, '\n');
  }
  return 0;
}

void PageOutEveryProcess(benchmark::State& state) {
  std::atomic<bool> stop{false};
  PageOutTally last;
  const double availableBefore = MemAvailableMiB();
  for (auto _ : state) {
    last = PageOutProcesses("/proc", stop);
    benchmark::DoNotOptimize(last);
  }
  state.counters["processes"] = last.processes;
  state.counters["advised"] = last.advised;
  state.counters["advised_MiB"] = double(last.bytes) / (1 << 20);
  state.counters["MemAvailable_gain_MiB"] = MemAvailableMiB() - availableBefore;
}
BENCHMARK(PageOutEveryProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
