#include "ui/more_settings_tabs_qt.h"

#include "model/user_texts.h"
#include "ui/more_settings_alarm_qt.h"

namespace caldera {
namespace {

QWidget* MakeAlarmTab(const MoreSettingsContext& context, QWidget* parent) {
  return new AlarmSettingsTabQt(context.settings, context.writer, parent);
}

constexpr MoreSettingsTab kTabs[] = {
    {kAlarmTabTitle, MakeAlarmTab},
};

}  // namespace

std::span<const MoreSettingsTab> MoreSettingsTabs() { return kTabs; }

}  // namespace caldera
