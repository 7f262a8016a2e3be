#pragma once
// Asks the kernel to page out the private writable memory of the processes
// of the user the program runs as under a /proc folder: those whose four user
// ids in their status are all this user's. Other users' processes, root's
// included, are left alone, also when the program runs as root. Each one is
// opened with pidfd_open and advised with process_madvise(MADV_PAGEOUT),
// which the kernel allows only with CAP_SYS_NICE and ptrace read access to
// the target. The calling process is always paged out, through madvise,
// which needs no privilege. Processes that cannot be opened, read or
// advised, or that end meanwhile, are skipped. Pages that have nowhere to go
// (anonymous memory without swap) stay where they are.
#include <atomic>
#include <cstdint>
#include <string>

namespace caldera {

struct PageOutTally {
  int processes = 0;   // process folders seen
  int advised = 0;     // processes the kernel accepted advice for
  uint64_t bytes = 0;  // bytes of mappings advised
};

// Checks stop between processes. Safe on any thread.
PageOutTally PageOutProcesses(const std::string& procRoot, const std::atomic<bool>& stop);

// One process by id (0: this process).
bool PageOutProcess(const std::string& procRoot, int pid, uint64_t& bytes);

}  // namespace caldera
