#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SoundSynth.h"

namespace cascade {

namespace {
constexpr float kSilentDb = -80;
constexpr const char* kSynthesizedClips = "Sounds/clips";
constexpr const char* kNoClip =
    "no \"Sounds/<name>.wav\" in any data root and no description in Sounds/clips";
int MixLevel(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

/// What plays from memory. The mixer has one device and one music stream, so this lives beside
/// them and goes when the device closes (the next one reads the clips afresh).
struct Synthesis {
  std::unique_ptr<SoundBank> bank;  ///< read when the first clip without a WAV file is asked for
  std::vector<uint8_t> musicWav;    ///< synthesized music: the mixer reads it while it plays
};

Synthesis& S() {
  static Synthesis s;
  return s;
}

SoundBank& Synthesized() {
  Synthesis& s = S();
  if (!s.bank) {
    std::string error;
    s.bank = std::make_unique<SoundBank>(SoundBank::Load(kSynthesizedClips, error));
    if (!error.empty()) Log::Warning("sounds", error + "; only WAV files will play");
  }
  return *s.bank;
}
}  // namespace

float SdlAudio::Gain(float decibels) {
  if (!(decibels > kSilentDb)) return 0;  // NaN too
  return std::pow(10.f, std::min(decibels, 0.f) / 20.f);
}

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio device (") + SDL_GetError() + "); the game runs silent";
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error =
        std::string("cannot open the audio device (") + Mix_GetError() + "); the game runs silent";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(16);
  std::unique_ptr<SdlAudio> audio(new SdlAudio());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) && format == AUDIO_S16SYS) {
    audio->ownMix_ = true;
    Mix_SetPostMix(&SdlAudio::PostMix, audio.get());
  }
  return audio;
}

void SdlAudio::PostMix(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (bytes > 0)
    audio->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                      static_cast<size_t>(bytes) / sizeof(int16_t));
}

SdlAudio::~SdlAudio() {
  Mix_SetPostMix(nullptr, nullptr);  // the mixer and its clips go below
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : clips_)
    if (chunk) Mix_FreeChunk(chunk);
  if (music_) Mix_FreeMusic(music_);
  S() = {};
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Missing(const std::string& name, const char* reason) {
  if (warned_.insert(name).second)
    Log::Warning("sounds", "\"" + name + "\": " + reason + "; not played");
  return false;
}

Mix_Chunk* SdlAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  auto file =
      Resources::IsSafePath(name) ? Resources::Find("Sounds/" + name, ".wav") : std::nullopt;
  if (file) {
    if (!(chunk = Mix_LoadWAV(file->string().c_str()))) {
      std::string why = file->string() + ": " + Mix_GetError();
      Missing(name, why.c_str());
    }
  } else if (const std::vector<int16_t>* samples = Synthesized().Samples(name)) {
    // The mixer converts the WAV into a chunk of its own, so the bytes can go right after.
    std::vector<uint8_t> wav = EncodeWav(*samples);
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      std::string why = std::string("synthesized clip: ") + Mix_GetError();
      Missing(name, why.c_str());
    }
  } else {
    Missing(name, kNoClip);
  }
  clips_[name] = chunk;  // a missing clip is remembered too, so it is looked up once
  return chunk;
}

void SdlAudio::PlayOneShot(const std::string& clip, float volume) {
  Mix_Chunk* chunk = Clip(clip);
  if (!chunk) return;
  if (ownMix_) {
    // The chunk holds the clip in the device's format, so it is added sample by sample.
    SDL_LockAudio();
    mixer_.Play(reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / sizeof(int16_t),
                std::clamp(volume, 0.f, 1.f));
    SDL_UnlockAudio();
    return;
  }
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, MixLevel(soundGain_ * std::clamp(volume, 0.f, 1.f)));
}

size_t SdlAudio::ClipsPlaying() const {
  if (!ownMix_) return static_cast<size_t>(std::max(0, Mix_Playing(-1)));
  SDL_LockAudio();
  const size_t n = mixer_.Voices();
  SDL_UnlockAudio();
  return n;
}

void SdlAudio::PlayMusic(const std::string& clip, bool loop) {
  if (clip == musicName_ && music_ && Mix_PlayingMusic()) return;  // already on: keep its place
  if (clip != musicName_ || !music_) {
    StopMusic();
    auto file =
        Resources::IsSafePath(clip) ? Resources::Find("Sounds/" + clip, ".wav") : std::nullopt;
    if (file) {
      music_ = Mix_LoadMUS(file->string().c_str());
      if (!music_) {
        std::string why = file->string() + ": " + Mix_GetError();
        Missing(clip, why.c_str());
        return;
      }
    } else if (const std::vector<int16_t>* samples = Synthesized().Samples(clip)) {
      std::vector<uint8_t>& wav = S().musicWav;
      wav = EncodeWav(*samples);
      music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
      if (!music_) {
        wav.clear();
        std::string why = std::string("synthesized music: ") + Mix_GetError();
        Missing(clip, why.c_str());
        return;
      }
    } else {
      Missing(clip, kNoClip);
      return;
    }
    musicName_ = clip;
  }
  Mix_VolumeMusic(MixLevel(musicGain_));
  Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::StopMusic() {
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  std::vector<uint8_t>().swap(S().musicWav);  // only after the music that reads it is gone
  musicName_.clear();
}

void SdlAudio::SetVolume(const std::string& group, float decibels) {
  if (group == "SoundVolume") {
    soundGain_ = Gain(decibels);
    Mix_Volume(-1, MixLevel(soundGain_));
    SDL_LockAudio();
    mixer_.SetGain(soundGain_);
    SDL_UnlockAudio();
  } else if (group == "MusicVolume") {
    musicGain_ = Gain(decibels);
    Mix_VolumeMusic(MixLevel(musicGain_));
  }
}

}  // namespace cascade
