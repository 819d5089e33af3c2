#pragma once
// Sound as the game asks for it: one-shot clips by name and a mixer of named volumes.
#include <memory>
#include <string>
#include <vector>

namespace cascade {

/// What plays sound. Headless it is silent; the window installs the SDL mixer backend.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void PlayOneShot(const std::string& clip, float volume) = 0;
  virtual void PlayMusic(const std::string& clip, bool loop) = 0;
  virtual void StopMusic() = 0;
  /// The mixer levels ("SoundVolume", "MusicVolume") in decibels (-80 silent, 0 full).
  virtual void SetVolume(const std::string& group, float decibels) = 0;
};

/// The game's audio entry points. The front keeps the mixer levels and the music playing, so
/// they hold without a backend and reach a backend installed later.
class Audio {
 public:
  /// Installs the backend (null: silent) and hands it the current levels and music.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend* Backend();
  static void PlayOneShot(const std::string& clip, float volume = 1);
  static void PlayMusic(const std::string& clip, bool loop = true);
  static void StopMusic();
  /// The music clip playing ("" when none).
  static const std::string& CurrentMusic();
  static void SetFloat(const std::string& group, float decibels);
  /// The level last set for `group`; false (and `decibels` untouched) when never set.
  static bool GetFloat(const std::string& group, float& decibels);
  /// The one-shot clip names played since the last call (tests and tools listen here). Only
  /// the newest kMaxPlayed are kept.
  static std::vector<std::string> TakePlayed();
  static constexpr size_t kMaxPlayed = 256;
  /// Forgets levels, music and played clips and drops the backend.
  static void Reset();
};

}  // namespace cascade
