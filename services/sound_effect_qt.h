#pragma once
// One sound that plays a WAV file, once or in a loop: what the alarm's player
// needs of Qt Multimedia. Qt Multimedia and the audio stack under it live in
// a module of their own (services/sound_effect_module_qt.cpp), which the
// player loads at its first sound, so that an idle program maps neither.
// The module and the program are built together: the interface crosses the
// boundary as a C++ class. UI thread only.
#include <QUrl>

#include <functional>

namespace caldera {

class ISoundEffect {
 public:
  virtual ~ISoundEffect() = default;
  virtual void SetSource(const QUrl& source) = 0;
  virtual QUrl Source() const = 0;
  // Repeats the sound until Stop, or plays it once.
  virtual void SetLooping(bool loop) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Whether the source could not be loaded or decoded.
  virtual bool Failed() const = 0;
};

// Makes a sound; statusChanged runs on the UI thread each time the sound's
// loading status changes (after a SetSource). The caller owns the result.
using SoundEffectFactory = ISoundEffect* (*)(std::function<void()> statusChanged);

// The factory's name in the module.
inline constexpr const char* kSoundEffectFactorySymbol = "caldera_make_sound_effect";

}  // namespace caldera
