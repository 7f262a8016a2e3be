/*
 * Turns raw CPUID registers or cpuinfo text into the same CpuIdentity, so later code need not know
 * which one it came from. The text parser walks line by line, splits at the first colon and stops
 * after the first processor.
 */
#include "sensors/cpu/cpu_identity.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/ascii.h"

namespace caldera {
namespace {

void AppendRegister(std::string& text, uint32_t reg) {
  // Lowest byte first: 0x756E6547 becomes "Genu".
  for (int i = 0; i < 4; ++i) text.push_back(static_cast<char>((reg >> (8 * i)) & 0xFF));
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool ParseInt(std::string_view text, int32_t& out) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters also count as failure, and out then keeps its old value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

CpuIdentity DecodeCpuId(uint32_t leaf0Ebx, uint32_t leaf0Edx, uint32_t leaf0Ecx, uint32_t leaf1Eax) {
  CpuIdentity cpu;
  AppendRegister(cpu.vendor, leaf0Ebx);
  AppendRegister(cpu.vendor, leaf0Edx);
  AppendRegister(cpu.vendor, leaf0Ecx);
  const uint32_t a = leaf1Eax;
  // For 0x00A20F10 the family is 0x0A + 0x0F = 0x19, the model 0x20 + 0x01 = 0x21 and the stepping
  // 0.
  cpu.family = static_cast<int32_t>(((a >> 20) & 0xFF) + ((a >> 8) & 0x0F));
  cpu.model = static_cast<int32_t>(((a >> 12) & 0xF0) + ((a >> 4) & 0x0F));
  cpu.stepping = static_cast<int32_t>(a & 0x0F);
  return cpu;
}

CpuIdentity ParseCpuinfoIdentity(std::string_view cpuinfo) {
  CpuIdentity cpu;
  while (!cpuinfo.empty()) {
    const size_t end = cpuinfo.find('\n');
    std::string_view line = cpuinfo.substr(0, end);
    cpuinfo = end == std::string_view::npos ? std::string_view() : cpuinfo.substr(end + 1);
    if (Trim(line).empty()) {
      // Blank lines before a vendor has been read are skipped, not taken as the end.
      if (!cpu.vendor.empty()) break;  // end of the first processor's block
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Whole keys are compared, so "model name" does not overwrite "model".
    if (key == "vendor_id") cpu.vendor = std::string(value);
    else if (key == "cpu family") ParseInt(value, cpu.family);
    else if (key == "model") ParseInt(value, cpu.model);
    else if (key == "stepping") ParseInt(value, cpu.stepping);
  }
  return cpu;
}

bool IsVendor(const CpuIdentity& cpu, std::string_view vendor) { return EqualsIgnoringAsciiCase(cpu.vendor, vendor); }

}  // namespace caldera
