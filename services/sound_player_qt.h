#pragma once
// The alarm's sound player over Qt Multimedia's QSoundEffect: PCM WAV files
// and the built-in sound (":/wave/284.wav"). A file it cannot decode stays
// silent. QMediaPlayer is not used for the rest: with Qt 6.4's GStreamer
// back end, making its audio output can block the UI thread for good.
// UI thread only.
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
  void StopLoop() override;

  // Whether a sound is meant to be playing now (for tests and the window).
  bool Playing() const { return wanted_; }

 private:
  void Play(const std::string& file, bool loop);

  // Made at the first sound: until then the program does not touch the
  // audio system, which costs start-up time and may not be there at all.
  std::unique_ptr<QSoundEffect> effect_;
  QUrl source_;
  bool wanted_ = false;
  bool looping_ = false;  // the sound asked for last repeats
};

}  // namespace caldera
