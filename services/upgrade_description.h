#pragma once
// The upgrade description the update server answers with: only the marker
// "<ksup>" and, after it, "<installfile>name</installfile>" matter.
#include <cstddef>
#include <string>
#include <string_view>

namespace caldera {

// The most of a description that is read; the rest is never looked at.
inline constexpr size_t kUpgradeDescriptionMaxBytes = size_t{1} << 20;

// The updater's file name on the download server, lower-cased as the whole
// description is (ASCII letters only; other bytes stay as they are), or empty
// when the description has no such entry. Bytes from the first zero byte on
// are ignored. A name with spaces or control characters cannot be part of a
// request and counts as none.
std::string FindInstallFileName(std::string_view description);

}  // namespace caldera
