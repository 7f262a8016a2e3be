#include "services/sound_player_qt.h"

#include <QDir>
#include <QString>

#include <cstdio>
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

SoundPlayerQt::SoundPlayerQt(IMessageBox* messages) : messages_(messages) {}

SoundPlayerQt::~SoundPlayerQt() { Stop(); }

void SoundPlayerQt::PlayLoop(const std::string& file) { Play(file, true); }

void SoundPlayerQt::PlayOnce(const std::string& file) { Play(file, false); }

void SoundPlayerQt::Stop() {
  wanted_ = false;
  loop_ = false;
  if (effect_) effect_->stop();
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
  if (effect_) effect_->setSource(url);
  source_ = url;
  return url;
}

void SoundPlayerQt::Start(const QUrl& source, bool loop) {
  wanted_ = true;
  loop_ = loop;
  if (!effect_) {
    effect_ = std::make_unique<QSoundEffect>();
    QObject::connect(effect_.get(), &QSoundEffect::statusChanged, &reports_, [this] { OnStatusChanged(); });
  }
  if (source != effect_->source()) effect_->setSource(source);
  source_ = source;
  effect_->setLoopCount(loop ? QSoundEffect::Infinite : 1);
  effect_->play();
}

// A copy that passed the check and still does not decode: the alarm falls
// back to the built-in sound as for any other unusable file.
void SoundPlayerQt::OnStatusChanged() {
  if (effect_->status() != QSoundEffect::Error || source_ == BuiltInSound()) return;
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
