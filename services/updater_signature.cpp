/*
 * Turns the hexadecimal key setting into bytes and checks detached signatures with libsodium.
 */
#include "services/updater_signature.h"

#include <sodium.h>

namespace caldera {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<UpdaterPublicKey> ParseUpdaterPublicKey(std::string_view hex) {
  UpdaterPublicKey key{};
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (size_t i = 0; i < key.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte: "7f" gives 7 * 16 + 15 = 127.
    key[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return key;
}

bool UpdaterSignatureValid(std::string_view file, std::string_view signature, const UpdaterPublicKey& key) {
  // The verify call takes no signature length and reads 64 bytes, so a shorter buffer must be
  // stopped here.
  if (signature.size() != kUpdaterSignatureBytes) return false;
  // sodium_init returns 1 when already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(file.data()), file.size(), key.data()) == 0;
}

}  // namespace caldera
