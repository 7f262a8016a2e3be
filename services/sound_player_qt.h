#pragma once
// The alarm's sound player over Qt Multimedia's QSoundEffect: PCM WAV files
// and the built-in sound (":/wave/284.wav"). QMediaPlayer is not used for
// the rest: with Qt 6.4's GStreamer back end, making its audio output can
// block the UI thread for good. QSoundEffect lives in the sound module,
// opened at the first sound (services/sound_module_loader_qt.h); where it cannot
// be opened, one line on stderr says so and the alarm stays silent, as on a
// machine without an audio system.
// The user's file is read once through ReadAlarmSoundFile and QSoundEffect
// plays a private copy of the checked bytes, never the user's path (which
// could be a FIFO or change meanwhile). A file that cannot be played makes
// the alarm use the built-in sound, with one line on stderr and one message
// per run; the audition of such a file shows the message and plays nothing.
// UI thread only.
#include <QObject>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "model/user_message.h"
#include "services/sound_effect_qt.h"
#include "services/sound_file_linux.h"
#include "services/sound_module_loader_qt.h"
#include "services/sound_player.h"

namespace caldera {

inline constexpr const char* kBuiltInAlarmSoundUrl = "qrc:/wave/284.wav";

class SoundPlayerQt final : public ISoundPlayer {
 public:
  // messages: where an unusable file is reported; none: stderr only.
  // module: the places tried for the sound module.
  explicit SoundPlayerQt(IMessageBox* messages = nullptr, std::vector<std::string> module = InstalledSoundModule());
  ~SoundPlayerQt() override;

  void PlayLoop(const std::string& file) override;
  void PlayOnce(const std::string& file) override;
  void Stop() override;
  void StopLoop() override;

  // Whether a sound is meant to be playing now (for tests and the window).
  bool Playing() const { return wanted_; }
  // What the sound was last given (for tests).
  QUrl source() const { return source_; }

 private:
  void Play(const std::string& file, bool loop);
  // The private copy's address, or empty when file cannot be played.
  QUrl CheckedCopy(const std::string& file, SoundFileProblem& problem);
  void Start(const QUrl& source, bool loop);
  // The sound, made at the first call; null when the module cannot be opened.
  ISoundEffect* Effect();
  void OnStatusChanged();
  void Report(const std::string& file, const char* reason, bool always);

  IMessageBox* messages_;
  std::vector<std::string> module_;
  // Made at the first sound: until then the program neither maps Qt
  // Multimedia nor touches the audio system, which costs memory and
  // start-up time and may not be there at all.
  std::unique_ptr<ISoundEffect> effect_;
  bool moduleTried_ = false;
  QUrl source_;
  std::unique_ptr<QTemporaryFile> copy_;
  std::string copiedFrom_;
  bool loop_ = false;
  bool wanted_ = false;
  bool reported_ = false;
  // Lives on the UI thread; the message is queued to it, so it is never
  // shown from inside the caller's timer tick.
  QObject reports_;
};

}  // namespace caldera
