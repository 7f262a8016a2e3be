#pragma once
// The alarm's sound player over Qt Multimedia. WAV files and the built-in
// sound (":/wave/284.wav") play through QSoundEffect; a WAV file it cannot
// decode (a compressed format) is handed to QMediaPlayer, made on first need.
// A file that neither can play stays silent. UI thread only.
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

#include "services/sound_player.h"

namespace caldera {

inline constexpr const char* kBuiltInAlarmSoundUrl = "qrc:/wave/284.wav";

class SoundPlayerQt final : public ISoundPlayer {
 public:
  SoundPlayerQt();
  ~SoundPlayerQt() override;

  void PlayLoop(const std::string& file) override;
  void PlayOnce(const std::string& file) override;
  void Stop() override;

  // Whether a sound is meant to be playing now (for tests and the window).
  bool Playing() const { return wanted_; }

 private:
  void Play(const std::string& file, bool loop);
  void OnEffectStatus();
  void PlayThroughMediaPlayer();

  QSoundEffect effect_;
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> media_;
  QUrl source_;
  bool loop_ = false;
  bool wanted_ = false;
};

}  // namespace caldera
