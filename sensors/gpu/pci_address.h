#pragma once
// PCI addresses in the form sysfs names devices: "0000:01:00.0".
#include <optional>
#include <string>
#include <string_view>

namespace caldera {

// Brings a bus id as other tools write it ("00000000:0A:00.0", "0A:00.0")
// into the sysfs form: 4+ hex digits of domain, lower case. nullopt when the
// text is not a bus id.
std::optional<std::string> NormalisePciAddress(std::string_view busId);

}  // namespace caldera
