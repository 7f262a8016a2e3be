/*
 * Decodes an IDENTIFY DEVICE block into trimmed strings, a SMART flag and a sector count, with
 * words beyond a short block read as zero or left out.
 */
#include "sensors/disk/ata_identify.h"

namespace caldera {
namespace {

uint16_t Word(std::span<const uint8_t> block, int index) {
  const std::size_t at = std::size_t(index) * 2;
  if (at + 1 >= block.size()) return 0;
  return uint16_t(block[at] | block[at + 1] << 8);
}

bool IsPadding(char c) { return c == ' ' || c == '\0'; }

}  // namespace

std::string AtaString(std::span<const uint8_t> identify, int firstWord, int wordCount) {
  std::string text;
  for (int w = firstWord; w < firstWord + wordCount; ++w) {
    if (std::size_t(w) * 2 + 1 >= identify.size()) break;
    const uint16_t word = Word(identify, w);
    for (const char c : {char(word >> 8), char(word & 0xFF)}) {
      const auto u = static_cast<unsigned char>(c);
      // NULs pass this filter; those at the ends are trimmed with the spaces and inner ones are
      // erased last.
      if (c == '\0' || (u >= 0x20 && u < 0x7F)) text += c;
    }
  }
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsPadding(text[begin])) ++begin;
  while (end > begin && IsPadding(text[end - 1])) --end;
  std::string trimmed = text.substr(begin, end - begin);
  std::erase(trimmed, '\0');
  return trimmed;
}

AtaIdentity DecodeIdentify(std::span<const uint8_t> identify) {
  AtaIdentity id;
  id.serial = AtaString(identify, 10, 10);
  id.firmware = AtaString(identify, 23, 4);
  id.model = AtaString(identify, 27, 20);
  const uint16_t commandSet2 = Word(identify, 83);
  // Bits 15:14 must read 01, so a word of 0x0000 or 0xFFFF rules out both flags.
  const bool word82Valid = (commandSet2 & 0xC000) == 0x4000;
  id.smartSupported = word82Valid && (Word(identify, 82) & 0x0001) != 0;
  const bool lba48 = word82Valid && (commandSet2 & 0x0400) != 0;
  if (lba48) {
    // Word 103 is the most significant: word 101 = 1 and word 100 = 2 give 0x10002.
    for (int w = 103; w >= 100; --w) id.sectors = id.sectors << 16 | Word(identify, w);
  }
  // The 28-bit count also steps in when the 48-bit one reads zero.
  if (id.sectors == 0) id.sectors = uint64_t(Word(identify, 61)) << 16 | Word(identify, 60);
  return id;
}

}  // namespace caldera
