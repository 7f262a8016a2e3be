#pragma once
// The one Qt application of the ui tests: widgets on the off-screen
// platform, made on first use and kept for the process.
#include <QApplication>

namespace caldera::testing {

inline void EnsureQtApplication() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "caldera_tests_ui";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace caldera::testing
