#pragma once
// Sound through SDL_mixer: one-shot clips and music by name, two named volume groups.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Audio.h"
#include "platform/SoundMixer.h"

// SDL_mixer's own types, declared here so users of this header need no SDL include path.
struct Mix_Chunk;
struct _Mix_Music;

namespace cascade {

/// The desktop AudioBackend. Clips are "Sounds/<name>.wav" in the data roots, loaded on first
/// use; a clip that is missing is skipped with one warning per name. "SoundVolume" scales the
/// clips and "MusicVolume" the music. The mixer library plays the music; the clips are mixed
/// onto it by a SoundMixer after it, with headroom and a soft limiter.
class SdlAudio : public AudioBackend {
 public:
  /// Opens the audio device; null with `error` set (one line) when there is none.
  static std::unique_ptr<SdlAudio> Open(std::string& error);
  ~SdlAudio() override;

  void PlayOneShot(const std::string& clip, float volume) override;
  void PlayMusic(const std::string& clip, bool loop) override;
  void StopMusic() override;
  void SetVolume(const std::string& group, float decibels) override;

  /// Clips sounding now.
  size_t ClipsPlaying() const;

  /// A mixer level in decibels (-80 silent .. 0 full) as a linear gain 0..1.
  static float Gain(float decibels);

 private:
  SdlAudio() = default;
  Mix_Chunk* Clip(const std::string& name);
  static void PostMix(void* self, uint8_t* stream, int bytes);
  bool Missing(const std::string& name, const char* reason);

  std::map<std::string, Mix_Chunk*> clips_;
  std::set<std::string> warned_;
  _Mix_Music* music_ = nullptr;
  std::string musicName_;
  float soundGain_ = 1, musicGain_ = 1;
  SoundMixer mixer_;
  bool ownMix_ = false;  ///< the device takes 16-bit samples: the clips go through mixer_
};

}  // namespace cascade
