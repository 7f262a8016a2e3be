#pragma once
// Chinese display names of well-known mainboard makers.
#include <string>
#include <string_view>

namespace caldera {

// The display name for a maker name as firmware writes it, matched
// case-insensitively against the known names in table order; an unknown name
// ("To be filled by O.E.M." included) is returned unchanged.
std::string MapManufacturerName(std::string_view name);

}  // namespace caldera
