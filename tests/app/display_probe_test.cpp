#include "app/display_probe_linux.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct ProbeCase {
  const char* name;
  const char* display;
  const char* wayland;
  const char* platform;
  DisplayStatus want;
};

void PrintTo(const ProbeCase& row, std::ostream* out) { *out << row.name; }

class DisplayProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DisplayProbeTest, DecidesWhetherWindowsCanOpen) {
  const ProbeCase& c = GetParam();
  DisplayProbe probe;
  EXPECT_EQ(probe.Probe(c.display, c.wayland, c.platform), c.want);
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayProbeTest, ::testing::Values(
    ProbeCase{"NothingSet", nullptr, nullptr, nullptr, DisplayStatus::kNone},
    ProbeCase{"EmptyCountsAsUnset", "", "", "", DisplayStatus::kNone},
    ProbeCase{"WaylandOnly", nullptr, "wayland-0", nullptr, DisplayStatus::kAvailable},
    ProbeCase{"ChosenPlatformIsLeftToQt", nullptr, nullptr, "offscreen", DisplayStatus::kAvailable},
    ProbeCase{"XcbChosenWithoutDisplay", nullptr, "wayland-0", "xcb", DisplayStatus::kUnreachable},
    ProbeCase{"NoServerAtDisplay", ":987", nullptr, nullptr, DisplayStatus::kUnreachable}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
