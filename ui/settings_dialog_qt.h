#pragma once
// The settings dialog on screen: the controls of the layout table in the
// desktop's 12-pixel UI font, bound to SettingsDialogModel, painting its
// swatches and scales under the controls. SettingsDialogOpenerQt is the
// surface that runs it modally.
#include <QDialog>

#include <functional>
#include <map>
#include <memory>

#include "app/surface_interfaces.h"
#include "ui/canvas_resources_qt.h"
#include "ui/settings_dialog_layout.h"
#include "ui/settings_dialog_model.h"

namespace caldera {

// The dialog units of font: the average width of the Latin letters and the
// line height, as the desktop's font metrics give them.
DialogUnits MeasureDialogUnits(const QFont& font);

// Centres dialog over the main window, or over the work area while that is
// hidden or minimised, and keeps it inside the work area.
void PlaceOverMainWindow(QWidget& dialog, const QWidget& mainWindow);

class SettingsDialogQt final : public QDialog, public ISettingsDialogView {
  Q_OBJECT

 public:
  SettingsDialogQt(Settings& settings, SettingsWriter& writer, SettingsDialogPorts ports, QWidget* owner);
  ~SettingsDialogQt() override;

  QWidget* Control(int id) const;
  DialogUnits units() const { return units_; }
  SettingsDialogModel& model() { return model_; }

  // ISettingsDialogView
  std::string FieldText(int id) override;
  bool SetFieldText(int id, const std::string& text) override;
  bool Checked(int id) override;
  void SetChecked(int id, bool on) override;
  void SetEnabled(int id, bool on) override;
  void Beep() override;
  void Focus(int id) override;
  void Repaint() override;
  std::optional<ColourSetting> ChooseColour(std::optional<ColourSetting> initial) override;
  std::optional<std::string> ChooseSoundFile() override;
  void End() override;

  void reject() override;  // Escape and the close box

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* MakeControl(const DialogControl& control);
  void Connect(int id, QWidget* widget);

  DialogUnits units_;
  CanvasResourcesQt resources_;
  std::map<int, QWidget*> controls_;
  SettingsDialogModel model_;
  bool ended_ = false;
};

class SettingsDialogOpenerQt final : public ISettingsDialogSurface {
 public:
  // writer: the run's settings writer, where every change the dialog makes goes.
  SettingsDialogOpenerQt(Settings& settings, SettingsWriter& writer, SettingsDialogPorts ports, QWidget& mainWindow);

  void ShowModal() override;
  // While it runs, the open dialog, else null (for tests).
  SettingsDialogQt* current() const { return current_; }

 private:
  Settings& settings_;
  SettingsWriter& writer_;
  SettingsDialogPorts ports_;
  QWidget& mainWindow_;
  SettingsDialogQt* current_ = nullptr;
};

}  // namespace caldera
