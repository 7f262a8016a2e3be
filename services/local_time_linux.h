#pragma once
// UTC seconds as the user's local time, ISO 8601 with the offset:
// "2024-05-01T14:03:22+08:00".
#include <cstdint>
#include <string>

namespace caldera {

std::string IsoLocalTime(int64_t utcSeconds);

}  // namespace caldera
