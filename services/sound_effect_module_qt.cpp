// The sound module: QSoundEffect behind ISoundEffect. Built as a shared
// module of its own and opened with dlopen at the first sound; it is the only
// part of the program linked to Qt Multimedia.
#include <QSoundEffect>

#include <utility>

#include "services/sound_effect_qt.h"

namespace caldera {
namespace {

class QtSoundEffect final : public ISoundEffect {
 public:
  explicit QtSoundEffect(std::function<void()> statusChanged) {
    QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_, std::move(statusChanged));
  }

  void SetSource(const QUrl& source) override { effect_.setSource(source); }
  QUrl Source() const override { return effect_.source(); }
  void SetLooping(bool loop) override { effect_.setLoopCount(loop ? QSoundEffect::Infinite : 1); }
  void Play() override { effect_.play(); }
  void Stop() override { effect_.stop(); }
  bool Failed() const override { return effect_.status() == QSoundEffect::Error; }

 private:
  QSoundEffect effect_;
};

}  // namespace
}  // namespace caldera

extern "C" __attribute__((visibility("default"))) caldera::ISoundEffect* caldera_make_sound_effect(
    std::function<void()> statusChanged) {
  return new caldera::QtSoundEffect(std::move(statusChanged));
}
