#include "gui/SoundPlayers.h"

#include "core/LevelManager.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Record.h"

namespace cascade {
namespace {
constexpr int32_t kOn = 1, kOff = -80;
}  // namespace

float StoredMixerLevel(const std::string& key) {
  const int32_t level = PlayerPrefs::GetInt(key, kOn);
  if (level < kOff || level > kOn) {
    Log::Warning("preferences", "\"" + key + "\" holds " + std::to_string(level) +
                                    ", not a mixer level from -80 to 1; taken as on");
    return static_cast<float>(kOn);
  }
  return static_cast<float>(level);
}

void SoundBase::Awake() {
  Audio::SetFloat("SoundVolume", StoredMixerLevel("Sound"));
}

void MusicBase::Read(RecordReader& r, TemplateContext&) {
  if (r.Read("clip", clip) && clip.empty()) r.FailAt("clip", "names no music");
}

void MusicBase::Awake() {
  Audio::SetFloat("MusicVolume", StoredMixerLevel("Music"));
}

void MusicBase::Start() {
  // The session may have shown the map before this player listened.
  if (LevelManager::THIS) Play();
}

void MusicBase::OnEnable() {
  LevelManager::OnMapState.Subscribe([this] { Play(); }, this);
  LevelManager::OnEnterGame.Subscribe([this] { Play(); }, this);
}

void MusicBase::OnDisable() {
  LevelManager::OnMapState.UnsubscribeOwner(this);
  LevelManager::OnEnterGame.UnsubscribeOwner(this);
}

void MusicBase::Play() {
  // Already playing it: the tune keeps its place across the switch from the map to a level.
  if (Audio::CurrentMusic() != clip) Audio::PlayMusic(clip, true);
}

}  // namespace cascade
