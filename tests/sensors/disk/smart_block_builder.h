#pragma once
// Builds SMART READ DATA blocks entry by entry, in the drive's layout.
#include <array>
#include <cstdint>
#include <string>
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

namespace caldera::testing {

// An IDENTIFY DEVICE block with the model in words 27-46 (two characters per
// word, first in the high byte), SMART and 48-bit addressing supported.
inline std::vector<uint8_t> IdentifyBlock(const std::string& model, uint64_t sectors) {
  std::vector<uint8_t> block(512, 0);
  std::string padded = model;
  padded.resize(40, ' ');
  for (int i = 0; i < 40; i += 2) {
    block[std::size_t(54 + i)] = uint8_t(padded[std::size_t(i) + 1]);
    block[std::size_t(54 + i + 1)] = uint8_t(padded[std::size_t(i)]);
  }
  block[164] = 0x01;  // word 82: SMART feature set supported
  block[166] = 0x00;
  block[167] = 0x44;  // word 83: valid (bit 14), 48-bit addresses (bit 10)
  for (int w = 0; w < 4; ++w) {
    block[std::size_t(200 + 2 * w)] = uint8_t(sectors >> (16 * w));
    block[std::size_t(201 + 2 * w)] = uint8_t(sectors >> (16 * w + 8));
  }
  return block;
}

// sensorKelvin[N - 1] is temperature sensor N (0: not implemented).
inline std::vector<uint8_t> NvmeHealthBlock(int kelvin, uint32_t powerOnHours,
                                            const std::vector<int>& sensorKelvin = {}) {
  std::vector<uint8_t> log(512, 0);
  log[1] = uint8_t(kelvin);
  log[2] = uint8_t(kelvin >> 8);
  for (int i = 0; i < 4; ++i) log[std::size_t(128 + i)] = uint8_t(powerOnHours >> (8 * i));
  for (std::size_t n = 0; n < sensorKelvin.size() && n < 8; ++n) {
    log[200 + 2 * n] = uint8_t(sensorKelvin[n]);
    log[201 + 2 * n] = uint8_t(sensorKelvin[n] >> 8);
  }
  return log;
}

}  // namespace caldera::testing
