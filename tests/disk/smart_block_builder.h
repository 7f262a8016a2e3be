#pragma once
// Builds SMART READ DATA blocks entry by entry, in the drive's layout.
#include <array>
#include <cstdint>
#include <vector>

namespace caldera::testing {

struct AttributeEntry {
  uint8_t id;
  std::array<uint8_t, 6> raw;
  uint8_t current = 100, worst = 100;
};

inline std::vector<uint8_t> SmartDataBlock(const std::vector<AttributeEntry>& entries) {
  std::vector<uint8_t> block(512, 0);
  block[0] = 0x10;  // revision
  for (std::size_t slot = 0; slot < entries.size() && slot < 30; ++slot) {
    uint8_t* e = block.data() + 2 + slot * 12;
    e[0] = entries[slot].id;
    e[1] = 0x32;
    e[3] = entries[slot].current;
    e[4] = entries[slot].worst;
    for (int i = 0; i < 6; ++i) e[5 + i] = entries[slot].raw[std::size_t(i)];
  }
  return block;
}

}  // namespace caldera::testing
