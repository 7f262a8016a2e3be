#include "services/sound_player_qt.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <utility>
#include <vector>

#include "model/user_texts.h"

namespace caldera {
namespace {

QUrl BuiltInSound() { return QUrl(QString::fromLatin1(kBuiltInAlarmSoundUrl)); }

std::string UnusableText(const std::string& file) {
  std::vector<char> text(file.size() + 128);
  std::snprintf(text.data(), text.size(), kAlarmSoundUnusableFormat, file.c_str());
  return text.data();
}

}  // namespace

SoundPlayerQt::SoundPlayerQt(IMessageBox* messages, std::vector<std::string> module)
    : messages_(messages), module_(std::move(module)) {}

// The sound goes first, while everything its status handler uses is still there.
SoundPlayerQt::~SoundPlayerQt() {
  Stop();
  effect_.reset();
}

void SoundPlayerQt::PlayLoop(const std::string& file) { Play(file, true); }

void SoundPlayerQt::PlayOnce(const std::string& file) { Play(file, false); }

void SoundPlayerQt::Stop() {
  wanted_ = false;
  loop_ = false;
  if (effect_) effect_->Stop();
}

// The alarm and the audition share the one effect: what the alarm stops is
// its loop, never an audition that plays once.
void SoundPlayerQt::StopLoop() {
  if (loop_) Stop();
}

// Each call starts the sound from its beginning, and reads the user's file
// again, so a file fixed meanwhile is played.
void SoundPlayerQt::Play(const std::string& file, bool loop) {
  Stop();
  if (file.empty()) return Start(BuiltInSound(), loop);
  SoundFileProblem problem = SoundFileProblem::kNone;
  const QUrl copy = CheckedCopy(file, problem);
  if (!copy.isEmpty()) return Start(copy, loop);
  // An alarm that is set must sound; an audition must not pretend to.
  if (loop) Start(BuiltInSound(), loop);
  Report(file, SoundFileProblemText(problem), !loop);
}

QUrl SoundPlayerQt::CheckedCopy(const std::string& file, SoundFileProblem& problem) {
  CheckedSound sound = ReadAlarmSoundFile(file);
  problem = sound.problem;
  if (problem != SoundFileProblem::kNone) return {};
  auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/caldera-alarm-XXXXXX.wav"));
  const auto size = static_cast<qint64>(sound.bytes.size());
  if (!copy->open() || copy->write(sound.bytes.data(), size) != size || !copy->flush()) {
    problem = SoundFileProblem::kUnreadable;
    return {};
  }
  copy->close();
  const QUrl url = QUrl::fromLocalFile(copy->fileName());
  // The previous copy goes once QSoundEffect has been given the new one.
  std::swap(copy_, copy);
  copiedFrom_ = file;
  if (effect_) effect_->SetSource(url);
  source_ = url;
  return url;
}

void SoundPlayerQt::Start(const QUrl& source, bool loop) {
  wanted_ = true;
  loop_ = loop;
  source_ = source;
  ISoundEffect* effect = Effect();
  if (effect == nullptr) return;
  if (source != effect->Source()) effect->SetSource(source);
  effect->SetLooping(loop);
  effect->Play();
}

ISoundEffect* SoundPlayerQt::Effect() {
  if (effect_ || moduleTried_) return effect_.get();
  moduleTried_ = true;
  std::string error;
  const SoundEffectFactory make = OpenSoundModule(module_, error);
  if (make == nullptr) {
    std::fprintf(stderr, "caldera: the sound module cannot be opened (%s); alarms are silent\n", error.c_str());
    return nullptr;
  }
  effect_.reset(make([this] { OnStatusChanged(); }));
  return effect_.get();
}

// A copy that passed the check and still does not decode: the alarm falls
// back to the built-in sound as for any other unusable file.
void SoundPlayerQt::OnStatusChanged() {
  if (!effect_->Failed() || source_ == BuiltInSound()) return;
  const bool loop = loop_;
  const bool wanted = wanted_;
  if (loop && wanted) Start(BuiltInSound(), true);
  Report(copiedFrom_, "cannot be decoded", !loop);
}

void SoundPlayerQt::Report(const std::string& file, const char* reason, bool always) {
  if (reported_ && !always) return;
  reported_ = true;
  std::fprintf(stderr, "caldera: the alarm sound %s %s; the alarm uses the built-in sound\n", file.c_str(), reason);
  if (!messages_) return;
  QMetaObject::invokeMethod(
      &reports_,
      [this, text = UnusableText(file)] {
        messages_->Show(text, kAlarmSoundUnusableCaption, MessageIcon::kInformation);
      },
      Qt::QueuedConnection);
}

}  // namespace caldera
