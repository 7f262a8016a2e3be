#include "services/sound_player_qt.h"

#include <QString>

namespace caldera {
namespace {

QUrl SourceFor(const std::string& file) {
  return file.empty() ? QUrl(QString::fromLatin1(kBuiltInAlarmSoundUrl))
                      : QUrl::fromLocalFile(QString::fromStdString(file));
}

}  // namespace

SoundPlayerQt::SoundPlayerQt() {
  QObject::connect(&effect_, &QSoundEffect::statusChanged, [this] { OnEffectStatus(); });
}

SoundPlayerQt::~SoundPlayerQt() { Stop(); }

void SoundPlayerQt::PlayLoop(const std::string& file) { Play(file, true); }

void SoundPlayerQt::PlayOnce(const std::string& file) { Play(file, false); }

void SoundPlayerQt::Stop() {
  wanted_ = false;
  effect_.stop();
  if (media_) media_->stop();
}

// Each call starts the sound from its beginning. QSoundEffect starts a
// requested play as soon as its source has loaded.
void SoundPlayerQt::Play(const std::string& file, bool loop) {
  Stop();
  wanted_ = true;
  loop_ = loop;
  const QUrl source = SourceFor(file);
  if (source != source_) {
    source_ = source;
    effect_.setSource(source);
  }
  if (effect_.status() == QSoundEffect::Error) {
    PlayThroughMediaPlayer();
    return;
  }
  effect_.setLoopCount(loop ? QSoundEffect::Infinite : 1);
  effect_.play();
}

void SoundPlayerQt::OnEffectStatus() {
  if (effect_.status() == QSoundEffect::Error && wanted_) PlayThroughMediaPlayer();
}

// The built-in sound always decodes, so only a user's file comes here.
void SoundPlayerQt::PlayThroughMediaPlayer() {
  if (!source_.isLocalFile()) return;
  if (!media_) {
    output_ = std::make_unique<QAudioOutput>();
    media_ = std::make_unique<QMediaPlayer>();
    media_->setAudioOutput(output_.get());
  }
  if (media_->source() != source_) media_->setSource(source_);
  media_->setLoops(loop_ ? QMediaPlayer::Infinite : 1);
  media_->setPosition(0);
  media_->play();
}

}  // namespace caldera
