#include "services/sound_player_qt.h"

#include <QString>

namespace caldera {
namespace {

QUrl SourceFor(const std::string& file) {
  return file.empty() ? QUrl(QString::fromLatin1(kBuiltInAlarmSoundUrl))
                      : QUrl::fromLocalFile(QString::fromStdString(file));
}

}  // namespace

SoundPlayerQt::SoundPlayerQt() = default;

SoundPlayerQt::~SoundPlayerQt() { Stop(); }

void SoundPlayerQt::PlayLoop(const std::string& file) { Play(file, true); }

void SoundPlayerQt::PlayOnce(const std::string& file) { Play(file, false); }

void SoundPlayerQt::Stop() {
  wanted_ = false;
  looping_ = false;
  if (effect_) effect_->stop();
}

// The alarm and the audition share the one effect: what the alarm stops is
// its loop, never an audition that plays once.
void SoundPlayerQt::StopLoop() {
  if (looping_) Stop();
}

// Each call starts the sound from its beginning. QSoundEffect starts a
// requested play as soon as its source has loaded.
void SoundPlayerQt::Play(const std::string& file, bool loop) {
  Stop();
  wanted_ = true;
  looping_ = loop;
  if (!effect_) effect_ = std::make_unique<QSoundEffect>();
  const QUrl source = SourceFor(file);
  if (source != source_) {
    source_ = source;
    effect_->setSource(source);
  }
  effect_->setLoopCount(loop ? QSoundEffect::Infinite : 1);
  effect_->play();
}

}  // namespace caldera
