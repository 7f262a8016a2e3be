/*
 * Fills four cached temperature channels from a chip-specific list of banked registers. The
 * constructor picks the list, Update walks it backwards reading value, half-degree bit and source
 * code, and Store looks the code up in kSourceRules to find the channel. Channels are not cleared
 * between updates, so one that no source names keeps its earlier value.
 */
#include "sensors/superio/nct677x.h"

#include <algorithm>

namespace caldera {
namespace {

constexpr uint16_t kChipNct6791 = 0xC560;

// These four arrays run in parallel: index i in each describes one entry. The high byte is the
// bank, so 0x62B is register 0x2B of bank 6. Bit -1 goes with entry 0, whose half register is not
// read.
constexpr std::array<uint16_t, 9> kTemperatureRegister = {0x027, 0x073, 0x075, 0x077, 0x150,
                                                          0x250, 0x62B, 0x62C, 0x62D};
constexpr std::array<uint16_t, 9> kHalfRegister = {0x000, 0x074, 0x076, 0x078, 0x151, 0x251, 0x62E, 0x62E, 0x62E};
constexpr std::array<int, 9> kHalfBit = {-1, 7, 7, 7, 7, 7, 0, 1, 2};
constexpr std::array<uint16_t, 9> kSourceRegister = {0x621, 0x100, 0x200, 0x300, 0x622, 0x623, 0x624, 0x625, 0x626};

constexpr std::array<uint16_t, 7> kC560TemperatureRegister = {0x027, 0x073, 0x075, 0x077, 0x079, 0x07B, 0x150};
constexpr std::array<uint16_t, 7> kC560HalfRegister = {0x000, 0x074, 0x076, 0x078, 0x07A, 0x07C, 0x151};
constexpr std::array<int, 7> kC560HalfBit = {-1, 7, 7, 7, 7, 7, 7};
constexpr std::array<uint16_t, 7> kC560SourceRegister = {0x621, 0x100, 0x200, 0x300, 0x800, 0x900, 0x622};

// What a source code does on a chip: store the reading in a channel, or
// copy channel 1 (as it stands at that moment) into channel 2.
enum class Action { kStore, kCopyChannel1To2 };
struct SourceRule {
  uint16_t chip;
  uint8_t source;
  Action action;
  int channel;
};
// A source code has meaning only together with its chip: code 1 stores in channel 3 on 0xC330 but
// copies channel 1 to channel 2 on 0xC560.
constexpr std::array kSourceRules = {
    SourceRule{0xB470, 1, Action::kStore, 3},           SourceRule{0xB470, 2, Action::kStore, 1},
    SourceRule{0xB470, 3, Action::kCopyChannel1To2, 2}, SourceRule{0xB470, 5, Action::kStore, 0},
    SourceRule{0xC330, 1, Action::kStore, 3},           SourceRule{0xC330, 2, Action::kStore, 1},
    SourceRule{0xC330, 3, Action::kCopyChannel1To2, 2}, SourceRule{0xC330, 12, Action::kStore, 0},
    SourceRule{0xC560, 1, Action::kCopyChannel1To2, 2}, SourceRule{0xC560, 2, Action::kStore, 1},
    SourceRule{0xC560, 3, Action::kStore, 3},           SourceRule{0xC560, 16, Action::kStore, 0},
};

}  // namespace

NCT677X::NCT677X(OlsApi& api, uint16_t chipId, uint8_t revision, uint16_t base)
    : ports_(api, base),
      chipId_(chipId),
      revision_(revision),
      temperatureRegister_(kTemperatureRegister),
      halfRegister_(kHalfRegister),
      halfBit_(kHalfBit),
      sourceRegister_(kSourceRegister) {
  const bool vendorMatches = ports_.ReadWinbondVendor() == kWinbondVendorId;
  // Only slots 0 to 6 are replaced. Update stops at entry 6 on this chip, so the general values
  // left in slots 7 and 8 are not read.
  if (chipId_ == kChipNct6791 && vendorMatches) {
    std::copy(kC560TemperatureRegister.begin(), kC560TemperatureRegister.end(), temperatureRegister_.begin());
    std::copy(kC560HalfRegister.begin(), kC560HalfRegister.end(), halfRegister_.begin());
    std::copy(kC560HalfBit.begin(), kC560HalfBit.end(), halfBit_.begin());
    std::copy(kC560SourceRegister.begin(), kC560SourceRegister.end(), sourceRegister_.begin());
  }
}

float NCT677X::GetTemperature(int index) { return index >= 0 && index < 4 ? temperatures_[index] : 0.0f; }

void NCT677X::Store(uint8_t source, float t) {
  for (const auto& rule : kSourceRules) {
    if (rule.chip != chipId_ || rule.source != source) continue;
    if (rule.action == Action::kStore) temperatures_[rule.channel] = t;
    else temperatures_[2] = temperatures_[1];
    return;
  }
}

void NCT677X::Update() {
  const int entries = chipId_ == kChipNct6791 ? 7 : kEntries;
  // Going down lets the lowest entry win when several name the same channel. It also decides what
  // a copy rule sees: channel 1 from this update if a higher entry has stored it, otherwise the
  // earlier value.
  for (int i = entries - 1; i >= 0; --i) {
    // v counts half degrees: a byte of 45 gives 90, a set half bit makes it 91, and 91 * 0.5 is
    // 45.5.
    uint32_t v = uint32_t(ports_.ReadBanked(temperatureRegister_[i])) * 2;
    // An entry whose half bit is 0 is read without it, as the register list prescribes.
    if (halfBit_[i] > 0) v |= (ports_.ReadBanked(halfRegister_[i]) >> halfBit_[i]) & 1;
    const uint8_t source = ports_.ReadBanked(sourceRegister_[i]);
    float t = static_cast<float>(v) * 0.5f;
    if (t > 125 || t < -55) t = 0;
    Store(source, t);
  }
}

}  // namespace caldera
