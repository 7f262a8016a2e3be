// Cost of one whole main-window picture: the three layers into an off-screen
// 610 x 373 image with four panels, a full five-minute history and the
// statistics pop-out open. Pictures and the font are made once, outside.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas_qt.h"
#include "ui/canvas_resources_qt.h"
#include "ui/render_main_window.h"

namespace {

using namespace caldera;

// The application object is built on the first call by the static initialiser, so repeated calls
// cost nothing. It is never deleted. QGuiApplication keeps references to argc and argv, which is
// why both are static here.
void EnsureApp() {
  static QGuiApplication* app = [] {
    // Qt picks its platform plugin inside the constructor, so this has to come first; with
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_render_main_window";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

void FillRecords(SensorRecords& records) {
  for (int i = 0; i < 4; ++i) {
    auto core = std::make_unique<CoreRecord>();
    core->current = 48.0f + i;
    core->maximum = 71.0f + i;
    core->minimum = 35.0f;
    core->average = 50.5f;
    core->usage = 37;
    records.cores.push_back(std::move(core));
  }
  records.gpu.current = 62;
  records.gpu.maximum = 75;
  records.gpuAdapterCount = 1;
  records.board.current = 33;
  records.disks.diskCount = 2;
  records.disks.current[0] = 38;
  records.disks.maximum[0] = 41;
  records.memory.load = 64;
  records.flags.cpuValid = true;
  records.flags.gpuValid = true;
  records.flags.diskValid = true;
  records.flags.boardValid = true;
  records.flags.sensorKindCount = 6;
  // Appends as many samples as the history holds. wave runs from -10 to 10, so cpu swings between
  // 40 and 60, gpu between 50 and 70, and board between 30 and 36.
  for (int i = 0; i < int(kHistoryCapacity); ++i) {
    const int wave = int(10 * std::sin(i / 9.0));
    AppendHistory(records.history, {.cpu = 50 + wave, .gpu = 60 - wave, .disk = 38, .board = 33 + wave / 3});
  }
}

void RenderMainWindowOffScreen(benchmark::State& state) {
  EnsureApp();
  CanvasResourcesQt resources;
  SensorRecords records;
  FillRecords(records);
  const Settings settings;
  RunState run;
  run.discoveryDone = true;
  MainWindowHover hover;
  hover.statistics = true;
  QImage image(610, 373, QImage::Format_ARGB32_Premultiplied);

  for (auto _ : state) {
    // Without clearing, translucent parts would blend over the previous picture. The clear and the
    // painter's setup are inside the timed loop and count towards the result.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QtCanvas canvas(painter, resources);
    benchmark::DoNotOptimize(RenderMainWindow(canvas, {records, settings, run, hover, true}));
  }
}
// Nine repetitions, reported as aggregates such as mean and median instead of nine separate lines.
BENCHMARK(RenderMainWindowOffScreen)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
