// Cost of showing a 30-day history: the month's 43 200 minute rows thinned to
// the columns of the six plots, one per kind, and the plots painted into an
// off-screen picture of the window's default size, at scale 1 and 2. The store's query runs on the
// worker and is measured in bench_history_store. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "model/settings.h"
#include "ui/canvas_qt.h"
#include "ui/canvas_resources_qt.h"
#include "ui/history_window_plot.h"
#include "ui/history_window_ticks.h"
#include "ui/render_history_plot.h"

namespace {

using namespace caldera;

constexpr int kWidth = 760, kHeight = 700;
constexpr int64_t kNow = 1'711'843'500;

void EnsureApp() {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_history_plot";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// A month of minutes with a daily swing, a noisy spread and a gap each night.
HistoryTable Month() {
  HistoryTable table{true, {}, {}};
  const int64_t from = kNow - kHistoryRangeSeconds[kHistoryLastMonth];
  for (int64_t t = MinuteStart(from) + 60; t <= kNow; t += 60) {
    if ((t / 60) % 1440 < 5) continue;
    const float swing = 45 + 15 * static_cast<float>(std::sin(static_cast<double>(t) / 13751.0));
    const float spread = static_cast<float>((t / 60) % 7);
    MinuteRow row;
    row.minute = t;
    row.samples = 30;
    for (int kind = 0; kind < kHistoryKindCount; ++kind) {
      row.minimum[size_t(kind)] = swing - spread + float(kind);
      row.average[size_t(kind)] = swing + float(kind);
      row.maximum[size_t(kind)] = swing + spread + float(kind);
    }
    table.minutes.push_back(row);
  }
  return table;
}

void BM_MonthPlotShown(benchmark::State& state) {
  EnsureApp();
  const HistoryTable table = Month();
  Settings settings;
  CanvasResourcesQt resources;
  const qreal scale = static_cast<qreal>(state.range(0));
  QImage image(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  const UtcOffsetAt offsetAt = [](int64_t) { return int64_t{8 * 3600}; };
  const int64_t from = kNow - kHistoryRangeSeconds[kHistoryLastMonth];
  for (auto _ : state) {
    const int columns = HistoryPlotArea(kWidth, kHeight, kHistoryCpu).Width();
    HistoryPlots plots;
    for (int kind = 0; kind < kHistoryKindCount; ++kind) {
      plots[size_t(kind)] = BuildHistoryPlot(table, HistoryKind(kind), from, kNow, columns, 90);
    }
    const auto ticks = HistoryTimeTicks(kHistoryLastMonth, from, kNow, columns, offsetAt);
    QPainter painter(&image);
    QtCanvas canvas(painter, resources);
    const HistoryPointer pointer{columns / 2, kHistoryCpu};
    RenderHistoryPlots(canvas, kWidth, kHeight, {plots, ticks, settings, pointer, offsetAt});
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_MonthPlotShown)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
