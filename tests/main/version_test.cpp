// One version everywhere: what `caldera --version` prints is the version the
// main window's banner shows (major.minor), and the package's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/user_texts.h"

namespace caldera {
namespace {

std::string VersionOutput() {
  std::string out;
  if (FILE* pipe = popen(CALDERA_BINARY " --version", "r")) {
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(Version, ProgramPrintsTheVersionItsBannerShows) {
  const std::string out = VersionOutput();
  ASSERT_TRUE(out.starts_with("caldera ")) << out;
  const std::string number = out.substr(8, out.find('\n') - 8);
  EXPECT_EQ(number, "1.79.0");
  const std::string majorMinor = number.substr(0, number.rfind('.'));
  EXPECT_NE(std::string(kMainWindowBanner).find(" " + majorMinor + " "), std::string::npos)
      << "banner \"" << kMainWindowBanner << "\" against --version " << number;
}

}  // namespace
}  // namespace caldera
