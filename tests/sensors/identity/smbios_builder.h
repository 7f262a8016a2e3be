#pragma once
// Builds raw SMBIOS structure tables byte by byte for the walker's tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace caldera::testing {

class SmbiosBuilder {
 public:
  // One structure: type, formatted length = 4 + formatted.size(), a handle,
  // the formatted bytes after the header, then the string set (or the two
  // zero bytes of a structure without strings).
  SmbiosBuilder& Add(uint8_t type, std::vector<uint8_t> formatted, std::initializer_list<std::string> strings) {
    bytes_.push_back(type);
    bytes_.push_back(uint8_t(4 + formatted.size()));
    bytes_.push_back(uint8_t(handle_));
    bytes_.push_back(uint8_t(handle_++ >> 8));
    bytes_.insert(bytes_.end(), formatted.begin(), formatted.end());
    for (const std::string& s : strings) {
      bytes_.insert(bytes_.end(), s.begin(), s.end());
      bytes_.push_back(0);
    }
    if (strings.size() == 0) bytes_.push_back(0);
    bytes_.push_back(0);
    return *this;
  }
  // A baseboard structure naming its maker and product by string number.
  SmbiosBuilder& Baseboard(uint8_t maker, uint8_t product, std::initializer_list<std::string> strings) {
    return Add(2, {maker, product, 0, 0, 0, 0x09, 0, 0, 0, 0x0a, 0}, strings);
  }
  SmbiosBuilder& EndOfTable() { return Add(127, {}, {}); }
  SmbiosBuilder& Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  std::vector<uint8_t> Bytes() const { return bytes_; }
  // The table cut to its first n bytes.
  std::vector<uint8_t> Prefix(std::size_t n) const {
    return {bytes_.begin(), bytes_.begin() + std::ptrdiff_t(std::min(n, bytes_.size()))};
  }

 private:
  std::vector<uint8_t> bytes_;
  unsigned handle_ = 0;
};

}  // namespace caldera::testing
