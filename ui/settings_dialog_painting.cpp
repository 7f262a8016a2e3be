/*
 * Works out every rectangle in reference pixels, scales it to the dialog's units, and only then
 * fills it. PlaceSettingsDialogPicture needs no canvas; PaintSettingsDialog calls it afresh on
 * each paint, so no geometry is kept that could go stale when a setting changes. The usage bands
 * take their places from the settings but their colours from the separate copies handed in by the
 * caller.
 */
#include "ui/settings_dialog_painting.h"

#include <algorithm>

namespace caldera {
namespace {

// Reference pixels to the pixels of units, rounded.
struct Scaler {
  DialogUnits units;
  // Adding half the divisor before the integer division rounds to the nearest pixel instead of
  // cutting down.
  int X(int px) const { return (px * units.baseX + kReferenceDialogUnits.baseX / 2) / kReferenceDialogUnits.baseX; }
  int Y(int px) const { return (px * units.baseY + kReferenceDialogUnits.baseY / 2) / kReferenceDialogUnits.baseY; }
  // Edges are scaled, not widths, so two bands that share an edge before scaling still meet
  // exactly after it.
  PixelRect Rect(int left, int top, int right, int bottom) const { return {X(left), Y(top), X(right), Y(bottom)}; }
};

constexpr int kTempScaleLeft = 100, kTempScaleRight = 460, kTempScaleTop = 160, kTempScaleBottom = 175;
constexpr int kUsageScaleLeft = 520, kUsageScaleRight = 550, kUsageScaleTop = 210, kUsageScaleBottom = 310;

// Three pixels to the degree: 50 degrees gives 250, 120 reaches the end at 460, and 130 is held
// there. The 64-bit argument keeps the multiplication from overflowing for large 32-bit settings.
int TempX(int64_t degrees) {
  return int(std::clamp<int64_t>(kTempScaleLeft + 3 * degrees, kTempScaleLeft, kTempScaleRight));
}
// One pixel to the percent, counted upwards from the bottom while y grows downwards: 60 percent
// gives 250, 100 gives 210.
int UsageY(int64_t percent) {
  return int(std::clamp<int64_t>(kUsageScaleBottom - percent, kUsageScaleTop, kUsageScaleBottom));
}

Argb Solid(const ColourSetting& c) { return MakeArgb(255, c.red, c.green, c.blue); }

}  // namespace

SettingsDialogPicture PlaceSettingsDialogPicture(const Settings& settings, DialogUnits units) {
  const Scaler s{units};
  SettingsDialogPicture p;
  p.cpuSwatch = s.Rect(120, 30, 150, 40);
  p.gpuSwatch = s.Rect(420, 30, 450, 40);
  p.diskSwatch = s.Rect(120, 70, 150, 80);
  p.boardSwatch = s.Rect(420, 70, 450, 80);

  const int normalX = TempX(settings.normalTemp);
  // Never left of normalX, so no band gets a negative width: with 60 normal and 50 warning, both
  // edges are 280.
  const int mostX = std::max(normalX, TempX(settings.mostTemp));
  p.tempBands[0] = s.Rect(kTempScaleLeft, kTempScaleTop, normalX, kTempScaleBottom);
  p.tempBands[1] = s.Rect(normalX, kTempScaleTop, mostX, kTempScaleBottom);
  p.tempBands[2] = s.Rect(mostX, kTempScaleTop, kTempScaleRight, kTempScaleBottom);

  const int normalY = UsageY(settings.usageNormal);
  // The smaller y is the higher place, hence min here where the temperature scale uses max.
  const int mostY = std::min(normalY, UsageY(settings.usageMost));
  p.usageBands[0] = s.Rect(kUsageScaleLeft, normalY, kUsageScaleRight, kUsageScaleBottom);
  p.usageBands[1] = s.Rect(kUsageScaleLeft, mostY, kUsageScaleRight, normalY);
  p.usageBands[2] = s.Rect(kUsageScaleLeft, kUsageScaleTop, kUsageScaleRight, mostY);
  return p;
}

void PaintSettingsDialog(ICanvas& canvas, const Settings& settings, const UsageColourCopies& usage, DialogUnits units) {
  const SettingsDialogPicture p = PlaceSettingsDialogPicture(settings, units);
  canvas.Fill(p.cpuSwatch, Solid(settings.cpuColor));
  canvas.Fill(p.gpuSwatch, Solid(settings.graphicColor));
  canvas.Fill(p.diskSwatch, Solid(settings.hardDiskColor));
  canvas.Fill(p.boardSwatch, Solid(settings.motherBoardColor));
  const Argb tempColours[3] = {kTempBandNormal, kTempBandHigher, kTempBandWarning};
  const Argb usageColours[3] = {Solid(usage.normal), Solid(usage.more), Solid(usage.most)};
  for (int band = 0; band < 3; ++band) {
    if (p.tempBands[band].Width() > 0) canvas.Fill(p.tempBands[band], tempColours[band]);
    if (p.usageBands[band].Height() > 0) canvas.Fill(p.usageBands[band], usageColours[band]);
  }
}

}  // namespace caldera
