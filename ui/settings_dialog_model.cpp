/*
 * Carries the settings dialog's logic between an abstract view, the Settings in memory and a
 * writer that takes the changes. Tables tie control ids to Settings members and rules, and an
 * arrow, a field being left or a colour button finds its row there by id. Arrows and leaving a
 * field first read the fields into Settings, then adjust, show and write the one value. Clicks on
 * boxes and radios write at once, while RestoreDefaults changes only memory and the view. Ok reads
 * the fields, writes and then closes.
 */
#include "ui/settings_dialog_model.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "ipc/message_channel.h"
#include "model/alarm_sound_path.h"
#include "model/user_texts.h"
#include "ui/settings_dialog_layout.h"

namespace caldera {
namespace {

// One number of the field exchange, stored in Settings without a write.
struct NumberSlot {
  int32_t (*get)(const Settings&);
  void (*put)(Settings&, int32_t);
  bool (*write)(SettingsWriter&, int32_t);
};

// The member is a template argument rather than a parameter, since a lambda that captured it could
// not become a function pointer.
template <int32_t Settings::*field>
constexpr NumberSlot Plain() {
  return {[](const Settings& s) { return s.*field; }, [](Settings& s, int32_t v) { s.*field = v; },
          [](SettingsWriter& w, int32_t v) { return w.Set(field, v); }};
}

constexpr NumberSlot kRefreshTimeSlot{[](const Settings& s) { return s.refreshTime.get(); },
                                      [](Settings& s, int32_t v) { s.refreshTime = v; },
                                      [](SettingsWriter& w, int32_t v) { return w.SetRefreshTime(v); }};

struct ExchangeField {
  int id;
  std::optional<NumberSlot> number;  // none: the alarm file path
};

// The fixed order in which all fields are read and written.
const ExchangeField kExchangeList[] = {
    {kNormalTempField, Plain<&Settings::normalTemp>()},
    {kMostTempField, Plain<&Settings::mostTemp>()},
    {kUsageNormalField, Plain<&Settings::usageNormal>()},
    {kUsageMostField, Plain<&Settings::usageMost>()},
    {kRefreshTimeField, kRefreshTimeSlot},
    {kAlarmFileField, std::nullopt},
    {kMemManagerTimeField, Plain<&Settings::memManagerTime>()},
    {kMemManagerPercentField, Plain<&Settings::memManagerPercent>()},
};

// ArrowPressed and FieldLeft use the result without a null test, so each field named in
// kArrowRules or kLeaveRules needs a row with a number in kExchangeList.
const ExchangeField* FindField(int id) {
  for (const ExchangeField& f : kExchangeList)
    if (f.id == id) return &f;
  return nullptr;
}

// The lower of a pair (a normal value) keeps below its partner; the upper (a
// warning value) keeps above it. A negative value is left alone by the down
// arrow; the memory interval also when it is zero.
int32_t LowerDown(int32_t v, int32_t partner, int32_t floor) {
  if (v < 0) return v;
  // With partner 60, a value of 61 steps over 60 to 59. The floor is applied last: with floor 20,
  // a 20 stays and a 10 typed by hand jumps up to 20.
  int32_t next = v - 1;
  if (next >= partner) --next;
  return std::max(next, floor);
}
// With partner 60, 58 becomes 59 and 59 stays.
int32_t LowerUp(int32_t v, int32_t partner) { return v + 1 >= partner ? v : v + 1; }
// With partner 60, 62 becomes 61 and 61 stays.
int32_t UpperDown(int32_t v, int32_t partner) {
  if (v < 0) return v;
  return v - 1 <= partner ? v : v - 1;
}
int32_t UpperUp(int32_t v, int32_t partner, int32_t ceiling) {
  // From 59 with partner 60 the step lands on 60 and goes on to 61. The ceiling is applied last
  // and so wins over the partner.
  int32_t next = v + 1;
  if (next <= partner) ++next;
  return std::min(next, ceiling);
}
// With floor 2, both 3 and 1 give 2; without zeroStays a 0 is lifted to the floor as well.
int32_t BoundedDown(int32_t v, int32_t floor, bool zeroStays) {
  if (v < 0 || (zeroStays && v == 0)) return v;
  return std::max(v - 1, floor);
}
// Also pulls in a typed value beyond the ceiling: 9000 with ceiling 6000 gives 6000.
int32_t BoundedUp(int32_t v, int32_t ceiling) { return std::min(v + 1, ceiling); }

struct ArrowRule {
  int arrowsId;
  int fieldId;
  int32_t (*down)(const Settings&);
  int32_t (*up)(const Settings&);
};

const ArrowRule kArrowRules[] = {
    {kNormalTempArrows, kNormalTempField, [](const Settings& s) { return LowerDown(s.normalTemp, s.mostTemp, 20); },
     [](const Settings& s) { return LowerUp(s.normalTemp, s.mostTemp); }},
    {kMostTempArrows, kMostTempField, [](const Settings& s) { return UpperDown(s.mostTemp, s.normalTemp); },
     [](const Settings& s) { return UpperUp(s.mostTemp, s.normalTemp, 120); }},
    {kUsageNormalArrows, kUsageNormalField, [](const Settings& s) { return LowerDown(s.usageNormal, s.usageMost, 20); },
     [](const Settings& s) { return LowerUp(s.usageNormal, s.usageMost); }},
    {kUsageMostArrows, kUsageMostField, [](const Settings& s) { return UpperDown(s.usageMost, s.usageNormal); },
     [](const Settings& s) { return UpperUp(s.usageMost, s.usageNormal, 100); }},
    {kRefreshTimeArrows, kRefreshTimeField,
     [](const Settings& s) { return BoundedDown(s.refreshTime.get(), 2, false); },
     [](const Settings& s) { return BoundedUp(s.refreshTime.get(), 6000); }},
    {kMemManagerTimeArrows, kMemManagerTimeField,
     [](const Settings& s) { return BoundedDown(s.memManagerTime, 1, true); },
     [](const Settings& s) { return BoundedUp(s.memManagerTime, 1000); }},
    {kMemManagerPercentArrows, kMemManagerPercentField,
     [](const Settings& s) { return BoundedDown(s.memManagerPercent, 40, false); },
     [](const Settings& s) { return BoundedUp(s.memManagerPercent, 100); }},
};

// The order correction when a threshold or the switch time is left; true when
// the value changed (the switch time always counts as corrected).
struct LeaveRule {
  int fieldId;
  bool (*correct)(Settings&);
};

// The field being left gives way and its partner stays: with normal 80 and warning 70, leaving the
// normal field makes it 69, leaving the warning field makes it 81. Equal values pass, as the test
// is strict.
const LeaveRule kLeaveRules[] = {
    {kNormalTempField,
     [](Settings& s) { return s.mostTemp < s.normalTemp ? (s.normalTemp = s.mostTemp - 1, true) : false; }},
    {kMostTempField,
     [](Settings& s) { return s.mostTemp < s.normalTemp ? (s.mostTemp = s.normalTemp + 1, true) : false; }},
    {kUsageMostField,
     [](Settings& s) { return s.usageMost < s.usageNormal ? (s.usageMost = s.usageNormal + 1, true) : false; }},
    {kUsageNormalField,
     [](Settings& s) { return s.usageMost < s.usageNormal ? (s.usageNormal = s.usageMost - 1, true) : false; }},
    {kRefreshTimeField,
     [](Settings& s) {
       if (s.refreshTime.get() > 6000) s.refreshTime = 6000;
       // Being true even for a value in range, it has FieldLeft rewrite the fields, so that a
       // typed 007 shows as 7.
       return true;
     }},
};

struct ColourButton {
  int id;
  ColourSetting Settings::*colour;
  ColourSetting UsageColourCopies::*copy;  // null for the curve colours
};

// RestoreDefaults and Ok walk this table too, so a colour added here is also restored and written;
// the copies are reset separately in RestoreDefaults.
const ColourButton kColourButtons[] = {
    {kCpuColourButton, &Settings::cpuColor, nullptr},
    {kGpuColourButton, &Settings::graphicColor, nullptr},
    {kDiskColourButton, &Settings::hardDiskColor, nullptr},
    {kBoardColourButton, &Settings::motherBoardColor, nullptr},
    {kUsageNormalColourButton, &Settings::usageNormalColor, &UsageColourCopies::normal},
    {kUsageMoreColourButton, &Settings::usageMoreColor, &UsageColourCopies::more},
    {kUsageMostColourButton, &Settings::usageMostColor, &UsageColourCopies::most},
};

// Which cleanup controls are enabled in each state, and the radio ticks.
struct CleanupControls {
  bool timeSide, percentSide, radiosAndClipboard;
  std::optional<bool> timedTicked;  // none: the ticks stay
};

CleanupControls CleanupControlsFor(bool on, int32_t type) {
  if (!on) return {false, false, false, std::nullopt};
  if (type == 1) return {true, false, true, true};
  if (type == 2) return {false, true, true, false};
  // Reached when the cleanup is on with a type other than 1 or 2: everything is disabled, as if it
  // were off.
  return {false, false, false, std::nullopt};
}

constexpr int kAlarmControls[] = {kAlarmFileField, kBrowseButton, kAuditionButton};

// What "恢复默认" puts back to the built-in values, besides the colours, the
// rotation period and the alarm file.
constexpr int32_t Settings::*kRestoredNumbers[] = {
    &Settings::normalTemp,     &Settings::mostTemp,       &Settings::usageNormal,       &Settings::usageMost,
    &Settings::memManagerTime, &Settings::memManagerType, &Settings::memManagerPercent,
};
constexpr bool Settings::*kRestoredFlags[] = {
    &Settings::freeClipboard,     &Settings::openMemManager,          &Settings::openVoice,
    &Settings::canOverTaskWindow, &Settings::hideFloatWhenFullScreen,
};

// Calling an empty std::function throws, so the test makes each port optional.
void Send(const std::function<void(uint32_t)>& port, uint32_t number) {
  if (port) port(number);
}

}  // namespace

// Takes blanks, one optional sign, digits and blanks again, and nothing may be left over: " -12 "
// gives -12, while an empty text, a lone + and 12a give nullopt.
std::optional<int32_t> ParseFieldNumber(const std::string& text) {
  size_t i = 0;
  auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
  while (blank(i)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digitsStart = i;
  int64_t value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
    // Stopping here keeps a long row of digits from overflowing value. The limit is one above
    // INT32_MAX because the sign is not applied yet: 2147483648 is valid with a minus, and without
    // one the range test below turns it down.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (i == digitsStart) return std::nullopt;
  while (blank(i)) ++i;
  if (i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

SettingsDialogModel::SettingsDialogModel(Settings& settings, SettingsWriter& writer, ISettingsDialogView& view,
                                         SettingsDialogPorts ports)
    : settings_(settings),
      writer_(writer),
      view_(view),
      ports_(std::move(ports)),
      usageColours_{settings.usageNormalColor, settings.usageMoreColor, settings.usageMostColor} {}

void SettingsDialogModel::Open() {
  view_.SetChecked(kFreeClipboardBox, settings_.freeClipboard);
  view_.SetChecked(kOpenVoiceBox, settings_.openVoice);
  view_.SetChecked(kCanOverTaskWindowBox, settings_.canOverTaskWindow);
  view_.SetChecked(kHideFloatWhenFullScreenBox, settings_.hideFloatWhenFullScreen);
  // This only switches off, so the alarm controls must start out enabled in the view.
  if (!settings_.openVoice) SetAlarmControlsEnabled(false);
  view_.SetChecked(kOpenMemManagerBox, settings_.openMemManager);
  EnableCleanupControls();
  WriteAllFields();
  // Comes after WriteAllFields, which would replace the label with the empty path.
  ShowDefaultLabelWhenEmpty();
}

// Stops at the first number it cannot parse: that one is stored as 0 and gets the focus after a
// beep, and the fields after it in kExchangeList keep their values in Settings. ArrowPressed,
// FieldLeft and Ok go on with what is then in memory.
bool SettingsDialogModel::ReadAllFields() {
  for (const ExchangeField& field : kExchangeList) {
    const std::string text = view_.FieldText(field.id);
    if (!field.number) {
      // Taken as it stands, which may be the default label; Browse, Audition and Ok pass it
      // through PlayablePath before using it.
      settings_.alarmFilePath = text;
      continue;
    }
    const std::optional<int32_t> value = ParseFieldNumber(text);
    field.number->put(settings_, value.value_or(0));
    if (!value) {
      view_.Beep();
      view_.Focus(field.id);
      return false;
    }
  }
  return true;
}

// Stops when the view refuses a text, leaving the later fields as they were. The alarm field gets
// the bare path, even an empty one, so a default label has to be set after this call.
bool SettingsDialogModel::WriteAllFields() {
  for (const ExchangeField& field : kExchangeList) {
    const std::string text = field.number ? std::to_string(field.number->get(settings_)) : settings_.alarmFilePath;
    if (!view_.SetFieldText(field.id, text)) {
      view_.Beep();
      view_.Focus(field.id);
      return false;
    }
  }
  return true;
}

void SettingsDialogModel::ArrowPressed(int arrowsId, bool up) {
  const auto rule = std::find_if(std::begin(kArrowRules), std::end(kArrowRules),
                                 [arrowsId](const ArrowRule& r) { return r.arrowsId == arrowsId; });
  if (rule == std::end(kArrowRules)) return;
  // Read first so that text typed but not yet left counts, in the partner field too. An empty
  // normal temperature reads as 0, and with a warning value of 80 the down arrow then gives 20.
  ReadAllFields();
  const int32_t value = up ? rule->up(settings_) : rule->down(settings_);
  const NumberSlot& slot = *FindField(rule->fieldId)->number;
  slot.put(settings_, value);
  view_.SetFieldText(rule->fieldId, std::to_string(value));
  slot.write(writer_, value);
  view_.Repaint();
}

void SettingsDialogModel::FieldLeft(int fieldId) {
  const auto rule = std::find_if(std::begin(kLeaveRules), std::end(kLeaveRules),
                                 [fieldId](const LeaveRule& r) { return r.fieldId == fieldId; });
  if (rule == std::end(kLeaveRules)) return;
  ReadAllFields();
  if (rule->correct(settings_)) WriteAllFields();
  const NumberSlot& slot = *FindField(fieldId)->number;
  // Written even when nothing was corrected, since this is where a typed value reaches the writer.
  slot.write(writer_, slot.get(settings_));
  view_.Repaint();
}

void SettingsDialogModel::ColourButtonClicked(int buttonId) {
  const auto button = std::find_if(std::begin(kColourButtons), std::end(kColourButtons),
                                   [buttonId](const ColourButton& b) { return b.id == buttonId; });
  if (button == std::end(kColourButtons)) return;
  const ColourSetting current = button->copy ? usageColours_.*(button->copy) : settings_.*(button->colour);
  const bool black = current.red == 0 && current.green == 0 && current.blue == 0;
  // Black counts as no preset, so the choice opens without a starting colour. Opacity plays no
  // part in the test.
  const std::optional<ColourSetting> chosen = view_.ChooseColour(black ? std::nullopt : std::optional(current));
  if (!chosen) return;
  const ColourSetting solid{chosen->red, chosen->green, chosen->blue, 255};
  writer_.Set(button->colour, solid);  // takes the key's own opacity
  // The copy stays fully opaque and is what this button offers next time.
  if (button->copy) usageColours_.*(button->copy) = solid;
  view_.Repaint();
}

void SettingsDialogModel::SetAlarmControlsEnabled(bool on) {
  for (int id : kAlarmControls) view_.SetEnabled(id, on);
}

void SettingsDialogModel::ShowDefaultLabelWhenEmpty() {
  if (settings_.alarmFilePath.empty()) view_.SetFieldText(kAlarmFileField, kDefaultAlarmLabel);
}

void SettingsDialogModel::OpenVoiceClicked() {
  const bool on = view_.Checked(kOpenVoiceBox);
  SetAlarmControlsEnabled(on);
  writer_.Set(&Settings::openVoice, on);
  // Sent after the write, so a receiver that reads the setting finds the new one.
  Send(ports_.sendToMainWindow, UM_ALARM_RESET);
}

void SettingsDialogModel::BrowseClicked() {
  // Without a choice the present path stays and the steps below still run.
  if (const std::optional<std::string> chosen = view_.ChooseSoundFile()) settings_.alarmFilePath = *chosen;
  // The field may still show the default label: that is no path.
  settings_.alarmFilePath = PlayablePath(settings_.alarmFilePath);
  writer_.SetMusicPath(settings_.alarmFilePath);
  WriteAllFields();
  // WriteAllFields has just shown the bare path, so an empty one needs its label again; the reset
  // goes out only when there is a path to play.
  if (!settings_.alarmFilePath.empty()) Send(ports_.sendToMainWindow, UM_ALARM_RESET);
  else view_.SetFieldText(kAlarmFileField, kDefaultAlarmLabel);
}

void SettingsDialogModel::AuditionClicked() {
  settings_.alarmFilePath = PlayablePath(settings_.alarmFilePath);
  if (ports_.alarm) ports_.alarm->Audition(settings_.alarmFilePath);
}

void SettingsDialogModel::EnableCleanupControls() {
  // Works from settings_ alone, so callers change openMemManager or memManagerType before calling.
  const CleanupControls c = CleanupControlsFor(settings_.openMemManager, settings_.memManagerType);
  view_.SetEnabled(kMemManagerTimeField, c.timeSide);
  view_.SetEnabled(kMemManagerTimeArrows, c.timeSide);
  view_.SetEnabled(kMemManagerPercentField, c.percentSide);
  view_.SetEnabled(kMemManagerPercentArrows, c.percentSide);
  view_.SetEnabled(kTimedCleanupRadio, c.radiosAndClipboard);
  view_.SetEnabled(kLoadCleanupRadio, c.radiosAndClipboard);
  view_.SetEnabled(kFreeClipboardBox, c.radiosAndClipboard);
  if (c.timedTicked) {
    view_.SetChecked(kTimedCleanupRadio, *c.timedTicked);
    view_.SetChecked(kLoadCleanupRadio, !*c.timedTicked);
  }
}

void SettingsDialogModel::OpenMemManagerClicked() {
  // Flips the setting rather than reading the box, so this must be called exactly once for each
  // click.
  settings_.openMemManager = !settings_.openMemManager;
  // Type 0 would leave every cleanup control disabled although the cleanup is on.
  if (settings_.memManagerType == 0) settings_.memManagerType = 1;
  EnableCleanupControls();
  writer_.Set(&Settings::openMemManager, settings_.openMemManager);
}

void SettingsDialogModel::TimedCleanupClicked() {
  settings_.memManagerType = 1;
  EnableCleanupControls();
  writer_.Set(&Settings::memManagerType, 1);
}

void SettingsDialogModel::LoadCleanupClicked() {
  // Set before EnableCleanupControls, which, with the cleanup on, then enables the percent side,
  // disables the time side and moves the tick.
  settings_.memManagerType = 2;
  EnableCleanupControls();
  writer_.Set(&Settings::memManagerType, 2);
}

void SettingsDialogModel::FreeClipboardClicked() {
  writer_.Set(&Settings::freeClipboard, view_.Checked(kFreeClipboardBox));
}

void SettingsDialogModel::CanOverTaskWindowClicked() {
  writer_.Set(&Settings::canOverTaskWindow, view_.Checked(kCanOverTaskWindowBox));
  Send(ports_.sendToFloatWindow, UM_FLOAT_RECLAMP);
}

void SettingsDialogModel::HideFloatWhenFullScreenClicked() {
  writer_.Set(&Settings::hideFloatWhenFullScreen, view_.Checked(kHideFloatWhenFullScreenBox));
}

// A field being edited is left (and taken) when the button takes the focus,
// so the window's following limits show the "MostTemp" just typed.
void SettingsDialogModel::MoreSettingsClicked() {
  if (ports_.openMoreSettings) ports_.openMoreSettings();
}

void SettingsDialogModel::RestoreDefaults() {
  // A default-constructed Settings holds the built-in values. Nothing below calls the writer; the
  // changes go to memory and the view.
  const Settings builtIn;
  for (const ColourButton& b : kColourButtons) settings_.*(b.colour) = builtIn.*(b.colour);
  // Without this the usage buttons would go on offering the old colours.
  usageColours_ = {builtIn.usageNormalColor, builtIn.usageMoreColor, builtIn.usageMostColor};
  for (int32_t Settings::*field : kRestoredNumbers) settings_.*field = builtIn.*field;
  for (bool Settings::*field : kRestoredFlags) settings_.*field = builtIn.*field;
  settings_.refreshTime = builtIn.refreshTime.get();
  settings_.alarmFilePath = builtIn.alarmFilePath;

  view_.SetChecked(kOpenVoiceBox, settings_.openVoice);
  // Passes the flag both ways, unlike Open, since an earlier click may have disabled these
  // controls.
  SetAlarmControlsEnabled(settings_.openVoice);
  view_.SetChecked(kOpenMemManagerBox, settings_.openMemManager);
  EnableCleanupControls();
  view_.SetChecked(kCanOverTaskWindowBox, settings_.canOverTaskWindow);
  view_.SetChecked(kHideFloatWhenFullScreenBox, settings_.hideFloatWhenFullScreen);
  WriteAllFields();
  ShowDefaultLabelWhenEmpty();
  view_.Repaint();
}

void SettingsDialogModel::Ok() {
  ReadAllFields();
  for (const ColourButton& b : kColourButtons) writer_.Set(b.colour, settings_.*(b.colour));
  writer_.Set(&Settings::normalTemp, settings_.normalTemp);
  writer_.Set(&Settings::mostTemp, settings_.mostTemp);
  writer_.Set(&Settings::usageNormal, settings_.usageNormal);
  writer_.Set(&Settings::usageMost, settings_.usageMost);
  writer_.SetRefreshTime(settings_.refreshTime.get());
  // The field may hold the default label, which must not be saved as a path.
  settings_.alarmFilePath = PlayablePath(settings_.alarmFilePath);
  writer_.SetMusicPath(settings_.alarmFilePath);
  writer_.Set(&Settings::openVoice, settings_.openVoice);
  writer_.Set(&Settings::memManagerPercent, settings_.memManagerPercent);
  writer_.Set(&Settings::memManagerTime, settings_.memManagerTime);
  writer_.Set(&Settings::memManagerType, settings_.memManagerType);
  writer_.Set(&Settings::openMemManager, settings_.openMemManager);
  writer_.Set(&Settings::freeClipboard, settings_.freeClipboard);
  Close();
}

void SettingsDialogModel::Close() {
  // Sent on each close, not just after Ok, because the cleanup clicks have already written their
  // changes by then.
  Send(ports_.sendToMainWindow, UM_MEMCLEAN_RESCHEDULE);
  view_.End();
}

}  // namespace caldera
