#pragma once
// What the settings dialog paints under its controls: the four curve colour
// swatches, the temperature scale with its three fixed bands and the usage
// scale in the usage colours. Places are those of the reference dialog font,
// scaled with the controls to the font in use.
#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/settings_dialog_layout.h"
#include "ui/settings_dialog_model.h"

namespace caldera {

inline constexpr Argb kTempBandNormal = MakeArgb(255, 158, 246, 10);
inline constexpr Argb kTempBandHigher = MakeArgb(255, 255, 182, 10);
inline constexpr Argb kTempBandWarning = MakeArgb(255, 247, 36, 27);

struct SettingsDialogPicture {
  PixelRect cpuSwatch, gpuSwatch, diskSwatch, boardSwatch;
  // The scales' bands, from the low end: normal, higher, warning.
  PixelRect tempBands[3];
  PixelRect usageBands[3];
};

// Temperatures and usages outside the scales are held at their ends, and a
// warning value below the normal one leaves the middle band empty.
SettingsDialogPicture PlaceSettingsDialogPicture(const Settings& settings, DialogUnits units);

void PaintSettingsDialog(ICanvas& canvas, const Settings& settings, const UsageColourCopies& usage, DialogUnits units);

}  // namespace caldera
