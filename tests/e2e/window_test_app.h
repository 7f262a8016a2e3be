#pragma once
// The one Qt application of a window test on the test run's X server (Qt's
// off-screen platform where there is none), made on first use and kept for
// the process, and the wait that lets its events run meanwhile.
#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace caldera::testing {

inline QApplication& App() {
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "caldera_tests_e2e";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Runs the events until done answers true; false after limitMs.
inline bool SpinUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace caldera::testing
