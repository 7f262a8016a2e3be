// Hours of tray pictures in minutes: puts up a real QSystemTrayIcon and gives
// it a new icon for every simulated second (the most a reading changes),
// letting the tray draw each one, and prints the heap in use and RSS after
// every simulated hour. "ours" makes the icons as the program does
// (MakeTrayIcon), "qt" as a plain QIcon of pixmaps, whose pixmaps Qt files in
// the global QPixmapCache, for comparison. Run beside a tray (XEmbed or
// StatusNotifier); tests/bench/tray_icon_heap.sh starts one.
//   tray_icon_heap ours|qt [HOURS] [ICONS_PER_HOUR]
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ui/tray_icon_face.h"
#include "ui/tray_strip_qt.h"

namespace {

using namespace caldera;

constexpr int kSizes[] = {16, 22, 24, 32, 44, 48, 64};

QIcon PlainQtIcon(const TrayIconFace& face) {
  QIcon icon;
  for (int size : kSizes) icon.addPixmap(QPixmap::fromImage(PaintTrayIcon(face, size)));
  return icon;
}

// A face of the kind the rotation shows: the item, its value and its level.
TrayIconFace FaceAt(int second) {
  static const char* const kinds[] = {"CPU", "显卡", "硬盘", "主板", "CPU%", "内存"};
  const int value = 30 + second % 71;
  const Argb level = value >= 80 ? kTrayBarHot : value >= 50 ? kTrayBarWarm : kTrayBarNormal;
  return {std::to_string(value), kinds[(second / 3) % 6], 0xFF7DB100, level, value};
}

double HeapMiB() { return double(mallinfo2().uordblks) / (1 << 20); }

double RssMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool ours = argc < 2 || std::strcmp(argv[1], "qt") != 0;
  const int hours = argc > 2 ? std::atoi(argv[2]) : 4;
  const int perHour = argc > 3 ? std::atoi(argv[3]) : 3600;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    std::fprintf(stderr, "tray_icon_heap: no tray on this desktop\n");
    return 1;
  }
  QSystemTrayIcon icon;
  icon.setIcon(ours ? MakeTrayIcon(FaceAt(0)) : PlainQtIcon(FaceAt(0)));
  icon.show();
  for (int i = 0; i < 50; ++i) app.processEvents(QEventLoop::AllEvents, 20);  // docked and drawn once

  QElapsedTimer clock;
  clock.start();
  std::printf("%s icons, %d per simulated hour\n", ours ? "own engine" : "plain QIcon", perHour);
  std::printf("hour  0: heap %6.2f MiB  RSS %6.1f MiB\n", HeapMiB(), RssMiB());
  for (int hour = 1; hour <= hours; ++hour) {
    for (int s = 0; s < perHour; ++s) {
      const TrayIconFace face = FaceAt((hour - 1) * perHour + s);
      icon.setIcon(ours ? MakeTrayIcon(face) : PlainQtIcon(face));
      app.processEvents();  // the tray asks for the new picture and draws it
    }
    malloc_trim(0);
    std::printf("hour %2d: heap %6.2f MiB  RSS %6.1f MiB  (%.0f s so far)\n", hour, HeapMiB(), RssMiB(),
                clock.elapsed() / 1000.0);
    std::fflush(stdout);
  }
  return 0;
}
