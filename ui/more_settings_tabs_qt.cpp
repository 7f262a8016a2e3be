/*
 * Maps each tab title to a function that builds its page, so the window can create its tabs
 * without knowing the page classes. The pages are allocated with new and owned by the parent
 * passed in.
 */
#include "ui/more_settings_tabs_qt.h"

#include "model/user_texts.h"
#include "ui/more_settings_alarm_qt.h"
#include "ui/more_settings_history_qt.h"
#include "ui/more_settings_metrics_qt.h"

namespace caldera {
namespace {

QWidget* MakeAlarmTab(const MoreSettingsContext& context, QWidget* parent) {
  return new AlarmSettingsTabQt(context.settings, context.writer, context.records, parent);
}

QWidget* MakeHistoryTab(const MoreSettingsContext& context, QWidget* parent) {
  return new HistorySettingsTabQt(context.writer, context.history, parent);
}

QWidget* MakeMetricsTab(const MoreSettingsContext& context, QWidget* parent) {
  return new MetricsSettingsTabQt(context.metrics, parent);
}

// Row order is tab order.
constexpr MoreSettingsTab kTabs[] = {
    {kAlarmTabTitle, MakeAlarmTab},
    {kHistoryTabTitle, MakeHistoryTab},
    {kMetricsTabTitle, MakeMetricsTab},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const MoreSettingsTab> MoreSettingsTabs() { return kTabs; }

}  // namespace caldera
