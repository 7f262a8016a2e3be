#pragma once
// Plays WAV sounds for the alarm. An empty file name is the built-in sound.
// UI thread only; every call returns at once. A file that cannot be played
// loops the built-in sound instead and is reported; played once, it is
// reported and nothing sounds.
#include <string>

namespace caldera {

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Starts file from its beginning and repeats it until Stop.
  virtual void PlayLoop(const std::string& file) = 0;
  // Plays file once from its beginning; the loop stops first.
  virtual void PlayOnce(const std::string& file) = 0;
  // Silences whatever plays.
  virtual void Stop() = 0;
  // Silences the loop only: a sound played once plays on to its end.
  virtual void StopLoop() = 0;
};

}  // namespace caldera
