#pragma once
// The address ranges of a process that a memory cleanup asks the kernel to
// page out: its private writable mappings, read from /proc/PID/maps text.
// Shared mappings belong to other processes too, read-only ones are cheap to
// keep, and the kernel's own pages ([vvar], [vdso], [vsyscall]) cannot move.
#include <cstdint>
#include <string_view>
#include <vector>

namespace caldera {

struct AddressRange {
  uint64_t start = 0;
  uint64_t end = 0;  // one past the last byte
  bool operator==(const AddressRange&) const = default;
};

// Lines that do not parse are skipped.
std::vector<AddressRange> PrivateWritableRanges(std::string_view maps);

}  // namespace caldera
