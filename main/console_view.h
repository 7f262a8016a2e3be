#pragma once
// The main-window surface of `caldera --console`: the readings as text on a
// terminal or a pipe. It redraws on Invalidate, and the sensor feed's 2-s tick
// (timer 8) prints the same records a subscriber would get, so the console
// follows the windows' timers exactly.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "app/service_interfaces.h"
#include "app/surface_interfaces.h"
#include "model/run_state.h"
#include "model/sensor_records.h"

namespace caldera {

class ConsoleView final : public IMainWindowSurface, public IFeedSender {
 public:
  // inPlace: out is a terminal, and each block replaces the one before.
  // noTemperatureHint ends the blocks while discovery found no sensor: each
  // block on a terminal, the first one into a pipe. onWriteFailed runs, with
  // the error number, once a block cannot be written; nothing more is
  // written then.
  ConsoleView(const SensorRecords& records, const RunState& run, std::FILE* out, bool inPlace,
              std::string noTemperatureHint = {}, std::function<void(int)> onWriteFailed = {})
      : records_(records),
        run_(run),
        out_(out),
        inPlace_(inPlace),
        noTemperatureHint_(std::move(noTemperatureHint)),
        onWriteFailed_(std::move(onWriteFailed)) {}

  void Invalidate() override { Redraw(); }
  void SendSensorFeed() override { Redraw(); }
  // A text view has no window to place, raise or close, and no graph.
  void Show(bool) override {}
  void Activate() override {}
  void CentreOnWorkArea() override {}
  void InvalidateGraph() override {}
  void Close() override {}

  int blocksPrinted() const { return blocks_; }

 private:
  void Redraw();
  bool ShowsHint() const;

  const SensorRecords& records_;
  const RunState& run_;
  std::FILE* out_;
  bool inPlace_;
  std::string noTemperatureHint_;
  bool hintShown_ = false;
  std::function<void(int)> onWriteFailed_;
  bool failed_ = false;
  int blocks_ = 0;
};

}  // namespace caldera
