#pragma once
// Every rule of the settings dialog, over a view that shows the controls:
// the field exchange, the arrows, the corrections when a field is left, the
// colour buttons, the alarm and cleanup controls, restore defaults, OK and
// the close path. Changes go through the settings writer when the user makes
// them; closing never undoes one. UI thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/service_interfaces.h"
#include "config/settings_writer.h"
#include "model/settings.h"

namespace caldera {

class ISettingsDialogView {
 public:
  virtual ~ISettingsDialogView() = default;
  virtual std::string FieldText(int id) = 0;
  // False when the field cannot take the text.
  virtual bool SetFieldText(int id, const std::string& text) = 0;
  virtual bool Checked(int id) = 0;
  virtual void SetChecked(int id, bool on) = 0;
  virtual void SetEnabled(int id, bool on) = 0;
  virtual void Beep() = 0;
  virtual void Focus(int id) = 0;
  virtual void Repaint() = 0;
  // The colour chooser, with initial preselected when given; the chosen
  // colour, or nothing when cancelled.
  virtual std::optional<ColourSetting> ChooseColour(std::optional<ColourSetting> initial) = 0;
  // The file chooser for a wave file; the full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseSoundFile() = 0;
  // Ends the modal run.
  virtual void End() = 0;
};

struct SettingsDialogPorts {
  // Synchronous messages to the main window and to the floating window.
  std::function<void(uint32_t number)> sendToMainWindow;
  std::function<void(uint32_t number)> sendToFloatWindow;
  IAlarmService* alarm = nullptr;
  // The window "更多设置" over the dialog; nothing when absent.
  std::function<void()> openMoreSettings;
};

// The usage colours as the scale shows them: copies taken when the dialog is
// made, changed by the usage colour buttons and the restore button.
struct UsageColourCopies {
  ColourSetting normal, more, most;
};

class SettingsDialogModel {
 public:
  // settings is the record the writer writes through.
  SettingsDialogModel(Settings& settings, SettingsWriter& writer, ISettingsDialogView& view, SettingsDialogPorts ports);

  void Open();
  // True when every field held a number.
  bool ReadAllFields();
  bool WriteAllFields();

  void ArrowPressed(int arrowsId, bool up);
  void FieldLeft(int fieldId);
  void ColourButtonClicked(int buttonId);
  void OpenVoiceClicked();
  void BrowseClicked();
  void AuditionClicked();
  void OpenMemManagerClicked();
  void TimedCleanupClicked();
  void LoadCleanupClicked();
  void FreeClipboardClicked();
  void CanOverTaskWindowClicked();
  void HideFloatWhenFullScreenClicked();
  void MoreSettingsClicked();
  void RestoreDefaults();
  void Ok();
  // Close box, Escape, and the end of OK.
  void Close();

  const Settings& settings() const { return settings_; }
  const UsageColourCopies& usageColours() const { return usageColours_; }

 private:
  void EnableCleanupControls();
  void ShowDefaultLabelWhenEmpty();
  void SetAlarmControlsEnabled(bool on);

  Settings& settings_;
  SettingsWriter& writer_;
  ISettingsDialogView& view_;
  SettingsDialogPorts ports_;
  UsageColourCopies usageColours_;
};

// A field's text as a signed decimal number: optional blanks, an optional
// sign, digits, optional blanks; nothing else, and within 32 bits.
std::optional<int32_t> ParseFieldNumber(const std::string& text);

}  // namespace caldera
