#pragma once
// The tab "指标接口" of "更多设置": the metrics endpoint's switch (off by
// default) and its listen address, applied at once; an address that is not
// one is refused and never stored, a non-loopback one carries the warning
// that the endpoint has no authentication and its labels carry disk serials.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/service_interfaces.h"

namespace caldera {

class MetricsSettingsTabQt final : public QWidget {
 public:
  MetricsSettingsTabQt(IMetricsEndpointControl& control, QWidget* parent);

  QCheckBox& metricsSwitch() { return *switch_; }
  QLineEdit& listenField() { return *listen_; }
  QLabel& note() { return *note_; }

 private:
  // Takes the field's address and the switch; shows what became of them.
  void Apply();
  void ShowNote(const char* text, bool warning);

  IMetricsEndpointControl& control_;
  QCheckBox* switch_;
  QLineEdit* listen_;
  QLabel* note_;
  std::string taken_;  // the address stored last
};

}  // namespace caldera
