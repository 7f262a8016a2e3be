#pragma once
// The fields the disk reader takes from a 512-byte IDENTIFY DEVICE block. ATA
// strings are stored two characters per 16-bit word, the first character in
// the word's high byte.
#include <cstdint>
#include <span>
#include <string>

namespace caldera {

struct AtaIdentity {
  std::string model;            // words 27-46, trailing spaces removed
  std::string serial;           // words 10-19
  std::string firmware;         // words 23-26
  bool smartSupported = false;  // word 82 bit 0 (valid when word 83 reads 01b in bits 15:14)
  uint64_t sectors = 0;         // user-addressable 512-byte sectors (48-bit count when supported)
};

// The text of wordCount words from firstWord: high byte first in each word,
// leading and trailing spaces and NULs removed, other control bytes dropped.
std::string AtaString(std::span<const uint8_t> identify, int firstWord, int wordCount);

// Decodes a block; a shorter block gives empty fields for what it lacks.
AtaIdentity DecodeIdentify(std::span<const uint8_t> identify);

}  // namespace caldera
