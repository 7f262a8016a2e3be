#pragma once
// The few failures the sensor layer reports to the user go out as a modal
// message with a fixed text and caption; the UI decides how to show it.
#include <functional>
#include <string_view>

namespace caldera {

enum class MessageIcon { kError, kWarning, kInformation };

using ShowUserMessage = std::function<void(std::string_view text, std::string_view caption, MessageIcon icon)>;

}  // namespace caldera
