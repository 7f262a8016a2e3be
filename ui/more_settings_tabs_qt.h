#pragma once
// The tabs of "更多设置", one per feature, in the order shown. A feature adds
// its tab by one row in the table of more_settings_tabs_qt.cpp: its title and
// the function that builds the page. Every page keeps its settings in the
// feature's element More/<Feature> through the run's settings writer.
#include <QWidget>

#include <span>

#include "app/service_interfaces.h"
#include "config/settings_writer.h"
#include "model/sensor_records.h"
#include "model/settings.h"

namespace caldera {

struct MoreSettingsContext {
  const Settings& settings;
  SettingsWriter& writer;
  const SensorRecords& records;  // the inventory and the sensor choices
  IHistoryRecorder& history;
  IMetricsEndpointControl& metrics;
};

struct MoreSettingsTab {
  const char* title;  // from user_texts.h
  QWidget* (*make)(const MoreSettingsContext& context, QWidget* parent);
};

std::span<const MoreSettingsTab> MoreSettingsTabs();

}  // namespace caldera
