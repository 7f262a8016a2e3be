#pragma once
// The updater is started only with a valid Ed25519 signature (detached, 64
// bytes) made with the vendor's key, whose public half is a build setting.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace caldera {

inline constexpr size_t kUpdaterSignatureBytes = 64;
using UpdaterPublicKey = std::array<unsigned char, 32>;

// 64 hexadecimal digits; none for anything else (an empty setting included).
std::optional<UpdaterPublicKey> ParseUpdaterPublicKey(std::string_view hex);

// True only when signature is exactly 64 bytes and verifies file under key.
bool UpdaterSignatureValid(std::string_view file, std::string_view signature, const UpdaterPublicKey& key);

}  // namespace caldera
